// Formatted and free-format output against the common Fortran runtime. The expected texts in
// the tables were produced by that runtime on this platform (the same layouts and values
// written by a Fortran program) and are kept here as data.

#include "common/fortran_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace pc {
namespace {

// These limits serve both the expected-text tables and the tests further down. The double ones are
// passed as plain items, the float ones through FItem::real4, so that the narrower number format
// is exercised as well.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kHuge = std::numeric_limits<double>::max();
// For a floating type min() is the smallest positive normal value, 2.2250738585072014E-308 here,
// and not the most negative one. Going below it leads into the denormals that kDenorm covers.
const double kTiny = std::numeric_limits<double>::min();
// The smallest positive double, 4.94E-324. Its exponent needs three digits, so (E10.3) shows it as
// 0.494-323 with the letter dropped, while (E11.4E1) has no room for the exponent and fills with
// asterisks.
const double kDenorm = std::numeric_limits<double>::denorm_min();
// The float limits show that a single-precision item keeps its own digit count: in free format
// kHugeF prints nine significant digits, 3.40282347E+38, where kHuge prints seventeen.
const float kNaNF = std::numeric_limits<float>::quiet_NaN();
const float kInfF = std::numeric_limits<float>::infinity();
const float kHugeF = std::numeric_limits<float>::max();
const float kTinyF = std::numeric_limits<float>::min();
const float kDenormF = std::numeric_limits<float>::denorm_min();
// Taken from numeric_limits because the literal 9223372036854775808 does not fit a long long
// before its minus sign applies. The value has no positive counterpart of the same type, which
// makes it the hard case for code that negates before it converts digits.
const long long kInt64Min = std::numeric_limits<long long>::min();

// One write and what it must leave behind. A row passes only if the texts, the number of records
// and the open-end flag all agree, and expect_cases also derives the expected non-finite mark from
// the items.
struct FormatCase {
    // Blanks in the expected text count as much as digits. For example (G12.2) with 9.95 gives "
    // 10.    ": twelve columns, the last four left blank where an exponent would stand.
    const char* layout;
    // The C++ type of each literal picks the kind of the item: 1 is an integer, 1.0 a real, true a
    // logical and "x" a text. Writing 1 where 1.0 is meant changes the case, since an integer
    // under F8.2 is an error. Single precision has to be spelled FItem::real4.
    std::vector<FItem> items;
    // Records are listed without line ends, and empty ones count: (3/) with no items expects four
    // empty strings, one record before the first slash and one after each slash, and () expects a
    // single empty one.
    std::vector<std::string> records;
    // True when the write ends under '$' and leaves its last record open for more text. The
    // default is false, so only such rows name it. With (I3,I3,$) and one item the write stops
    // before it reaches the '$', and the record is closed.
    bool open_end = false;
};

// One free-format write. There is no layout, so the widths follow from the items, and the result
// is a single record.
struct ListCase {
    std::vector<FItem> items;
    // Blanks at both ends are part of the result: 1.0 is followed by five of them, where other
    // values have an exponent. An empty item list gives an empty text, but a single empty text
    // item gives one blank.
    std::string expected;
};

// Builds the trace that identifies a failing row, since all rows of a table run through the same
// assertions. The row (G8.2) with 42 reads "layout (G8.2) items: 42".
std::string describe(const FormatCase& c) {
    // The first operand has to be a std::string, because two character pointers cannot be added.
    std::string s = std::string("layout ") + c.layout + " items:";
    for (const FItem& it : c.items) {
        s += ' ';
        switch (it.kind) {
        case FItem::Kind::Int:
            s += std::to_string(it.i);
            break;
        case FItem::Kind::Real:
        // Both real kinds keep their value in it.d, so they share this branch, and the suffix "f"
        // is what tells them apart in the trace. The float 0.1f shows as 0.10000000149011612f,
        // which is its value widened to double.
        case FItem::Kind::Real4: {
            // Large enough for the longest result: sign, 17 digits, point and an exponent such as
            // e-308 make 24 characters, and the suffix and the terminating null bring it to 26.
            char buf[40];
            // Seventeen significant digits identify a double uniquely, so rows with close values
            // such as 9.9995 and 9.99949 stay distinguishable. The g form drops trailing zeros, so
            // 0.125 still prints short.
            std::snprintf(buf, sizeof buf, "%.17g%s", it.d,
                          it.kind == FItem::Kind::Real4 ? "f" : "");
            s += buf;
            break;
        }
        case FItem::Kind::Text:
            // The quotes make empty texts and outer blanks visible in the trace. Quotes inside the
            // text are not doubled, so the trace is meant for reading and not for pasting into a
            // layout.
            s += '\'';
            s += it.s;
            s += '\'';
            break;
        case FItem::Kind::Logical:
            s += it.b ? "T" : "F";
            break;
        }
    }
    return s;
}

// Strips the non-finite marks so that records compare directly with plain strings, and a mismatch
// prints both lists. The marks need a check of their own, which the callers that care about them
// make separately.
std::vector<std::string> texts(const std::vector<FText>& records) {
    std::vector<std::string> t;
    for (const FText& r : records)
        t.push_back(r.text);
    return t;
}

// Runs each row through a fresh Format and checks texts, open end and mark. The checks are EXPECT
// ones, so a failing row does not stop the rows after it. An exception would end the table, as
// nothing here catches it.
void expect_cases(const std::vector<FormatCase>& cases) {
    // Declared outside the loop on purpose: apply gets the previous row's records each time, so a
    // row also fails if anything of the row before it survives.
    std::vector<FText> records;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(describe(c));
        // The flag starts as the opposite of the expected value. If apply left it untouched, the
        // comparison below would fail, both for rows that must set it and for rows that must clear
        // it.
        bool open_end = !c.open_end;
        Format(c.layout).apply(c.items, records, open_end);
        // Vector equality covers the number of records too, so a missing or surplus empty record
        // at the end fails the row.
        EXPECT_EQ(texts(records), c.records);
        EXPECT_EQ(open_end, c.open_end);
        // Every item is written: some record is marked exactly when a real is not finite.
        const bool nonfinite_item =
            std::any_of(c.items.begin(), c.items.end(), [](const FItem& it) {
                // The kind is tested first because it.d is only of interest for the two real
                // kinds. A text item that reads "NaN" must not count as a non-finite item.
                return (it.kind == FItem::Kind::Real || it.kind == FItem::Kind::Real4) &&
                       !std::isfinite(it.d);
            });
        // This looks at the write as a whole and does not say which record carries the mark;
        // OnlyTheTextsHoldingANonFiniteFieldAreMarked checks that by record. With no items both
        // sides are false.
        const bool marked =
            std::any_of(records.begin(), records.end(), [](const FText& r) { return r.nonfinite; });
        // Asterisks alone decide nothing here. (F10.3) with 1e20 overflows and must stay unmarked,
        // while (F2.0) with infinity shows the same asterisks and must be marked.
        EXPECT_EQ(marked, nonfinite_item);
    }
}

