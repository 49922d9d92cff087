#pragma once
// The only place where numbers become text. A layout such as "(5X,I6,6X,1P,6(G12.5,2X))" is
// parsed once into a Format and items are written through it with the rules of formatted
// records: right-justified fields, w asterisks for a value that does not fit, the scale factor
// carried to later F/E/G items of the same write, '/' ending a record, and reversion to the last
// top-level group (a new record) when items remain after the last data edit descriptor.
//
// Edit descriptors: Iw Iw.m Fw.d Ew.d Ew.dEe ESw.d Gw.d Gw.dEe Lw Aw A nX Tn TLn TRn kP
// 'text' "text" / : $ (a final $ keeps the last record open), BN BZ S SP SS (accepted and
// ignored where they do not change output), repeat counts before descriptors and groups.
// A layout error or an item that does not match its descriptor is a programming fault and
// throws std::logic_error.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fstring.hpp"

namespace pc {

// One value handed to a formatted or free-format write. Text items refer to the caller's
// storage, which must outlive the write.
struct FItem {
    enum class Kind { Int, Real, Real4, Text, Logical };
    Kind kind;
    long long i = 0;
    double d = 0.0;
    std::string_view s{};
    bool b = false;

    FItem(int v) : kind(Kind::Int), i(v) {}                                        // NOLINT
    FItem(long v) : kind(Kind::Int), i(v) {}                                       // NOLINT
    FItem(long long v) : kind(Kind::Int), i(v) {}                                  // NOLINT
    FItem(double v) : kind(Kind::Real), d(v) {}                                    // NOLINT
    FItem(bool v) : kind(Kind::Logical), b(v) {}                                   // NOLINT
    FItem(std::string_view v) : kind(Kind::Text), s(v) {}                          // NOLINT
    FItem(const char* v) : kind(Kind::Text), s(v) {}                               // NOLINT
    FItem(const std::string& v) : kind(Kind::Text), s(v) {}                        // NOLINT
    template <int N> FItem(const FString<N>& v) : kind(Kind::Text), s(v.view()) {} // NOLINT
    // A single-precision value: free-format output then shows the digits of a 4-byte real.
    static FItem real4(float v) {
        FItem it(static_cast<double>(v));
        it.kind = Kind::Real4;
        return it;
    }
};

// A text made by the formatter, with the mark of a field in it that holds a value that is not
// finite (NaN or Infinity, or the asterisks of a field too narrow for them). The mark goes with
// the text wherever it is copied or moved, to whatever thread: the write of the text marks the
// record that it lands in (see channels.hpp). The same characters from elsewhere (a title that
// reads "NaN") are not marked, and neither is a finite value that overflows its field.
struct FText {
    std::string text;
    bool nonfinite = false;

    FText& operator+=(const FText& o) {
        text += o.text;
        nonfinite = nonfinite || o.nonfinite;
        return *this;
    }
    FText& operator+=(std::string_view s) {
        text += s;
        return *this;
    }
    void clear() {
        text.clear();
        nonfinite = false;
    }
};
inline FText operator+(FText a, const FText& b) {
    a += b;
    return a;
}
inline FText operator+(FText a, std::string_view b) {
    a += b;
    return a;
}
inline FText operator+(std::string_view a, const FText& b) {
    FText t{std::string(a), false};
    t += b;
    return t;
}

class Format {
  public:
    // The layout with or without its enclosing parentheses.
    explicit Format(std::string_view layout);
    // A Format refers to its layout's parse, kept for the life of the process: it has nothing
    // to destroy.
    ~Format() = default;
    Format(const Format&) = default;
    Format& operator=(const Format&) = default;
    Format(Format&&) noexcept;
    Format& operator=(Format&&) noexcept;

    // Writes the items. records receives one text per record, at least one: the first continues
    // the caller's open record, each '/' (and each reversion) starts a new one; a record is
    // marked when an F, E or G field of it is given a real that is not finite. open_end is set
    // when the layout ends with '$', meaning the last record is to stay open.
    void apply(std::span<const FItem> items, std::vector<FText>& records, bool& open_end) const;

    // Internal write: the records joined with '\n' (no final '\n').
    FText str(std::span<const FItem> items) const;
    FText str(std::initializer_list<FItem> items) const {
        return str(std::span<const FItem>(items.begin(), items.size()));
    }

    struct Node;

  private:
    const Node* root_;
    bool open_end_;
};

// Free-format (list-directed) output of one record, in the widths of the common Fortran runtime
// on this platform: the record begins with one blank; integers take 12 columns; doubles show 17
// significant digits and single-precision values 9, fixed or exponent form by magnitude; texts
// stand as they are, adjacent texts are joined, and a blank separates a text that follows a
// number.
FText list_record(std::span<const FItem> items);
inline FText list_record(std::initializer_list<FItem> items) {
    return list_record(std::span<const FItem>(items.begin(), items.size()));
}

// Single fields, for the few places that build one field by hand (the scale factor k of kP). An
// integer field never holds a value that is not finite: its text is a plain one.
std::string fmt_i(long long v, int w, int m = -1);
FText fmt_f(double x, int w, int d, int scale = 0);
FText fmt_e(double x, int w, int d, int e = 0, int scale = 0);
FText fmt_g(double x, int w, int d, int e = 0, int scale = 0);
// A field's text without the blanks around it, for a value quoted inside a message.
std::string strip_blanks(std::string_view field);
// A real as a message of our own quotes it: the shortest text that reads back as the same double,
// so that two values a message compares read apart ("0.0019999999999999996" after "0.002").
// Fixed form from 1E-4 up to below 1E+7, or up to the last of the value's digits beyond that
// ("1000003.5", "123456789012.5"); exponent form otherwise, its exponent whole ("2.9E+07",
// "1E+308", "5E-324"). "-0" for negative zero; "NaN", "Infinity", "-Infinity".
std::string shortest_real(double x);
// The layout item that writes text as it stands: the text in quotes, each quote of it doubled.
std::string quoted(std::string_view text);
// A layout joined from its pieces, for one that holds a text kept elsewhere:
// layout_of("(6X,", quoted(text), ",I5)").
template <class... Pieces> std::string layout_of(const Pieces&... pieces) {
    std::string s;
    (s.append(std::string_view(pieces)), ...);
    return s;
}
// The same fields appended to out, for lines built field by field without a text per field.
void append_i(FText& out, long long v, int w, int m = -1);
void append_f(FText& out, double x, int w, int d, int scale = 0);
void append_e(FText& out, double x, int w, int d, int e = 0, int scale = 0);

} // namespace pc
