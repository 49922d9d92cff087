// A code or flag of the deck that carries a meaning for a closed list of values, and a set
// number that names a set, is refused where it is read when it lies outside: status 39 and a
// warning naming the line on which the value stands, the section, the item with the value found,
// and the values allowed. Each field is tried just below and just above its list; a code read
// only by some kinds of section or pile is checked only there, and a field defined by a sign or
// by "not 0" takes every value.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

struct Case {
    const char* what;
    const char* deck;
    std::vector<std::pair<std::string, std::string>> edits; // whole lines replaced, in order
    const char* section;                                    // nullptr: the deck is accepted
    std::string item;
    std::string warn_at; // the line (after the edits) that the warning names
    std::string problem; // the line that follows the item
};

class CodeInput : public test::ReadInFixture {
  protected:
    void run_cases(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::string deck;
            const int status = read_edited(c.deck, c.edits, deck);
            if (c.section == nullptr) {
                EXPECT_EQ(status, 0);
                continue;
            }
            EXPECT_EQ(status, kStatusInputInconsistent);
            const auto lines = log();
            const int at = test::line_number(deck, c.warn_at);
            ASSERT_GT(at, 0) << "the deck has no line \"" << c.warn_at << "\"";
            test::expect_input_warning(lines, "input.dat", at, c.section, c.item);
            std::size_t w = 0;
            while (w < lines.size() && lines[w].find("**** WARNING ****") == std::string::npos)
                ++w;
            ASSERT_LT(w + 5, lines.size());
            EXPECT_EQ(lines[w + 5], "     " + c.problem);
        }
    }
};

// The plane-model control record of readin-plane-base with its value at (1-based) position
// `at` replaced.
std::string control(int at, const std::string& value) {
    std::string line;
    for (int k = 1; k <= 24; ++k) {
        const char* base = k == 1 ? "1" : k == 2 ? "2" : k == 3 ? "1" : "0";
        line += (k == 1 ? "" : " ") + (k == at ? value : std::string(base));
    }
    return line;
}