// One value per layout: every descriptor, fields that just fit and just overflow, rounding at
// the boundaries, signs of zero, exponents beyond 99, the F/E choice of G.
// clang-format off
const std::vector<FormatCase> kFieldCases = {
    {"(F10.3)", {0.0005}, {"     0.001"}},
    {"(F10.3)", {0.9995}, {"     1.000"}},
    {"(F10.3)", {0.00049}, {"     0.000"}},
    {"(F10.3)", {-0.0005}, {"    -0.001"}},
    {"(F10.3)", {99999.9995}, {"100000.000"}},
    {"(F10.3)", {-99999.9995}, {"**********"}},
    {"(F10.3)", {999999.9995}, {"**********"}},
    {"(F10.3)", {123.456}, {"   123.456"}},
    {"(F10.3)", {0.0}, {"     0.000"}},
    {"(F10.3)", {-0.0}, {"    -0.000"}},
    {"(F10.3)", {1e20}, {"**********"}},
    {"(F4.2)", {0.5}, {"0.50"}},
    {"(F3.2)", {0.5}, {".50"}},
    {"(F4.2)", {-0.5}, {"-.50"}},
    {"(F5.2)", {-0.5}, {"-0.50"}},
    {"(F5.2)", {-0.001}, {"-0.00"}},
    {"(F5.2)", {0.125}, {" 0.12"}},
    {"(F5.2)", {0.375}, {" 0.38"}},
    {"(F3.0)", {0.5}, {" 0."}},
    {"(F3.0)", {1.5}, {" 2."}},
    {"(F3.0)", {2.5}, {" 2."}},
    {"(F2.0)", {0.0}, {"0."}},
    {"(F1.0)", {0.0}, {"*"}},
    {"(F2.1)", {0.0}, {".0"}},
    {"(F2.1)", {-0.0}, {"**"}},
    {"(F3.0)", {-0.4}, {"-0."}},
    {"(F2.0)", {-0.4}, {"**"}},
    {"(F4.3)", {0.9995}, {"****"}},
    {"(F5.3)", {0.9995}, {"1.000"}},
    {"(F6.1)", {1e300}, {"******"}},
    {"(F0.3)", {0.5}, {".500"}},
    {"(F0.3)", {-999999.9995}, {"-1000000.000"}},
    {"(2PF10.3)", {0.0005}, {"     0.050"}},
    {"(-2PF10.3)", {123.456}, {"     1.235"}},
    {"(1PF10.3)", {0.00049}, {"     0.005"}},
    {"(1PF10.3)", {0.9995}, {"     9.995"}},
    {"(-3PF10.1)", {123456.0}, {"     123.5"}},
    {"(-2PF8.0)", {49.0}, {"      0."}},
    {"(-2PF8.0)", {50.0}, {"      0."}},
    {"(-2PF8.0)", {51.0}, {"      1."}},
    {"(-2PF8.0)", {150.0}, {"      2."}},
    {"(-2PF8.0)", {250.0}, {"      2."}},
    {"(-3PF8.0)", {9.0}, {"      0."}},
    {"(SP,F10.3)", {0.5}, {"    +0.500"}},
    {"(SP,F5.3)", {0.9995}, {"*****"}},
    {"(SP,F5.3)", {-0.9995}, {"*****"}},
    {"(F10.3)", {kNaN}, {"       NaN"}},
    {"(F10.3)", {kInf}, {"  Infinity"}},
    {"(F10.3)", {-kInf}, {" -Infinity"}},
    {"(F3.1)", {kNaN}, {"NaN"}},
    {"(F3.1)", {kInf}, {"Inf"}},
    {"(F3.1)", {-kInf}, {"***"}},
    {"(F4.1)", {kNaN}, {" NaN"}},
    {"(F4.1)", {kInf}, {" Inf"}},
    {"(F4.1)", {-kInf}, {"-Inf"}},
    {"(F8.0)", {kNaN}, {"     NaN"}},
    {"(F8.0)", {kInf}, {"Infinity"}},
    {"(F8.0)", {-kInf}, {"    -Inf"}},
    {"(F9.0)", {kNaN}, {"      NaN"}},
    {"(F9.0)", {kInf}, {" Infinity"}},
    {"(F9.0)", {-kInf}, {"-Infinity"}},
    {"(F2.0)", {kNaN}, {"**"}},
    {"(F2.0)", {kInf}, {"**"}},
    {"(F2.0)", {-kInf}, {"**"}},
    {"(SP,F10.3)", {kNaN}, {"       NaN"}},
    {"(SP,F10.3)", {kInf}, {" +Infinity"}},
    {"(SP,F10.3)", {-kInf}, {" -Infinity"}},
    {"(SP,F8.0)", {kNaN}, {"     NaN"}},
    {"(SP,F8.0)", {kInf}, {"    +Inf"}},
    {"(SP,F8.0)", {-kInf}, {"    -Inf"}},
    {"(E10.3)", {1e100}, {" 0.100+101"}},
    {"(E12.3E3)", {1e100}, {"  0.100E+101"}},
    {"(E11.4E1)", {1e100}, {"***********"}},
    {"(1PE12.3)", {1e100}, {"   1.000+100"}},
    {"(3PE12.3)", {1e100}, {"   100.0E+98"}},
    {"(-2PE12.3)", {1e100}, {"   0.001+103"}},
    {"(ES12.3)", {1e100}, {"   1.000+100"}},
    {"(D12.3)", {1e100}, {"   0.100+101"}},
    {"(E10.3)", {1e-100}, {" 0.100E-99"}},
    {"(E12.3E3)", {1e-100}, {"  0.100E-099"}},
    {"(E11.4E1)", {1e-100}, {"***********"}},
    {"(1PE12.3)", {1e-100}, {"   1.000-100"}},
    {"(3PE12.3)", {1e-100}, {"   100.0-102"}},
    {"(-2PE12.3)", {1e-100}, {"   0.001E-97"}},
    {"(ES12.3)", {1e-100}, {"   1.000-100"}},
    {"(D12.3)", {1e-100}, {"   0.100D-99"}},
    {"(E10.3)", {1e300}, {" 0.100+301"}},
    {"(E12.3E3)", {1e300}, {"  0.100E+301"}},
    {"(E11.4E1)", {1e300}, {"***********"}},
    {"(1PE12.3)", {1e300}, {"   1.000+300"}},
    {"(3PE12.3)", {1e300}, {"   100.0+298"}},
    {"(-2PE12.3)", {1e300}, {"   0.001+303"}},
    {"(ES12.3)", {1e300}, {"   1.000+300"}},
    {"(D12.3)", {1e300}, {"   0.100+301"}},
    {"(E10.3)", {-1e300}, {"-0.100+301"}},
    {"(E12.3E3)", {-1e300}, {" -0.100E+301"}},
    {"(E11.4E1)", {-1e300}, {"***********"}},
    {"(1PE12.3)", {-1e300}, {"  -1.000+300"}},
    {"(3PE12.3)", {-1e300}, {"  -100.0+298"}},
    {"(-2PE12.3)", {-1e300}, {"  -0.001+303"}},
    {"(ES12.3)", {-1e300}, {"  -1.000+300"}},
    {"(D12.3)", {-1e300}, {"  -0.100+301"}},
    {"(E10.3)", {9.9995}, {" 0.100E+02"}},
    {"(E12.3E3)", {9.9995}, {"  0.100E+002"}},
    {"(E11.4E1)", {9.9995}, {"  0.9999E+1"}},
    {"(1PE12.3)", {9.9995}, {"   9.999E+00"}},
    {"(3PE12.3)", {9.9995}, {"   999.9E-02"}},
    {"(-2PE12.3)", {9.9995}, {"   0.001E+04"}},
    {"(ES12.3)", {9.9995}, {"   9.999E+00"}},
    {"(D12.3)", {9.9995}, {"   0.100D+02"}},
    {"(E10.3)", {0.0}, {" 0.000E+00"}},
    {"(E12.3E3)", {0.0}, {"  0.000E+000"}},
    {"(E11.4E1)", {0.0}, {"  0.0000E+0"}},
    {"(1PE12.3)", {0.0}, {"   0.000E+00"}},
    {"(3PE12.3)", {0.0}, {"   000.0E+00"}},
    {"(-2PE12.3)", {0.0}, {"   0.000E+00"}},
    {"(ES12.3)", {0.0}, {"   0.000E+00"}},
    {"(D12.3)", {0.0}, {"   0.000D+00"}},
    {"(E10.3)", {-0.0}, {"-0.000E+00"}},
    {"(E12.3E3)", {-0.0}, {" -0.000E+000"}},
    {"(E11.4E1)", {-0.0}, {" -0.0000E+0"}},
    {"(1PE12.3)", {-0.0}, {"  -0.000E+00"}},
    {"(3PE12.3)", {-0.0}, {"  -000.0E+00"}},
    {"(-2PE12.3)", {-0.0}, {"  -0.000E+00"}},
    {"(ES12.3)", {-0.0}, {"  -0.000E+00"}},
    {"(D12.3)", {-0.0}, {"  -0.000D+00"}},
    {"(E10.3)", {kDenorm}, {" 0.494-323"}},
    {"(E12.3E3)", {kDenorm}, {"  0.494E-323"}},
    {"(E11.4E1)", {kDenorm}, {"***********"}},
    {"(1PE12.3)", {kDenorm}, {"   4.941-324"}},
    {"(3PE12.3)", {kDenorm}, {"   494.1-326"}},
    {"(-2PE12.3)", {kDenorm}, {"   0.005-321"}},
    {"(ES12.3)", {kDenorm}, {"   4.941-324"}},
    {"(D12.3)", {kDenorm}, {"   0.494-323"}},
    {"(E10.3)", {kHuge}, {" 0.180+309"}},
    {"(E12.3E3)", {kHuge}, {"  0.180E+309"}},
    {"(E11.4E1)", {kHuge}, {"***********"}},
    {"(1PE12.3)", {kHuge}, {"   1.798+308"}},
    {"(3PE12.3)", {kHuge}, {"   179.8+306"}},
    {"(-2PE12.3)", {kHuge}, {"   0.002+311"}},
    {"(ES12.3)", {kHuge}, {"   1.798+308"}},
    {"(D12.3)", {kHuge}, {"   0.180+309"}},
    {"(E9.3)", {1.0}, {"0.100E+01"}},
    {"(E9.3)", {-1.0}, {"-.100E+01"}},
    {"(E9.3)", {1e100}, {"0.100+101"}},
    {"(E8.3)", {1.0}, {".100E+01"}},
    {"(E8.3)", {-1.0}, {"********"}},
    {"(E8.3)", {1e100}, {".100+101"}},
    {"(E7.3)", {1.0}, {"*******"}},
    {"(E7.3)", {-1.0}, {"*******"}},
    {"(E7.3)", {1e100}, {"*******"}},
    {"(ES9.3)", {1.0}, {"1.000E+00"}},
    {"(ES9.3)", {-1.0}, {"*********"}},
    {"(ES9.3)", {1e100}, {"1.000+100"}},
    {"(1PE9.3)", {1.0}, {"1.000E+00"}},
    {"(1PE9.3)", {-1.0}, {"*********"}},
    {"(1PE9.3)", {1e100}, {"1.000+100"}},
    {"(E9.3E1)", {1.0}, {" 0.100E+1"}},
    {"(E9.3E1)", {-1.0}, {"-0.100E+1"}},
    {"(E9.3E1)", {1e100}, {"*********"}},
    {"(E10.3E3)", {1.0}, {"0.100E+001"}},
    {"(E10.3E3)", {-1.0}, {"-.100E+001"}},
    {"(E10.3E3)", {1e100}, {"0.100E+101"}},
    {"(E10.3)", {9.9995}, {" 0.100E+02"}},
    {"(1PE12.3)", {9.9995}, {"   9.999E+00"}},
    {"(E10.3)", {9.99949}, {" 0.100E+02"}},
    {"(1PE12.3)", {9.99949}, {"   9.999E+00"}},
    {"(E10.3)", {0.5}, {" 0.500E+00"}},
    {"(1PE12.3)", {0.5}, {"   5.000E-01"}},
    {"(E10.3)", {1e99}, {" 0.100+100"}},
    {"(1PE12.3)", {1e99}, {"   1.000E+99"}},
    {"(E10.3)", {9.9999e99}, {" 0.100+101"}},
    {"(1PE12.3)", {9.9999e99}, {"   1.000+100"}},
    {"(E10.3)", {9.99999e-100}, {" 0.100E-98"}},
    {"(1PE12.3)", {9.99999e-100}, {"   1.000E-99"}},
    {"(1PE12.0)", {25.0}, {"      2.E+01"}},
    {"(ES12.0)", {0.5}, {"      5.E-01"}},
    {"(2PE12.3E4)", {kHuge}, {" 17.98E+0307"}},
    {"(ES12.3E3)", {1e-100}, {"  1.000E-100"}},
    {"(E12.3)", {kNaN}, {"         NaN"}},
    {"(E4.1)", {-kInf}, {"-Inf"}},
    {"(SP,E12.3)", {kInf}, {"   +Infinity"}},
    {"(SP,E12.3)", {0.5}, {"  +0.500E+00"}},
    {"(SP,ES12.3E3)", {-0.5}, {" -5.000E-001"}},
    {"(G12.1)", {0.0}, {"      0.    "}},
    {"(1PG12.1)", {0.0}, {"      0.    "}},
    {"(G12.1)", {0.0949}, {"     0.9E-01"}},
    {"(1PG12.1)", {0.0949}, {"     9.5E-02"}},
    {"(G12.1)", {0.0951}, {"     0.1    "}},
    {"(1PG12.1)", {0.0951}, {"     0.1    "}},
    {"(G12.1)", {0.1}, {"     0.1    "}},
    {"(1PG12.1)", {0.1}, {"     0.1    "}},
    {"(G12.1)", {9.499}, {"      9.    "}},
    {"(1PG12.1)", {9.499}, {"      9.    "}},
    {"(G12.1)", {9.501}, {"     0.1E+02"}},
    {"(1PG12.1)", {9.501}, {"     9.5E+00"}},
    {"(G12.1)", {10.0}, {"     0.1E+02"}},
    {"(1PG12.1)", {10.0}, {"     1.0E+01"}},
    {"(G12.2)", {0.0}, {"     0.0    "}},
    {"(1PG12.2)", {0.0}, {"     0.0    "}},
    {"(G12.2)", {0.09949}, {"    0.99E-01"}},
    {"(1PG12.2)", {0.09949}, {"    9.95E-02"}},
    {"(G12.2)", {0.09951}, {"    0.10    "}},
    {"(1PG12.2)", {0.09951}, {"    0.10    "}},
    {"(G12.2)", {0.1}, {"    0.10    "}},
    {"(1PG12.2)", {0.1}, {"    0.10    "}},
    {"(G12.2)", {99.499}, {"     99.    "}},
    {"(1PG12.2)", {99.499}, {"     99.    "}},
    {"(G12.2)", {99.501}, {"    0.10E+03"}},
    {"(1PG12.2)", {99.501}, {"    9.95E+01"}},
    {"(G12.2)", {100.0}, {"    0.10E+03"}},
    {"(1PG12.2)", {100.0}, {"    1.00E+02"}},
    {"(G12.3)", {0.0}, {"    0.00    "}},
    {"(1PG12.3)", {0.0}, {"    0.00    "}},
    {"(G12.3)", {0.099949}, {"   0.999E-01"}},
    {"(1PG12.3)", {0.099949}, {"   9.995E-02"}},
    {"(G12.3)", {0.099951}, {"   0.100    "}},
    {"(1PG12.3)", {0.099951}, {"   0.100    "}},
    {"(G12.3)", {0.1}, {"   0.100    "}},
    {"(1PG12.3)", {0.1}, {"   0.100    "}},
    {"(G12.3)", {999.499}, {"    999.    "}},
    {"(1PG12.3)", {999.499}, {"    999.    "}},
    {"(G12.3)", {999.501}, {"   0.100E+04"}},
    {"(1PG12.3)", {999.501}, {"   9.995E+02"}},
    {"(G12.3)", {1000.0}, {"   0.100E+04"}},
    {"(1PG12.3)", {1000.0}, {"   1.000E+03"}},
    {"(G12.4)", {0.0}, {"   0.000    "}},
    {"(1PG12.4)", {0.0}, {"   0.000    "}},
    {"(G12.4)", {0.0999949}, {"  0.9999E-01"}},
    {"(1PG12.4)", {0.0999949}, {"  9.9995E-02"}},
    {"(G12.4)", {0.0999951}, {"  0.1000    "}},
    {"(1PG12.4)", {0.0999951}, {"  0.1000    "}},
    {"(G12.4)", {0.1}, {"  0.1000    "}},
    {"(1PG12.4)", {0.1}, {"  0.1000    "}},
    {"(G12.4)", {9999.499}, {"   9999.    "}},
    {"(1PG12.4)", {9999.499}, {"   9999.    "}},
    {"(G12.4)", {9999.501}, {"  0.1000E+05"}},
    {"(1PG12.4)", {9999.501}, {"  9.9995E+03"}},
    {"(G12.4)", {10000.0}, {"  0.1000E+05"}},
    {"(1PG12.4)", {10000.0}, {"  1.0000E+04"}},
    {"(G12.5)", {0.0}, {"  0.0000    "}},
    {"(1PG12.5)", {0.0}, {"  0.0000    "}},
    {"(G12.5)", {0.09999949}, {" 0.99999E-01"}},
    {"(1PG12.5)", {0.09999949}, {" 9.99995E-02"}},
    {"(G12.5)", {0.09999951}, {" 0.10000    "}},
    {"(1PG12.5)", {0.09999951}, {" 0.10000    "}},
    {"(G12.5)", {0.1}, {" 0.10000    "}},
    {"(1PG12.5)", {0.1}, {" 0.10000    "}},
    {"(G12.5)", {99999.499}, {"  99999.    "}},
    {"(1PG12.5)", {99999.499}, {"  99999.    "}},
    {"(G12.5)", {99999.501}, {" 0.10000E+06"}},
    {"(1PG12.5)", {99999.501}, {" 9.99995E+04"}},
    {"(G12.5)", {100000.0}, {" 0.10000E+06"}},
    {"(1PG12.5)", {100000.0}, {" 1.00000E+05"}},
    {"(G12.2)", {9.95}, {"     10.    "}},
    {"(G12.2)", {9.949}, {"     9.9    "}},
    {"(G12.3)", {9.995}, {"    9.99    "}},
    {"(G12.3)", {9.9995}, {"    10.0    "}},
    {"(G12.1)", {9.5}, {"     0.1E+02"}},
    {"(1PG12.1)", {9.5}, {"     9.5E+00"}},
    {"(G12.1)", {0.095}, {"     0.1    "}},
    {"(G12.3)", {0.0995}, {"   0.995E-01"}},
    {"(G12.3)", {-5.5}, {"   -5.50    "}},
    {"(G12.3)", {-0.0}, {"   -0.00    "}},
    {"(G12.3E4)", {9.9995}, {"  10.0      "}},
    {"(G12.3E4)", {1e100}, {" 0.100E+0101"}},
    {"(1PG12.3E1)", {9.9995}, {"     10.0   "}},
    {"(1PG12.3E1)", {1e100}, {"************"}},
    {"(G12.3)", {1e100}, {"   0.100+101"}},
    {"(G12.3)", {1e-100}, {"   0.100E-99"}},
    {"(1PG12.0)", {0.0}, {"      0.E+00"}},
    {"(1PG12.0)", {25.0}, {"      2.E+01"}},
    {"(G6.1)", {1.0}, {"1.    "}},
    {"(G6.1)", {-1.0}, {"******"}},
    {"(G6.1)", {0.5}, {".5    "}},
    {"(G6.1)", {25.0}, {".2E+02"}},
    {"(G7.1)", {-1.0}, {"-1.    "}},
    {"(G5.1)", {1.0}, {"*****"}},
    {"(G4.1)", {0.0}, {"****"}},
    {"(G6.2)", {0.0}, {".0    "}},
    {"(G6.2)", {1.0}, {"******"}},
    {"(G6.3E1)", {0.0}, {".00   "}},
    {"(G12.3)", {kNaN}, {"         NaN"}},
    {"(G3.1)", {kInf}, {"Inf"}},
    {"(G3.1)", {-kInf}, {"***"}},
    {"(2PG12.3)", {5.0}, {"    5.00    "}},
    {"(2PG12.3)", {5e5}, {"   50.00E+04"}},
    {"(-1PG12.3)", {5e-5}, {"   0.050E-03"}},
    {"(SP,G12.3)", {5.0}, {"   +5.00    "}},
    {"(G16.6)", {FItem::real4(0.0999999419f)}, {"    0.999999E-01"}},
    {"(G16.6)", {FItem::real4(0.0999999493f)}, {"    0.100000    "}},
    {"(G16.2)", {FItem::real4(9.95f)}, {"         10.    "}},
    {"(G16.3)", {FItem::real4(0.5f)}, {"       0.500    "}},
    {"(G8.2)", {42}, {"      42"}},
    {"(G8.2)", {-42}, {"     -42"}},
    {"(G8.2)", {true}, {"       T"}},
    {"(G8.2)", {"abcd"}, {"    abcd"}},
    {"(G8.2)", {""}, {"        "}},
    {"(G1.1)", {42}, {"*"}},
    {"(G1.1)", {"abcd"}, {"a"}},
    {"(SP,G5.1)", {7}, {"   +7"}},
    {"(I5)", {0}, {"    0"}},
    {"(I5)", {-1}, {"   -1"}},
    {"(I5)", {12345}, {"12345"}},
    {"(I5)", {-1234}, {"-1234"}},
    {"(I5)", {-12345}, {"*****"}},
    {"(I5)", {123456}, {"*****"}},
    {"(I1)", {-1}, {"*"}},
    {"(I1)", {0}, {"0"}},
    {"(I10)", {2147483647}, {"2147483647"}},
    {"(I10)", {-2147483647 - 1}, {"**********"}},
    {"(I11)", {-2147483647 - 1}, {"-2147483648"}},
    {"(I20)", {kInt64Min}, {"-9223372036854775808"}},
    {"(I19)", {9223372036854775807LL}, {"9223372036854775807"}},
    {"(I18)", {9223372036854775807LL}, {"******************"}},
    {"(I5.3)", {1}, {"  001"}},
    {"(I5.3)", {-1}, {" -001"}},
    {"(I5.3)", {-1234}, {"-1234"}},
    {"(I5.5)", {1}, {"00001"}},
    {"(I5.5)", {-1}, {"*****"}},
    {"(I5.0)", {0}, {"     "}},
    {"(I5.0)", {1}, {"    1"}},
    {"(SP,I5)", {1}, {"   +1"}},
    {"(SP,I5)", {12345}, {"*****"}},
    {"(SP,I5.3)", {0}, {" +000"}},
    {"(I0)", {-12345}, {"-12345"}},
    {"(I0)", {0}, {"0"}},
    {"(SP,I0)", {7}, {"+7"}},
    {"(L1)", {true}, {"T"}},
    {"(L5)", {false}, {"    F"}},
    {"(A)", {"abcd"}, {"abcd"}},
    {"(A)", {""}, {""}},
    {"(A1)", {"abcd"}, {"a"}},
    {"(A3)", {"abcd"}, {"abc"}},
    {"(A4)", {"abcd"}, {"abcd"}},
    {"(A6)", {"abcd"}, {"  abcd"}},
    {"(A3)", {""}, {"   "}},
    {"(A)", {"it's \"quoted\""}, {"it's \"quoted\""}},
    {"(A,A2,A)", {"ab", "c", "de"}, {"ab cde"}},
};

// Records, positions and control: '/', reversion, ':', '$', groups, T/TL/TR/X, the scale
// factor carried through a write, texts, optional commas, blanks and case.
const std::vector<FormatCase> kRecordCases = {
    {"(I5/(2F8.2))", {1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {"    1", "    1.00    2.00", "    3.00    4.00", "    5.00    6.00"}},
    {"(I5/(2F8.2))", {1, 1.0, 2.0, 3.0, 4.0, 5.0}, {"    1", "    1.00    2.00", "    3.00    4.00", "    5.00"}},
    {"(3(1X,F6.2))", {1.5, -2.25, 3.125}, {"   1.50  -2.25   3.12"}},
    {"(3(1X,F6.2))", {1.5, -2.25, 3.125, 4.0, 5.0}, {"   1.50  -2.25   3.12", "   4.00   5.00"}},
    {"(I5,2(1X,I2),3(I3))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"    1  2  3  4  5  6", "  7  8  9", " 10"}},
    {"(2(2(I2,\",\"),\"|\"))", {1, 2, 3, 4, 5, 6}, {" 1, 2,| 3, 4,|", " 5, 6,|"}},
    {"(1X,2(\"<\",I2,\">\"))", {1, 2, 3}, {" < 1>< 2>", "< 3><"}},
    {"(I1,2(I2,2(I3)),\"|\")", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {"1 2  3  4 5  6  7|", " 8  9 1011 12 13|"}},
    {"(\"h\",I5,\"t\")", {}, {"h"}},
    {"(\"h\",I5,\"t\")", {1, 2}, {"h    1t", "h    2t"}},
    {"(\"h\",2(I3,\"m\"),\"t\")", {1, 2, 3}, {"h  1m  2mt", "  3m"}},
    {"(/I5)", {1}, {"", "    1"}},
    {"(I5/)", {1}, {"    1", ""}},
    {"(I5/I5)", {1, 2}, {"    1", "    2"}},
    {"(I5/I5)", {1, 2, 3}, {"    1", "    2", "    3", ""}},
    {"(I5,/,/,I5)", {1, 2}, {"    1", "", "    2"}},
    {"(I5//I5)", {1, 2}, {"    1", "", "    2"}},
    {"(3/)", {}, {"", "", "", ""}},
    {"(\"a\"/\"b\")", {}, {"a", "b"}},
    {"(\"a\",/)", {}, {"a", ""}},
    {"(I2,2/I2)", {1, 2, 3}, {" 1", "", " 2", " 3", "", ""}},
    {"(/,I2)", {1, 2}, {"", " 1", "", " 2"}},
    {"(I5,2(1X,I2,:,\"x\"))", {1, 2, 3}, {"    1  2x  3"}},
    {"(I5,2(1X,I2,\"x\"))", {1, 2, 3}, {"    1  2x  3x"}},
    {"(I3,:,\"x\")", {1}, {"  1"}},
    {"(I3,\"x\",:,\"y\")", {1}, {"  1x"}},
    {"(I5:I5)", {1, 2, 3}, {"    1    2", "    3"}},
    {"(I3,5X,:,I2)", {1}, {"  1"}},
    {"(I3,$)", {1}, {"  1"}, true},
    {"(I3,I3,$)", {1}, {"  1"}},
    {"(I3,$,I3)", {1}, {"  1"}, true},
    {"(I3$)", {1, 2, 3}, {"  1  2  3"}, true},
    {"(I3,/,I3,$)", {1, 2, 3}, {"  1", "  2  3"}, true},
    {"(T5,I3,$)", {1, 2, 3}, {"      1      2      3"}, true},
    {"(A,TL2,'x',$)", {"abcd", "efgh"}, {"abxefx"}, true},
    {"(A,TL2,$)", {"abcd"}, {"abcd"}, true},
    {"('a',$,/,'b')", {}, {"ab"}, true},
    {"(A,TL2,'x',/,'y',$)", {"abcd"}, {"abxd", "y"}, true},
    {"(I3,5X,$)", {1, 2}, {"  1  2"}, true},
    {"(I3,5X)", {1}, {"  1"}},
    {"(I3,5X,A)", {1, "x"}, {"  1     x"}},
    {"(I3,TR4)", {1}, {"  1"}},
    {"(I3,5X,\"\")", {1}, {"  1     "}},
    {"(I3,5X/)", {1}, {"  1", ""}},
    {"(T10,I3,T2,I2)", {1, 22}, {" 22        1"}},
    {"(T10,I3,TL6,I2)", {1, 22}, {"      22   1"}},
    {"(I3,TL10,I2)", {1, 22}, {"221"}},
    {"(I3,T1,A)", {123, "x"}, {"x23"}},
    {"(T3,I2,TR2,I2,TL1,I2)", {1, 2, 3}, {"   1    3"}},
    {"(X,I2)", {1}, {"  1"}},
    {"(A,TL2,'x')", {"abcd", "efgh"}, {"abxd", "efxh"}},
    {"(1PE12.4,F8.2)", {1.5, 2.5, 3.5}, {"  1.5000E+00   25.00", "  3.5000E+00"}},
    {"(1PE12.4,0P,F8.2)", {1.5, 2.5, 3.5}, {"  1.5000E+00    2.50", "  3.5000E+00"}},
    {"(1P,E10.3,(F8.3))", {1.0, 2.0, 3.0}, {" 1.000E+00  20.000", "  30.000"}},
    {"(F8.2,1P,E10.2)", {2.5, 2.5, 2.5, 2.5}, {"    2.50  2.50E+00", "   25.00  2.50E+00"}},
    {"(5X,I6,6X,1P,6(G12.5,2X))", {42, 0.0, -1.5, 123456.7, 1e-7, 0.099999, 7e11}, {"         42        0.0000       -1.5000       1.23457E+05   1.00000E-07   9.99990E-02   7.00000E+11"}},
    {"(S,SP,I5,SS,I5)", {1, 2, 3}, {"   +1    2", "   +3"}},
    {"(SP,I3,(I3))", {1, 2, 3}, {" +1 +2", " +3"}},
    {"(BN,BZ,I5)", {1}, {"    1"}},
    {"(3HabcI2)", {1, 2}, {"abc 1", "abc 2"}},
    {"(2X3HabcI2)", {1}, {"  abc 1"}},
    {"(1H,,I2)", {1}, {", 1"}},
    {"('it''s',I2)", {1}, {"it's 1"}},
    {"(\"say \"\"hi\"\"\",I2)", {1}, {"say \"hi\" 1"}},
    {"(1P3E10.2)", {1.5, 2.5, 3.5}, {"  1.50E+00  2.50E+00  3.50E+00"}},
    {"('a'I5)", {1, 2}, {"a    1", "a    2"}},
    {"(I5'a')", {1}, {"    1a"}},
    {"(2(I3)I3)", {1, 2, 3}, {"  1  2  3"}},
    {"(I5,)", {1, 2}, {"    1", "    2"}},
    {"( 2 ( i2 , ' x ' ) )", {1, 2, 3}, {" 1 x  2 x ", " 3 x "}},
    {"(e12.4e2,es12.4)", {1.5, 2.5}, {"  0.1500E+01  2.5000E+00"}},
    {"(i 5,f1 0.3)", {1, 2.5}, {"    1     2.500"}},
    {"('abc')", {}, {"abc"}},
    {"()", {}, {""}},
    {"(I5)", {1, 2, 3}, {"    1", "    2", "    3"}},
    {"(I5X)", {1, 2}, {"    1", "    2"}},
};

// Free-format records.
const std::vector<ListCase> kListCases = {
    {{1.0}, "   1.0000000000000000     "},
    {{1.0, 2.0}, "   1.0000000000000000        2.0000000000000000     "},
    {{0.1}, "  0.10000000000000001     "},
    {{FItem::real4(0.1f)}, "  0.100000001    "},
    {{FItem::real4(1.0f)}, "   1.00000000    "},
    {{FItem::real4(1.0f), 2}, "   1.00000000               2"},
    {{1, 2}, "           1           2"},
    {{1, "a"}, "           1 a"},
    {{"a", 1, "b"}, " a           1 b"},
    {{"a", "b"}, " ab"},
    {{"abc", "def"}, " abcdef"},
    {{"    ", -1, ", UNKNOWN CODE"}, "               -1 , UNKNOWN CODE"},
    {{true, false}, " T F"},
    {{"x", true, "y"}, " x T y"},
    {{true, 1}, " T           1"},
    {{-1.5, "abc", FItem::real4(2.5f)}, "  -1.5000000000000000      abc   2.50000000    "},
    {{}, ""},
    {{""}, " "},
    {{"", 1}, "            1"},
    {{-2147483647}, " -2147483647"},
    {{-2147483647 - 1}, " -2147483648"},
    {{2147483648LL}, "           2147483648"},
    {{kInt64Min}, " -9223372036854775808"},
    {{9223372036854775807LL}, "  9223372036854775807"},
    {{0.0}, "   0.0000000000000000     "},
    {{-0.0}, "  -0.0000000000000000     "},
    {{FItem::real4(0.0f), FItem::real4(-0.0f)}, "   0.00000000      -0.00000000    "},
    {{kNaN}, "                       NaN"},
    {{FItem::real4(kNaNF)}, "              NaN"},
    {{kInf, -kInf}, "                  Infinity                 -Infinity"},
    {{FItem::real4(kInfF), FItem::real4(-kInfF)}, "         Infinity        -Infinity"},
    {{kHuge, kTiny}, "   1.7976931348623157E+308   2.2250738585072014E-308"},
    {{FItem::real4(kHugeF), FItem::real4(kTinyF)}, "   3.40282347E+38   1.17549435E-38"},
    {{kDenorm}, "   4.9406564584124654E-324"},
    {{FItem::real4(kDenormF)}, "   1.40129846E-45"},
    {{0.1, 0.09999999999999999, 0.01}, "  0.10000000000000001        9.9999999999999992E-002   1.0000000000000000E-002"},
    {{1e15, 1e16, 99999999999999984.0, 1e17}, "   1000000000000000.0        10000000000000000.        99999999999999984.        1.0000000000000000E+017"},
    {{FItem::real4(99999992.0f), FItem::real4(999999936.0f), FItem::real4(1e9f), FItem::real4(0.0999999866f), FItem::real4(0.1f)}, "   99999992.0       999999936.       1.00000000E+09   9.99999866E-02  0.100000001    "},
    {{1e100, 1e-100, -1e-300}, "   1.0000000000000000E+100   1.0000000000000000E-100  -1.0000000000000000E-300"},
    {{0.3333333333333333, -0.6666666666666666, 123456.789}, "  0.33333333333333331      -0.66666666666666663        123456.78900000000     "},
    {{FItem::real4(0.33333334f), FItem::real4(-0.6666667f), FItem::real4(-1.5e-30f)}, "  0.333333343     -0.666666687      -1.50000000E-30"},
};
// clang-format on

TEST(FortranFormat, FieldsMatchTheRuntime) { expect_cases(kFieldCases); }

// Many rows turn on what happens when the layout ends before the items do. In (I5/(2F8.2)) with 1
// and six reals, the first record takes the 1, and then the last group repeats, two reals to a
// record, giving four records. When the items run out, writing stops at the next descriptor that
// needs one, but texts before it still appear: ("h",I5,"t") with no items gives "h". A scale
// factor outlives its field, so (1PE12.4,F8.2) shows 2.5 as 25.00.
TEST(FortranFormat, RecordsMatchTheRuntime) { expect_cases(kRecordCases); }

// Separation depends on the neighbours: two texts in a row are joined without a blank, so "a","b"
// gives " ab", while a text after a number or a logical gets one, as in " x T y". Integers that
// fit 32 bits take twelve columns in these rows, larger ones twenty-one.
TEST(FortranFormat, ListRecordsMatchTheRuntime) {
    for (const ListCase& c : kListCases) {
        // The expected text doubles as the name of the row, as there is no layout to show. The row
        // without items therefore has an empty trace.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(list_record(c.items).text, c.expected);
    }
}

// str puts a newline between records and none after the last, so the result ends in a newline only
// when the last record is empty.
TEST(FortranFormat, InternalWriteJoinsRecords) {
    // The 1 fills the first record, 1.0 and 2.0 the second, and 3.0 goes back to the group for a
    // third. That one is only eight characters long, because the write stops at the second F8.2,
    // which has no item.
    EXPECT_EQ(Format("(I5/(2F8.2))").str({1, 1.0, 2.0, 3.0}).text,
              "    1\n    1.00    2.00\n    3.00");
    // The slash opens a second record that stays empty, and the newline before it is all that
    // shows of it.
    EXPECT_EQ(Format("(I5/)").str({1}).text, "    1\n");
    // One empty record has nothing to be separated from, so no newline appears.
    EXPECT_EQ(Format("()").str({}).text, "");
    // The enclosing parentheses are optional.
    EXPECT_EQ(Format("I3,1X,A").str({7, "x"}).text, Format("(I3,1X,A)").str({7, "x"}).text);
    // This layout begins and ends with a parenthesis, yet the two do not belong together, so they
    // must not be taken for the enclosing pair. The third item goes back to the last group, (A),
    // and so starts a new record.
    EXPECT_EQ(Format("(I3),(A)").str({7, "x", "y"}).text, "  7x\ny");
}

// The records vector is reused between writes: a longer earlier result must not leave records,
// characters or marks behind.
TEST(FortranFormat, ReusedRecordsHoldOnlyTheNewWrite) {
    // More records than the next write produces, each longer than its results and each marked, so
    // leftovers of any of the three sorts would show.
    std::vector<FText> records = {{"stale one", true}, {"stale two", true}, {"stale", true}};
    // Starts as true so that the write, which has no '$', must clear it.
    bool open_end = true;
    Format("(I3/I3)").apply(std::vector<FItem>{1, 2}, records, open_end);
    // The list has to shrink from three records to two, and the old characters must be replaced
    // and not merely overwritten at the front.
    EXPECT_EQ(texts(records), (std::vector<std::string>{"  1", "  2"}));
    EXPECT_FALSE(records[0].nonfinite || records[1].nonfinite);
    EXPECT_FALSE(open_end);
    // A second write into the same vector shrinks it again, this time from the result of a real
    // write and not from records built by hand.
    Format("(A)").apply(std::vector<FItem>{"x"}, records, open_end);
    EXPECT_EQ(texts(records), (std::vector<std::string>{"x"}));
}

// Single fields built by hand.
TEST(FortranFormat, SingleFieldHelpers) {
    // The helper runs while the table is being built, and the loop below only compares. The text
    // is held by value, so it outlives the temporary that the helper returned.
    struct Case {
        std::string got;
        const char* expected;
    };
    // The arguments follow the order of a descriptor: value, width, digits, then for E and G the
    // exponent width, and last the scale factor. fmt_i(-1, 5, 3) is thus I5.3, fmt_f(0.0005, 10,
    // 3, 2) is 2PF10.3 and fmt_g(9.9995, 12, 3, 4) is G12.3E4. An exponent width of 0 stands for
    // none given, so fmt_e(9.9995, 12, 3, 0, 1) matches 1PE12.3.
    const std::vector<Case> cases = {
        {fmt_i(-1, 5, 3), " -001"},
        {fmt_i(123456, 5), "*****"},
        {fmt_f(0.5, 4, 2).text, "0.50"},
        {fmt_f(0.5, 3, 2).text, ".50"},
        {fmt_f(-0.001, 5, 2).text, "-0.00"},
        {fmt_f(0.0005, 10, 3, 2).text, "     0.050"},
        {fmt_e(1e100, 10, 3).text, " 0.100+101"},
        {fmt_e(1e100, 12, 3, 3).text, "  0.100E+101"},
        {fmt_e(9.9995, 12, 3, 0, 1).text, "   9.999E+00"},
        {fmt_g(9.95, 12, 2).text, "     10.    "},
        {fmt_g(0.09, 12, 1, 0, 1).text, "     9.0E-02"},
        {fmt_g(9.9995, 12, 3, 4).text, "  10.0      "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// A layout built from a text kept elsewhere writes the text as it stands, quotes in it and the
// blanks at its ends included.
TEST(FortranFormat, ALayoutBuiltFromATextWritesTheText) {
    // The choices stress the quoting: an apostrophe inside a word, texts made of nothing but
    // apostrophes, blanks at both ends around a colon that would be a control character outside a
    // literal, and the empty text.
    for (const std::string_view text : {"it's", "'", "''", " A : ", ""}) {
        SCOPED_TRACE(std::string(text));
        // The pieces around the text show where it begins and ends: 2X gives two blanks before it
        // and I2 writes " 7" after it, so "it's" must come out as "  it's 7". An apostrophe that
        // closed the literal early would break the layout or cut the text.
        EXPECT_EQ(Format(layout_of("(2X,", quoted(text), ",I2)")).str({7}).text,
                  "  " + std::string(text) + " 7");
    }
}

// The mark of a value that is not finite stays with the record or text that holds its field,
// and with nothing else: not a record before or after it, not a text that reads "NaN", not a
// finite value that overflows its field.
TEST(FortranFormat, OnlyTheTextsHoldingANonFiniteFieldAreMarked) {
    // Unlike FormatCase, this leaves the texts out and looks only at which records are marked.
    struct Case {
        const char* layout;
        std::vector<FItem> items;
        // One entry for each record, so comparing the vectors also checks how many records the
        // write produced.
        std::vector<bool> marks; // by record
    };
    // In the second row the layout has no inner group, so it starts over as a whole after three
    // items. The second record then takes 2, NaN and 3.0, and the finite first record must stay
    // unmarked.
    const std::vector<Case> cases = {
        {"(A,/,F10.3,/,A)", {"HEAD", kInf, "TAIL"}, {false, true, false}},
        {"(I5,2F8.2)", {1, 1.0, 2.0, 2, kNaN, 3.0}, {false, true}}, // reversion
        {"(1X,A,G12.5)", {"NaN Infinity Influence ****", 1.0}, {false}},
        {"(F3.0,E8.1)", {1.0e10, -1.0e300}, {false}},
        {"(F2.0)", {-kInf}, {true}}, // asterisks for the word
        {"(G12.5)", {FItem::real4(kNaNF)}, {true}},
        {"(I3,A,$)", {1, "x"}, {false}},
    };
    // Shared by all rows, so a mark from one row, such as the one on the middle record of the
    // first, must not show up in the next.
    std::vector<FText> records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        bool open_end = false;
        Format(c.layout).apply(c.items, records, open_end);
        std::vector<bool> marks;
        for (const FText& r : records)
            marks.push_back(r.nonfinite);
        EXPECT_EQ(marks, c.marks);
        // Joining the records leaves a single mark, which has to be set as soon as one of the
        // records has it.
        EXPECT_EQ(Format(c.layout).str(c.items).nonfinite,
                  std::find(c.marks.begin(), c.marks.end(), true) != c.marks.end());
    }
    EXPECT_TRUE(list_record({"X =", kNaN}).nonfinite);
    // The word NaN arrives here as a text item, and the two reals are finite, so nothing may set
    // the mark. It depends on the values given and not on the characters produced.
    EXPECT_FALSE(list_record({"NaN", 1.0e300, FItem::real4(1.0f)}).nonfinite);
    EXPECT_TRUE(fmt_f(kInf, 10, 3).nonfinite);
    EXPECT_TRUE(fmt_e(kNaN, 12, 4).nonfinite);
    EXPECT_TRUE(fmt_g(-kInf, 12, 4).nonfinite);
    EXPECT_FALSE(fmt_g(1.0e300, 8, 2).nonfinite); // asterisks of a finite value
    // Texts joined keep the mark of either part.
    FText line = fmt_f(1.0, 8, 2);
    // A plain character string carries no mark, so adding the word NaN to a finite field changes
    // the text only.
    EXPECT_FALSE((line + " NaN").nonfinite);
    // Here the mark comes from the last operand and has to survive two joins, the first of which
    // starts with a plain string. The sum is a new text, so line itself is still unmarked
    // afterwards.
    EXPECT_TRUE(("TITLE" + line + fmt_e(kNaN, 12, 4)).nonfinite);
    // append_e works on line in place, so this is the step that marks line itself.
    append_e(line, kInf, 12, 4);
    EXPECT_TRUE(line.nonfinite);
    // Clearing has to reset the mark along with the characters. Otherwise the finite field
    // appended next would sit in a line that still counts as non-finite.
    line.clear();
    append_f(line, 2.0, 8, 2);
    EXPECT_FALSE(line.nonfinite);
}

// Errors surface in two stages: a malformed layout throws from the constructor, and a layout that
// is well formed but does not suit its items throws from the write. Both are checked against
// std::logic_error, which also accepts any class derived from it.
TEST(FortranFormat, LayoutAndItemErrorsThrow) {
    // Faults found when the layout is parsed.
    const std::vector<const char*> bad_layouts = {
        "(I5",   "I5)",    "(Q5)",     "(F8)",   "(F8.)",  "(E12)",    "(I5,,I3)", "(,I5)",
        "(0I5)", "('abc)", "(5)",      "(-2X)",  "(I5.6)", "(2T5)",    "(T0)",     "(10Habc)",
        "(L)",   "(A0)",   "(EN12.3)", "(I5,3)", "(2'x')", "(F8.2E2)",
    };
    for (const char* layout : bad_layouts) {
        SCOPED_TRACE(layout);
        // The braces matter: Format(layout); as a statement would declare a new variable called
        // layout and would not parse the text at all.
        EXPECT_THROW(Format{layout}, std::logic_error);
    }
    // Faults found while writing: items that do not match their descriptor, items left with
    // no descriptor to take them, scale factors that E editing cannot show.
    struct RunCase {
        const char* layout;
        std::vector<FItem> items;
    };
    // E editing needs a scale factor k with -d < k < d+2. With two decimals, 4P fails because 4 is
    // not below 4, and -2P because -2 is not above -2, while (-2PE12.3) in the field table is
    // accepted. E12.0 without a scale factor would have no digit to show, though 1PE12.0 works. In
    // (I3,('x')) the 2 would go back to a group that never takes an item.
    const std::vector<RunCase> bad_writes = {
        {"(I5)", {1.5}},    {"(F8.2)", {1}},      {"(E12.4)", {"x"}},    {"(A)", {1}},
        {"(L2)", {"x"}},    {"(I5)", {true}},     {"('x')", {1}},        {"(I3,('x'))", {1, 2}},
        {"(E12.0)", {1.0}}, {"(4PE12.2)", {1.0}}, {"(-2PE12.2)", {1.0}}, {"(G12.0)", {1.0}},
    };
    for (const RunCase& c : bad_writes) {
        SCOPED_TRACE(c.layout);
        // Built outside the EXPECT_THROW so that only the write may throw. If one of these layouts
        // failed to parse, the exception would escape and fail the test instead of passing as the
        // expected error.
        const Format f(c.layout);
        EXPECT_THROW(f.str(c.items), std::logic_error);
    }
    Format moved("(I5)");
    // The move has to hand over the parsed layout complete, which the last check shows by writing
    // with it.
    Format taker(std::move(moved));
    // A moved-from Format must report its state by throwing, and not write an empty text as ()
    // would.
    EXPECT_THROW(moved.str({1}), std::logic_error); // NOLINT: use after move is the point
    EXPECT_EQ(taker.str({1}).text, "    1");
}

// A const Format written from many threads at once gives what it gives on one thread, and a
// second write starts with the scale factor and sign mode reset.
TEST(FortranFormat, ConcurrentWritesAreIndependent) {
    // The one object that all threads share. The layout turns on a scale factor early and a plus
    // sign late, so either setting would be noticed if it leaked into the start of another write.
    const Format f("(5X,I6,6X,1P,6(G12.5,2X),SP,F8.2)");
    // Ten items for eight data descriptors. 42 goes to I6, the next six to G12.5 and 2.5 to F8.2;
    // 3.25 and -0.0 then go back to the G group and start a second record, with the scale factor
    // and the plus sign still in force.
    const std::vector<FItem> items = {42,       0.0,  -1.5, 123456.7, 1e-7,
                                      0.099999, 7e11, 2.5,  3.25,     -0.0};
    // The reference is the result on this thread and not a fixed text. The test is about sameness;
    // the tables above check what is correct.
    const std::string expected = f.str(items).text;
    // If the first write left its plus sign behind, 42 would now come out as +42. An ASSERT ends
    // the test here, before any thread starts from an unreliable reference.
    ASSERT_EQ(f.str(items).text, expected);

    constexpr int kThreads = 8;
    // One counter per thread, sized before the threads start and not resized after. Distinct
    // elements of a vector of int may be written at the same time without a lock, which would not
    // hold for a vector of bool.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which is sound because all threads are joined before those
        // objects go out of scope.
        threads.emplace_back([&, t] {
            // The output arguments belong to the thread. Only f, items and expected are shared,
            // and they are only read.
            std::vector<FText> records;
            bool open_end = false;
            for (int n = 0; n < 200; ++n) {
                f.apply(items, records, open_end);
                // Joins the records the way str does, with a newline between them and none at the
                // end, so that the result can be compared with expected.
                std::string joined;
                for (std::size_t r = 0; r < records.size(); ++r) {
                    if (r > 0) joined += '\n';
                    joined += records[r].text;
                }
                // Mismatches are counted here and asserted after the join, which keeps the test
                // assertions on the main thread and reports one figure per thread in place of up
                // to 200 failures.
                if (joined != expected) ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    // Joining comes first for two reasons: it makes the counters written by the threads visible
    // here, and destroying a thread that is still joinable would terminate the program.
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0);
}

} // namespace
} // namespace pc

namespace pc {
namespace {

// Fixed fields take their digits from exact integer arithmetic where the value allows: the
// text must be the one the C library's correctly rounded conversion gives, exact decimal
// halves (0.125, 2.5) going to the even digit, for values that cover every binary exponent of
// the range handled and beyond it.
TEST(FortranFormat, FixedFieldsAreCorrectlyRounded) {
    // Picked by hand to reach what the generated values may miss: exact halves, decimals such as
    // 4.35 that have no exact binary form, 1e20, which is beyond 64-bit integers, and the smallest
    // denormal, which shows as zero at every number of decimals tried.
    std::vector<double> values{0.125,   0.375,   2.5e-3, 1.0 / 3.0, 0.5,         1.5,
                               2.5,     999.995, 1e-25,  4.35,      0.000049999, 123456.78125,
                               9.99e14, 1e15,    3.7e17, 1e20,      5e-324};
    // A fixed start gives the same values on each run, so a failure can be repeated. The type is
    // unsigned because the step below relies on overflow wrapping, which is defined for unsigned
    // types only.
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 4000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, as many as a double holds, and the divisor is 2 to the power
        // 53. The result lies in [0, 1) and no rounding takes place.
        const double mant = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The remainder runs from 0 to 89, so the exponent runs from -60 to 29 and the values stay
        // below 2^29. Scaling by a power of two keeps the bits of the fraction as they are.
        values.push_back(std::ldexp(mant, static_cast<int>((state >> 3) % 90) - 60));
    }
    // Decimals start at 1 because the two sides differ by design at 0: F editing keeps the point,
    // as in "2.", and the C library prints "2".
    for (const double x : values)
        for (int d = 1; d <= 12; ++d) {
            char ref[128];
            std::snprintf(ref, sizeof ref, "%.*f", d, x);
            const std::string want = ref;
            // Sixty columns hold every value here, so neither asterisks nor a dropped leading zero
            // can occur. The C library prints 0.50 with its zero, whereas a tight F3.2 would give
            // .50.
            std::string got = fmt_f(x, 60, d).text;
            // Only the padding on the left is removed. Trailing zeros stay, as they are part of
            // what is compared.
            got.erase(0, got.find_first_not_of(' '));
            // An ASSERT stops at the first difference, since a fault in the rounding could
            // otherwise report thousands of lines.
            ASSERT_EQ(got, want) << x << " with " << d << " decimals";
        }
}

// Exponent fields take their digits from exact integer arithmetic where the value allows and
// from std::to_chars elsewhere: with one digit before the point (1P) the text must be the C
// library's correctly rounded exponent form, exact halves going to the even digit and a
// rounding that reaches the next power of ten raising the exponent, for 2 to 17 significant
// digits and exponents of either sign up to 99.
TEST(FortranFormat, ExponentFieldsAreCorrectlyRounded) {
    // -0.015625 is exactly -1.5625E-02, so with three digits after the point it is a half that
    // must go to the even digit, -1.562E-02. 9.9999995 rounds up to 1.0E+01 at one digit, which
    // raises the exponent. 1.5e-99 and 9.5e98 sit near the ends of the two-digit exponents.
    std::vector<double> values{0.125,     0.375,   2.5e-3, 1.0 / 3.0, 0.5,    1.5,
                               9.9999995, 999.95,  0.0,    -0.015625, 4.35,   1e-25,
                               1e15,      9.99e14, 3.7e17, 1.5e-99,   9.5e98, 123456.78125};
    unsigned long long state = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 4000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double mant = static_cast<double>(state >> 11) / 9007199254740992.0;
        // Exponents run from -300 to 299 in base two, which is about 1E-90 to 1E+90, so nearly all
        // generated values keep a two-digit decimal exponent.
        const double x = std::ldexp(mant, static_cast<int>((state >> 3) % 600) - 300);
        // The multiplier and the increment are both odd, so the lowest bit flips at each step and
        // the signs alternate.
        values.push_back((state & 1u) != 0 ? -x : x);
    }
    for (const double x : values)
        for (int d = 1; d <= 16; ++d) {
            char ref[128];
            std::snprintf(ref, sizeof ref, "%.*E", d, x);
            const std::string want = ref;
            // A two-digit exponent puts the E fourth from the end, as in 1.5E+02. With three
            // digits, as in 1.5E+100, it is fifth, and the pair is skipped because Fortran then
            // drops the letter and writes 1.5+100. The length test keeps the index in range.
            if (want.size() > 4 && want[want.size() - 4] != 'E') continue; // beyond E+-99
            // Exponent width 0 leaves the default form, and a scale factor of 1 puts one digit
            // before the point, which is the form that the C library's E conversion prints.
            std::string got = fmt_e(x, 60, d, 0, 1).text;
            got.erase(0, got.find_first_not_of(' '));
            ASSERT_EQ(got, want) << x << " with " << d << " digits after the point";
        }
}

// A real that a message quotes reads back as the same value, in the fewest digits that do so:
// two values that the message compares never print alike, and exponents beyond 99 keep their E.
TEST(FortranFormat, MessagesQuoteTheShortestTextThatReadsBackAsTheValue) {
    // The rows pin down where the text changes form: 1000000 is written out but 1e7 becomes 1E+07,
    // and 0.0001 is written out but 0.00001 becomes 1E-05. A long integer such as
    // 12345678901234568 stays in full.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.002, "0.002"},
        {0.002 - 4.336808689942018e-19, "0.0019999999999999996"}, // the value just below
        {1.0, "1"},
        {std::nextafter(1.0, 2.0), "1.0000000000000002"},
        {2.5000001, "2.5000001"},
        {2.5, "2.5"},
        {1000003.5, "1000003.5"}, // a mesh offset by 1E6
        {1000000.0, "1000000"},
        {123456789012.5, "123456789012.5"},
        {12345678901234568.0, "12345678901234568"},
        {1e7, "1E+07"},
        {29e6, "2.9E+07"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {2.5e-7, "2.5E-07"},
        {-0.1e309, "-1E+308"},
        {kHuge, "1.7976931348623157E+308"},
        {kTiny, "2.2250738585072014E-308"},
        {kDenorm, "5E-324"},
        {1e-100, "1E-100"},
        {-12.0, "-12"},
        {-0.5, "-0.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string t = shortest_real(c.x);
        EXPECT_EQ(t, c.text);
        // The words for NaN and infinity have been compared above and have no digits to count. NaN
        // would also fail the next check, as it is not equal to itself.
        if (!std::isfinite(c.x)) continue;
        // It reads back as the value, and one digit fewer would not.
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), c.x);
        // Equality does not tell -0.0 from 0.0, so the sign bit is compared as well; "-0" has to
        // read back as negative zero.
        EXPECT_EQ(std::signbit(std::strtod(t.c_str(), nullptr)), std::signbit(c.x));
        // Its significant digits, from the first non-zero one to the last.
        std::string digits;
        // Only the part before the E is scanned; without an E, find returns npos and substr yields
        // the whole text. The sign, the point and leading zeros are passed over, so
        // 0.0019999999999999996 leaves 17 digits.
        for (const char ch : t.substr(0, t.find('E')))
            if (ch >= '0' && ch <= '9' && (ch != '0' || !digits.empty())) digits += ch;
        // Zeros at the end only place the point: 1000000 is left with the single digit 1. For a
        // zero value the string is already empty, find_last_not_of returns npos, and adding 1
        // wraps it to 0, which erases nothing.
        digits.erase(digits.find_last_not_of('0') + 1);
        // With one digit, or none for zero, there is no shorter form to try, and the precision
        // computed below would be negative.
        if (digits.size() > 1) {
            char shorter[40];
            // The e form prints one digit before the point, so a precision of size minus 2 gives
            // one digit fewer in total. For 2.5 there are two digits, the precision is 0, and the
            // result 2e+00 reads back as 2 and not 2.5.
            std::snprintf(shorter, sizeof shorter, "%.*e", static_cast<int>(digits.size()) - 2,
                          c.x);
            EXPECT_NE(std::strtod(shorter, nullptr), c.x) << shorter;
        }
    }
    // Neighbouring doubles read apart wherever they stand.
    for (const double x : {0.002, 1.0, 2.5000001, 1000003.5, 1e-300, 1e300, 5e-324}) {
        // The next double above x, a single unit in the last place away. For 5e-324 it is twice as
        // large, while for 1.0 the two differ only in the sixteenth decimal.
        const double next = std::nextafter(x, kInf);
        EXPECT_NE(shortest_real(x), shortest_real(next)) << x;
        // Reading the neighbour back proves that its text names that neighbour, and is not merely
        // different from the text of x.
        EXPECT_EQ(std::strtod(shortest_real(next).c_str(), nullptr), next);
    }
}

} // namespace
} // namespace pc