TEST_F(CodeInput, CodesFlagsAndSetNumbersOutsideTheirValuesAreRefused) {
    const char* s1 = "1, CONTROL";
    const char* s2 = "2, PILE CAP";
    const char* s3 = "3, LOAD CASES";
    const char* s4 = "4, LOAD COMBINATIONS";
    const char* s7 = "7, PILE TABLE";
    const char* s8 = "8, PILE PROPERTIES";
    const char* s9 = "9, CROSS SECTIONS";
    const char* s10 = "10, SOIL LAYERS";
    const char* s22 = "22, CURVE EXPORT";
    const char* base = "readin-plane-base";
    const std::string ctl = control(0, "");
    std::vector<Case> cases;

    // The control record: each code just below and just above its values, on the one line.
    struct Control {
        int at;
        const char* name;
        const char* below;
        const char* above;
        const char* expected;
    };
    const char* flag = "EXPECTED 0 OR 1: ";
    const std::vector<Control> controls = {
        {1, "IUNITS (UNIT SYSTEM)", "0", "4",
         "EXPECTED 1, 2 OR 3: 1 ENGLISH, 2 SI, 3 GENERIC LABELS"},
        {5, "IPYUSR (INPUT P-Y CURVES)", "-1", "2", "1 SECTION 12 IS PRESENT"},
        {6, "ILSUSR (USER LOAD-SETTLEMENT CURVES)", "-1", "2", "1 SECTION 15 IS PRESENT"},
        {7, "ITRUSR (USER TORQUE-ROTATION CURVES)", "-1", "2", "1 SECTION 16 IS PRESENT"},
        {8, "PYMODE (REDUCTION FACTORS OF CLOSELY SPACED PILES)", "-1", "5",
         "EXPECTED 0 TO 4: 0 NONE, 1 COMPUTED, 2 USER, 3 COMPUTED FOR A PREDEFINED MOVEMENT, 4 "
         "USER WITH A PREDEFINED MOVEMENT"},
        {9, "IMCSET (NONLINEAR BENDING STIFFNESS)", "-1", "2", "1 MOMENT-CURVATURE SETS"},
        {10, "INSYM (NON-SYMMETRIC SECTIONS)", "-1", "2", "1 NON-SYMMETRIC"},
        {12, "IPYPRT (P-Y CURVES TO PRINT)", "-1", "2", "1 SECTION 11 IS PRESENT"},
        {15, "IBATTR (DEPTHS ALONG BATTER PILES)", "-1", "2", "1 ADJUSTED BY THE BATTER"},
        {17, "ILAYSM (LAYERS OF THE SAME SOIL CODE)", "-1", "2", "1 PLAIN DEPTH KEPT"},
        {18, "IGENLS (GENERATED PILE-HEAD CURVES)", "-1", "2", "1 FROM THE SOIL PROFILE"},
        {19, "IEXTLS (EXTENDED PILE-HEAD CURVES)", "-1", "2", "1 EXTENDED BEYOND THEIR ENDS"},
        {20, "IKIPS (FORCES IN KIPS)", "-1", "2", "1 KIPS"},
        {21, "IRFDEP (REDUCTION FACTORS ALONG DEPTH)", "-1", "2", "1 SECTION 20 IS PRESENT"},
        {22, "ISMOVE (SOIL MOVEMENT)", "-1", "2", "1 SECTION 21 IS PRESENT"},
        {23, "ICRVEX (CURVE EXPORT)", "-1", "2", "1 SECTION 22 IS PRESENT"},
    };
    for (const auto& c : controls) {
        const std::string expected = std::string(c.expected).starts_with("EXPECTED")
                                         ? c.expected
                                         : flag + std::string(c.expected);
        for (const char* v : {c.below, c.above})
            cases.push_back({c.name,
                             base,
                             {{ctl, control(c.at, v)}},
                             s1,
                             std::string(c.name) + " = " + v,
                             control(c.at, v),
                             expected});
    }

    const std::string cap = "0 0 0 0 0 0";
    const std::string cap_op2 = control(3, "2");
    const std::string rec1 = "0 0 0 1 0 100 100";
    const std::string rec4 = "0 0 0 0 0 0 0 0";
    const std::string rec5 = "0 1 1.0 0 0 0 0 0 0 0 0";
    const std::string comb1 = "0 0 0 1 0 100 100\n1e-5 1e-5 1 0.01\nCOMB ONE";
    const std::string comb5 = "0 1 0 0 0 0 0 0";
    const std::string print = "EXPECTED 0, 1 OR 2: 0 AT THE CAP, 1 ALSO AT THE PILE HEADS, 2 ALSO "
                              "ALONG THE PILES";
    const std::string loading = "EXPECTED 0 OR 1: 0 CYCLIC, 1 STATIC";
    // The plane example's first pile row, its record 2, its pile property and its cross section.
    const char* group = "plane-group";
    const std::string row = "2 2 1 0 0 0 1";
    const std::string row2 = "0.0 3.0 1.0 1.0 1.0";
    const std::string prop = "100 60.0 1";
    const std::string shape = "1 1 1 0";
    const std::string props = "50.27 0 4.326E6 2.63E5 0";
    const std::string layer = "1 1\n0.0 15.0";
    // Every section of a plane model: its input p-y curves, reduction factors and curve export.
    const char* sections = "readin-plane-sections";
    const std::string row_a = "2 1 1 1 1 0 1";
    const std::string row_b = "3 2 1 0 0 1 1";
    // The space example: its first load case's concentrated load and distributed-load count.
    const std::string load = "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0";
    const std::string load_one = "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n1";
    // Space, SI: the type-3 shaft, records 4, 5, 7, 8, 10, 14.
    const char* nonlinear = "readin-nonlinear";
    const std::string nl1 = "2 2 0 1";
    const std::string nl4 = "3 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string nl5 = "0.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0";
    const std::string nl7 = "0 2 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1";
    const std::string nl8 = "1 0 0 10 2 2 113.0 12.0 150.0 500000.0";
    const std::string nl10 = "1 0 2 0 1 140.0 15.2 60.0 1860000.0 150.0";
    const std::string nl14 = "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1";
    const std::string type2 = "2 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string type1 = "1 1000.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string type4 = "4 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // A load case toward a target: its levels, then the mode, the degree of freedom ... the
    // iteration limit.
    const char* target = "target-estimation";
    const std::string mode_dof = "1.0\n0\n2\n0.0";
    const std::string iterations = "5.0\n1\n1\n0";

    const std::vector<Case> table = {
        // The control record: the plane model has a rigid cap; the codes defined by a sign or
        // by "not 0" take any value.
        {"a flexible cap in the plane model",
         base,
         {{ctl, control(4, "1")}},
         s1,
         "ICAPFE (FLEXIBLE CAP) = 1",
         control(4, "1"),
         "A FLEXIBLE CAP AND ITS SLAB DECKS BELONG TO THE SPACE MODEL (IANTYP 3): EXPECTED 0 IN "
         "THE PLANE MODEL"},
        {"IUNITS 3", base, {{ctl, control(1, "3")}}, nullptr, "", "", ""},
        {"IKIPS 1", base, {{ctl, control(20, "1")}}, nullptr, "", "", ""},
        {"PYMODE 2", base, {{ctl, control(8, "2")}}, nullptr, "", "", ""},
        {"IAXFAC 2", base, {{ctl, control(11, "2")}}, nullptr, "", "", ""},
        {"IAVDIA -1", base, {{ctl, control(14, "-1")}}, nullptr, "", "", ""},
        {"ILAYEQ 2", base, {{ctl, control(16, "2")}}, nullptr, "", "", ""},
        {"ICRVBN 3", base, {{ctl, control(24, "3")}}, nullptr, "", "", ""},

        // The cap record: its dimensions, its flag; the passive resistance of a cap solution.
        {"a negative cap length",
         base,
         {{cap, "-1 0 0 0 0 0"}},
         s2,
         "CAP RECORD, CAPLEN (LENGTH) = -1.000000",
         "-1 0 0 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap width",
         base,
         {{cap, "0 -1 0 0 0 0"}},
         s2,
         "CAP RECORD, CAPWID (WIDTH) = -1.000000",
         "0 -1 0 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap thickness",
         base,
         {{cap, "0 0 -1 0 0 0"}},
         s2,
         "CAP RECORD, CAPTHK (THICKNESS) = -1.000000",
         "0 0 -1 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap diameter",
         base,
         {{cap, "0 0 0 -1 0 0"}},
         s2,
         "CAP RECORD, CAPDIA (DIAMETER) = -1.000000",
         "0 0 0 -1 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"the cap flag below",
         base,
         {{cap, "0 0 0 0 0 -1"}},
         s2,
         "CAP RECORD, FLAG = -1",
         "0 0 0 0 0 -1",
         "EXPECTED 0 OR 1: 1 BLOCKS OF UNUSED VALUES FOLLOW"},
        {"the cap flag above",
         base,
         {{cap, "0 0 0 0 0 2"}},
         s2,
         "CAP RECORD, FLAG = 2",
         "0 0 0 0 0 2",
         "EXPECTED 0 OR 1: 1 BLOCKS OF UNUSED VALUES FOLLOW"},
        {"the cap's passive resistance below",
         base,
         {{ctl, cap_op2}, {cap, cap + "\n-1 2"}},
         s2,
         "ICAPSP (PASSIVE RESISTANCE OF THE CAP) = -1",
         "-1 2",
         "EXPECTED 0 OR 1: 0 AN EQUIVALENT LATERAL LOAD, 1 EQUIVALENT LATERAL SPRINGS"},
        {"the cap's passive resistance above",
         base,
         {{ctl, cap_op2}, {cap, cap + "\n2 2"}},
         s2,
         "ICAPSP (PASSIVE RESISTANCE OF THE CAP) = 2",
         "2 2",
         "EXPECTED 0 OR 1: 0 AN EQUIVALENT LATERAL LOAD, 1 EQUIVALENT LATERAL SPRINGS"},
        {"the cap's passive resistance 1",
         base,
         {{ctl, cap_op2}, {cap, cap + "\n1 2"}},
         nullptr,
         "",
         "",
         ""},

        // The load cases: the envelope print option of the header, record 1's loading, record
        // 4's analysis option and axial part, record 5's print option and flags.
        {"the envelope print option of the cases below",
         base,
         {{"LOAD CASES\n1 0 0 0 0", "LOAD CASES\n1 0 -1 0 0"}},
         s3,
         "HEADER RECORD, ENVELOPE PRINT OPTION = -1",
         "1 0 -1 0 0",
         print},
        {"the envelope print option of the cases above",
         base,
         {{"LOAD CASES\n1 0 0 0 0", "LOAD CASES\n1 0 3 0 0"}},
         s3,
         "HEADER RECORD, ENVELOPE PRINT OPTION = 3",
         "1 0 3 0 0",
         print},
        {"a case's loading below",
         base,
         {{rec1, "0 0 0 -1 0 100 100"}},
         s3,
         "LOAD CASE 1, RECORD 1, LOADING = -1",
         "0 0 0 -1 0 100 100",
         loading},
        {"a case's loading above",
         base,
         {{rec1, "0 0 0 2 0 100 100"}},
         s3,
         "LOAD CASE 1, RECORD 1, LOADING = 2",
         "0 0 0 2 0 100 100",
         loading},
        {"a negative analysis option",
         base,
         {{rec4, "0 -1 0 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 4, ANALYSIS OPTION = -1",
         "0 -1 0 0 0 0 0 0",
         "EXPECTED 0 OR MORE: 0 ORDINARY, 1 TO 10 CAP STIFFNESS DEGREE OF FREEDOM BY DEGREE OF "
         "FREEDOM, 11 OR MORE TOWARD A TARGET DISPLACEMENT"},
        {"the axial part at the pile head below",
         base,
         {{rec4, "0 0 0 0 0 0 -1 0"}},
         s3,
         "LOAD CASE 1, RECORD 4, AXIAL PART AT THE PILE HEAD = -1",
         "0 0 0 0 0 0 -1 0",
         "EXPECTED 0 OR 1: 1 AS A CONCENTRATED LOAD AT THE PILE HEAD"},
        {"the axial part at the pile head above",
         base,
         {{rec4, "0 0 0 0 0 0 2 0"}},
         s3,
         "LOAD CASE 1, RECORD 4, AXIAL PART AT THE PILE HEAD = 2",
         "0 0 0 0 0 0 2 0",
         "EXPECTED 0 OR 1: 1 AS A CONCENTRATED LOAD AT THE PILE HEAD"},
        {"a case kind above",
         base,
         {{rec4, "0 0 0 0 0 0 0 2"}},
         s3,
         "LOAD CASE 1, LCKIND (CASE KIND) = 2",
         "0 0 0 0 0 0 0 2",
         "EXPECTED 0 OR 1: 0 LOADS, 1 SPECIFIED DISPLACEMENTS AND LOADS"},
        {"a case's print option below",
         base,
         {{rec5, "-1 1 1.0 0 0 0 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, PRINT OPTION = -1",
         "-1 1 1.0 0 0 0 0 0 0 0 0",
         print},
        {"a case's print option above",
         base,
         {{rec5, "3 1 1.0 0 0 0 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, PRINT OPTION = 3",
         "3 1 1.0 0 0 0 0 0 0 0 0",
         print},
        {"a case's absolute tolerances above",
         base,
         {{rec5, "0 1 1.0 2 0 0 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, ABSOLUTE TOLERANCES = 2",
         "0 1 1.0 2 0 0 0 0 0 0 0",
         "EXPECTED 0 OR 1: 1 THEY ALSO COUNT"},
        {"a case's axial variation below",
         base,
         {{rec5, "0 1 1.0 0 0 0 -1 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, AXIAL VARIATION = -1",
         "0 1 1.0 0 0 0 -1 0 0 0 0",
         "EXPECTED 0 OR 1: 1 THE AXIAL LOAD VARIES ALONG THE PILES"},
        {"a case's not-analysed flag above",
         base,
         {{rec5, "0 1 1.0 0 0 0 0 2 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, NOT ANALYSED = 2",
         "0 1 1.0 0 0 0 0 2 0 0 0",
         "EXPECTED 0 OR 1: 1 NOT ANALYSED"},
        {"a case's EI of the previous iteration above",
         base,
         {{rec5, "0 1 1.0 0 0 0 0 0 2 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 5, EI OF THE PREVIOUS ITERATION = 2",
         "0 1 1.0 0 0 0 0 0 2 0 0",
         "EXPECTED 0 OR 1: 1 USED"},
        {"a case not analysed", base, {{rec5, "0 1 1.0 0 0 0 0 1 0 0 0"}}, nullptr, "", "", ""},
        {"a negative distributed-load set",
         base,
         {{"0 -1000 0 0 0 0 0 0 0\n0", "0 -1000 0 0 0 0 0 0 0\n1\n0 0 0 0 0 -1 1.0 0 1.0"}},
         s3,
         "LOAD CASE 1, DISTRIBUTED-LOAD ENTRY 1, SET_Y = -1",
         "0 0 0 0 0 -1 1.0 0 1.0",
         "EXPECTED 0 OR MORE: 0 NONE, OR A SET OF SECTION 5"},
        {"a negative soil-movement set",
         base,
         {{"0\nLOAD COMBINATIONS", "1\n0 0 0 0 0 -1 1.0 0 1.0\nLOAD COMBINATIONS"}},
         s3,
         "LOAD CASE 1, SOIL-MOVEMENT ENTRY 1, SET_Y = -1",
         "0 0 0 0 0 -1 1.0 0 1.0",
         "EXPECTED 0 OR MORE: 0 NONE, OR A SET OF SECTION 6"},
        {"a negative distributed-load set along Z",
         "space-group",
         {{load, load_one + "\n0 0 0 0 0 0 1.0 -1 1.0"}},
         s3,
         "LOAD CASE 1, DISTRIBUTED-LOAD ENTRY 1, SET_Z = -1",
         "0 0 0 0 0 0 1.0 -1 1.0",
         "EXPECTED 0 OR MORE: 0 NONE, OR A SET OF SECTION 5"},
        {"a target degree of freedom of 2.5",
         target,
         {{mode_dof, "1.0\n0\n2.5\n0.0"}},
         s3,
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 4 (DEGREE OF FREEDOM) = 2.500000",
         "2.5",
         "EXPECTED A WHOLE NUMBER"},
        {"a fraction of an iteration",
         target,
         {{mode_dof, "1.0\n1\n2\n0.0"}, {iterations, "5.0\n1.5\n1\n0"}},
         s3,
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 12 (ITERATIONS) = 1.500000",
         "1.5",
         "EXPECTED A WHOLE NUMBER"},
        {"a whole number of iterations written as a real",
         target,
         {{mode_dof, "1.0\n1\n2.0\n0.0"}, {iterations, "5.0\n3.0\n1\n0"}},
         nullptr,
         "",
         "",
         ""},

        // The load combinations: the same print option and flags.
        {"the envelope print option of the combinations above",
         base,
         {{"LOAD COMBINATIONS\n1 0 0 0 0", "LOAD COMBINATIONS\n1 0 3 0 0"}},
         s4,
         "HEADER RECORD, ENVELOPE PRINT OPTION = 3",
         "1 0 3 0 0",
         print},
        {"a combination's loading above",
         base,
         {{comb1, "0 0 0 2 0 100 100\n1e-5 1e-5 1 0.01\nCOMB ONE"}},
         s4,
         "LOAD COMB. 1, RECORD 1, LOADING = 2",
         "0 0 0 2 0 100 100",
         loading},
        {"a combination's print option above",
         base,
         {{comb5, "3 1 0 0 0 0 0 0"}},
         s4,
         "LOAD COMB. 1, RECORD 5, PRINT OPTION = 3",
         "3 1 0 0 0 0 0 0",
         print},
        {"a combination's absolute tolerances below",
         base,
         {{comb5, "0 1 -1 0 0 0 0 0"}},
         s4,
         "LOAD COMB. 1, RECORD 5, ABSOLUTE TOLERANCES = -1",
         "0 1 -1 0 0 0 0 0",
         "EXPECTED 0 OR 1: 1 THEY ALSO COUNT"},
        {"a combination's axial variation above",
         base,
         {{comb5, "0 1 0 0 0 2 0 0"}},
         s4,
         "LOAD COMB. 1, RECORD 5, AXIAL VARIATION = 2",
         "0 1 0 0 0 2 0 0",
         "EXPECTED 0 OR 1: 1 THE AXIAL LOAD VARIES ALONG THE PILES"},
        {"a combination's not-analysed flag below",
         base,
         {{comb5, "0 1 0 0 0 0 -1 0"}},
         s4,
         "LOAD COMB. 1, RECORD 5, NOT ANALYSED = -1",
         "0 1 0 0 0 0 -1 0",
         "EXPECTED 0 OR 1: 1 NOT ANALYSED"},
        {"a combination's EI of the previous iteration above",
         base,
         {{comb5, "0 1 0 0 0 0 0 2"}},
         s4,
         "LOAD COMB. 1, RECORD 5, EI OF THE PREVIOUS ITERATION = 2",
         "0 1 0 0 0 0 0 2",
         "EXPECTED 0 OR 1: 1 USED"},

        // The pile table: the spacing of like piles; the sets a row names, each on the line on
        // which its value stands.
        {"a negative spacing of like piles",
         group,
         {{row2, "0.0 -3.0 1.0 1.0 1.0"}},
         s7,
         "PILE ROW 1, SPACING = -3.000000",
         "0.0 -3.0 1.0 1.0 1.0",
         "A SPACING CANNOT BE NEGATIVE"},
        {"a p-y set without input p-y curves",
         group,
         {{row, "2 2 1\n1 0 0 1"}},
         s7,
         "PILE ROW 1, P-Y CURVE SET = 1",
         "1 0 0 1",
         "NO SUCH P-Y CURVE SET: THE FILE HAS NO INPUT P-Y CURVES (IPYUSR = 0); EXPECTED 0, THE "
         "CURVES OF THE SOIL LAYERS"},
        {"a negative p-y set without input p-y curves",
         group,
         {{row, "2 2 1 -1 0 0 1"}},
         s7,
         "PILE ROW 1, P-Y CURVE SET = -1",
         "2 2 1 -1 0 0 1",
         "NO SUCH P-Y CURVE SET: THE FILE HAS NO INPUT P-Y CURVES (IPYUSR = 0); EXPECTED 0, THE "
         "CURVES OF THE SOIL LAYERS"},
        {"a p-y set the file lacks",
         sections,
         {{row_a, "2 1 1 2 1 0 1"}},
         s7,
         "PILE ROW 1, P-Y CURVE SET = 2",
         "2 1 1 2 1 0 1",
         "NO SUCH P-Y CURVE SET: THE FILE HAS 1"},
        {"a negative p-y set of the file",
         sections,
         {{row_a, "2 1 1 -1 1 0 1"}},
         nullptr,
         "",
         "",
         ""},
        {"a reduction-factor set without factors along depth",
         group,
         {{row, "2 2 1 0 0\n1 1"}},
         s7,
         "PILE ROW 1, REDUCTION-FACTOR SET = 1",
         "1 1",
         "NO SUCH REDUCTION-FACTOR SET: THE FILE HAS NO REDUCTION FACTORS ALONG DEPTH (IRFDEP = "
         "0); EXPECTED 0, NONE"},
        {"a negative reduction-factor set",
         sections,
         {{row_b, "3 2 1 0 0 -1 1"}},
         s7,
         "PILE ROW 2, REDUCTION-FACTOR SET = -1",
         "3 2 1 0 0 -1 1",
         "EXPECTED 0 (NONE) OR A SET OF SECTION 20"},
        {"a reduction-factor set the file lacks",
         sections,
         {{row_b, "3 2 1 0 0 2 1"}},
         s7,
         "PILE ROW 2, REDUCTION-FACTOR SET = 2",
         "3 2 1 0 0 2 1",
         "NO SUCH REDUCTION-FACTOR SET: THE FILE HAS 1"},

        // The pile properties: the pile type.
        {"a pile type below",
         group,
         {{prop, "100 60.0 0"}},
         s8,
         "PILE PROPERTY 1, TETYPE (PILE TYPE) = 0",
         "100 60.0 0",
         "EXPECTED 1 OR 2: 1 DRIVEN PILE, 2 DRILLED SHAFT"},
        {"a pile type above",
         group,
         {{prop, "100 60.0 3"}},
         s8,
         "PILE PROPERTY 1, TETYPE (PILE TYPE) = 3",
         "100 60.0 3",
         "EXPECTED 1 OR 2: 1 DRIVEN PILE, 2 DRILLED SHAFT"},
        {"a pile type on its own line",
         group,
         {{prop, "100 60.0\n5"}},
         s8,
         "PILE PROPERTY 1, TETYPE (PILE TYPE) = 5",
         "5",
         "EXPECTED 1 OR 2: 1 DRIVEN PILE, 2 DRILLED SHAFT"},

        // An elastic cross section: its kind, shape, specified moment capacity and taper.
        {"a section neither elastic nor nonlinear",
         group,
         {{shape, "1 1 1 2"}},
         s9,
         "CROSS SECTION 1, IXSNL (NONLINEAR) = 2",
         "1 1 1 2",
         "EXPECTED 0 OR 1: 0 ELASTIC, 1 NONLINEAR"},
        {"an elastic shape below",
         group,
         {{shape, "1 1 -1 0"}},
         s9,
         "CROSS SECTION 1, IXSHAP (SHAPE) = -1",
         "1 1 -1 0",
         "EXPECTED 0 TO 5: 0 GENERAL, 1 CIRCULAR PIPE, 2 RECTANGULAR PIPE, 3 I SECTION, 4 H "
         "SECTION, 5 ROLLED SECTION"},
        {"an elastic shape above",
         group,
         {{shape, "1 1 6 0"}},
         s9,
         "CROSS SECTION 1, IXSHAP (SHAPE) = 6",
         "1 1 6 0",
         "EXPECTED 0 TO 5: 0 GENERAL, 1 CIRCULAR PIPE, 2 RECTANGULAR PIPE, 3 I SECTION, 4 H "
         "SECTION, 5 ROLLED SECTION"},
        {"a general elastic shape", group, {{shape, "1 1 0 0"}}, nullptr, "", "", ""},
        {"a shape that a nonlinear section does not read",
         nonlinear,
         {{nl1, "2 2 9 1"}},
         nullptr,
         "",
         "",
         ""},
        {"a specified moment capacity above",
         group,
         {{props, "50.27 2 4.326E6 2.63E5 0"}},
         s9,
         "CROSS SECTION 1, IXSMN (SPECIFIED MOMENT CAPACITY) = 2",
         "50.27 2 4.326E6 2.63E5 0",
         "EXPECTED 0 OR 1: 1 ELASTIC WITH A SPECIFIED MOMENT CAPACITY"},
        {"a negative taper",
         group,
         {{props, "50.27 0 4.326E6 2.63E5 -1"}},
         s9,
         "CROSS SECTION 1, IXSTAP (TAPERED) = -1",
         "50.27 0 4.326E6 2.63E5 -1",
         "EXPECTED 0 OR MORE: 0 UNIFORM, 1 OR MORE TAPERED"},

        // A nonlinear cross section: its type, and each code where its type reads it.
        {"a nonlinear type below",
         nonlinear,
         {{nl4, "0 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 2, NLTYPE (NONLINEAR TYPE) = 0",
         "0 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "EXPECTED 1 TO 10: 1 TO 9 THE TYPES OF SECTION, 10 A USER MOMENT-CURVATURE SET"},
        {"a nonlinear type above",
         nonlinear,
         {{nl4, "11 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 2, NLTYPE (NONLINEAR TYPE) = 11",
         "11 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "EXPECTED 1 TO 10: 1 TO 9 THE TYPES OF SECTION, 10 A USER MOMENT-CURVATURE SET"},
        {"embedded steel below",
         nonlinear,
         {{nl5, "0.0 35000.0 0.0 0.0 200.0E6 355000.0 -1 0 0 0"}},
         s9,
         "CROSS SECTION 2, NLSTL (EMBEDDED STEEL) = -1",
         "0.0 35000.0 0.0 0.0 200.0E6 355000.0 -1 0 0 0",
         "EXPECTED 0 TO 3: 0 NONE, 1 PIPE, 2 I OR H SECTION, 3 ROLLED SECTION"},
        {"embedded steel above",
         nonlinear,
         {{nl5, "0.0 35000.0 0.0 0.0 200.0E6 355000.0 4 0 0 0"}},
         s9,
         "CROSS SECTION 2, NLSTL (EMBEDDED STEEL) = 4",
         "0.0 35000.0 0.0 0.0 200.0E6 355000.0 4 0 0 0",
         "EXPECTED 0 TO 3: 0 NONE, 1 PIPE, 2 I OR H SECTION, 3 ROLLED SECTION"},
        {"an embedded I or H section above",
         nonlinear,
         {{nl5, "0.0 35000.0 0.0 0.0 200.0E6 355000.0 2 2 0 0"}},
         s9,
         "CROSS SECTION 2, NLIORH (I OR H SECTION) = 2",
         "0.0 35000.0 0.0 0.0 200.0E6 355000.0 2 2 0 0",
         "EXPECTED 0 OR 1: 0 I SECTION, 1 H SECTION"},
        {"an I or H code without an embedded I or H section",
         nonlinear,
         {{nl5, "0.0 35000.0 0.0 0.0 200.0E6 355000.0 0 2 0 0"}},
         nullptr,
         "",
         "",
         ""},
        {"a reinforcement layout below",
         nonlinear,
         {{nl7, "0 -1 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1"}},
         s9,
         "CROSS SECTION 2, IRBLAY (REINFORCEMENT LAYOUT) = -1",
         "0 -1 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1",
         "EXPECTED 0, 1 OR 2: 0 CIRCULAR, 1 RECTANGULAR, 2 BAR BY BAR"},
        {"a reinforcement layout above",
         nonlinear,
         {{nl7, "0 3 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1"}},
         s9,
         "CROSS SECTION 2, IRBLAY (REINFORCEMENT LAYOUT) = 3",
         "0 3 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1",
         "EXPECTED 0, 1 OR 2: 0 CIRCULAR, 1 RECTANGULAR, 2 BAR BY BAR"},
        {"transverse reinforcement of a type-2 section above",
         nonlinear,
         {{nl4, type2}, {nl8, "2 0 0 10 2 2 113.0 12.0 150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, ITRTYP (TRANSVERSE REINFORCEMENT) = 2",
         "2 0 0 10 2 2 113.0 12.0 150.0 500000.0",
         "EXPECTED 0 OR 1: 0 SPIRAL, 1 HOOPS"},
        {"negative transverse bars of a type-2 section",
         nonlinear,
         {{nl4, type2}, {nl8, "1 0 0 -1 2 2 113.0 12.0 150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, NTRBAR (TRANSVERSE BARS) = -1",
         "1 0 0 -1 2 2 113.0 12.0 150.0 500000.0",
         "EXPECTED 0 OR MORE"},
        {"a type-2 section", nonlinear, {{nl4, type2}}, nullptr, "", "", ""},
        {"transverse reinforcement that a type-3 section does not read",
         nonlinear,
         {{nl8, "2 0 0 -1 -1 -1 113.0 12.0 150.0 500000.0"}},
         nullptr,
         "",
         "",
         ""},
        {"negative legs along Y of a type-1 section",
         nonlinear,
         {{nl4, type1}, {nl8, "1 0 0 10 -1 2 113.0 12.0 150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, NLEGY (LEGS ALONG Y) = -1",
         "1 0 0 10 -1 2 113.0 12.0 150.0 500000.0",
         "EXPECTED 0 OR MORE"},
        {"negative legs along Z of a type-1 section",
         nonlinear,
         {{nl4, type1}, {nl8, "1 0 0 10 2 -1 113.0 12.0 150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, NLEGZ (LEGS ALONG Z) = -1",
         "1 0 0 10 2 -1 113.0 12.0 150.0 500000.0",
         "EXPECTED 0 OR MORE"},
        {"a strand layout above",
         nonlinear,
         {{nl4, type4}, {nl10, "1 0 3 0 1 140.0 15.2 60.0 1860000.0 150.0"}},
         s9,
         "CROSS SECTION 2, ISTLAY (STRAND LAYOUT) = 3",
         "1 0 3 0 1 140.0 15.2 60.0 1860000.0 150.0",
         "EXPECTED 0, 1 OR 2: 0 CIRCULAR, 1 SQUARE, 2 STRAND BY STRAND"},
        {"a strand layout below",
         nonlinear,
         {{nl4, type4}, {nl10, "1 0 -1 0 1 140.0 15.2 60.0 1860000.0 150.0"}},
         s9,
         "CROSS SECTION 2, ISTLAY (STRAND LAYOUT) = -1",
         "1 0 -1 0 1 140.0 15.2 60.0 1860000.0 150.0",
         "EXPECTED 0, 1 OR 2: 0 CIRCULAR, 1 SQUARE, 2 STRAND BY STRAND"},
        {"a strand layout that a type-3 section does not read",
         nonlinear,
         {{nl10, "1 0 3 0 1 140.0 15.2 60.0 1860000.0 150.0"}},
         nullptr,
         "",
         "",
         ""},
        {"key points above",
         nonlinear,
         {{nl14, "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 2"}},
         s9,
         "CROSS SECTION 2, NLKEYP (KEY POINTS) = 2",
         "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 2",
         "EXPECTED 0 OR 1: 1 THE CURVES ARE USED THROUGH THEIR KEY POINTS"},
        {"key points below",
         nonlinear,
         {{nl14, "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 -1"}},
         s9,
         "CROSS SECTION 2, NLKEYP (KEY POINTS) = -1",
         "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 -1",
         "EXPECTED 0 OR 1: 1 THE CURVES ARE USED THROUGH THEIR KEY POINTS"},
        // Dimensions of the bars and strands.
        {"a negative transverse-bar area",
         nonlinear,
         {{nl8, "1 0 0 10 2 2 -113.0 12.0 150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, TRANSVERSE-BAR AREA = -113.0000",
         "1 0 0 10 2 2 -113.0 12.0 150.0 500000.0",
         "AN AREA CANNOT BE NEGATIVE"},
        {"a negative transverse-bar spacing",
         nonlinear,
         {{nl8, "1 0 0 10 2 2 113.0 12.0 -150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, TRANSVERSE-BAR SPACING = -150.0000",
         "1 0 0 10 2 2 113.0 12.0 -150.0 500000.0",
         "A SPACING CANNOT BE NEGATIVE"},
        {"a negative rebar cover",
         nonlinear,
         {{nl7, "0 2 0 0 2 491.0 25.0 -75.0 200.0E6 500000.0 1"}},
         s9,
         "CROSS SECTION 2, REBAR COVER = -75.00000",
         "0 2 0 0 2 491.0 25.0 -75.0 200.0E6 500000.0 1",
         "A COVER CANNOT BE NEGATIVE"},
        {"a negative area of one rebar",
         nonlinear,
         {{"1 491.0 300.0 0.0 25.0", "1 -491.0 300.0 0.0 25.0"}},
         s9,
         "CROSS SECTION 2, REBAR 1, AREA = -491.0000",
         "1 -491.0 300.0 0.0 25.0",
         "AN AREA CANNOT BE NEGATIVE"},
        {"a negative strand diameter",
         nonlinear,
         {{nl10, "1 0 2 0 1 140.0 -15.2 60.0 1860000.0 150.0"}},
         s9,
         "CROSS SECTION 2, STRAND DIAMETER = -15.20000",
         "1 0 2 0 1 140.0 -15.2 60.0 1860000.0 150.0",
         "A DIAMETER CANNOT BE NEGATIVE"},
        {"a negative diameter of one strand",
         nonlinear,
         {{"1 140.0 0.0 0.0 15.2", "1 140.0 0.0 0.0 -15.2"}},
         s9,
         "CROSS SECTION 2, STRAND 1, DIAMETER = -15.20000",
         "1 140.0 0.0 0.0 -15.2",
         "A DIAMETER CANNOT BE NEGATIVE"},
        {"a negative steel-section thickness",
         nonlinear,
         {{nl5, "-1.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0"}},
         s9,
         "CROSS SECTION 2, STEEL-SECTION THICKNESS = -1.000000",
         "-1.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0",
         "A THICKNESS CANNOT BE NEGATIVE"},

        // The soil layers: each code names a criterion.
        {"a soil code below",
         group,
         {{layer, "1 0\n0.0 15.0"}},
         s10,
         "SOIL LAYER 1, SOIL CODE = 0",
         "1 0",
         "EXPECTED 1 TO 14: EACH NAMES A SOIL CRITERION"},
        {"a soil code above",
         group,
         {{layer, "1 15\n0.0 15.0"}},
         s10,
         "SOIL LAYER 1, SOIL CODE = 15",
         "1 15",
         "EXPECTED 1 TO 14: EACH NAMES A SOIL CRITERION"},
        {"soil code 14", group, {{layer, "1 14\n0.0 15.0"}}, nullptr, "", "", ""},

        // The curve export: the flags that announce the lists of deflections.
        {"the export's deflections above",
         group,
         {{"20 0 0", "20 2 0"}},
         s22,
         "KYEXP (DEFLECTIONS OF THE EXPORTED CURVES) = 2",
         "20 2 0",
         "EXPECTED 0 OR 1: 0 THE DEFAULT DEFLECTIONS, 1 A LIST FOLLOWS"},
        {"the export's second list below",
         group,
         {{"20 0 0", "20 0 -1"}},
         s22,
         "KYEXP2 (SECOND LIST) = -1",
         "20 0 -1",
         "EXPECTED 0 OR 1: 1 A SECOND LIST FOLLOWS"},
    };
    cases.insert(cases.end(), table.begin(), table.end());
    run_cases(cases);
}

} // namespace
} // namespace pc
