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

using CodeInput = test::ReadInFixture;
using Case = test::EditedDeck;

// The plane-model control record of readin-plane-base with its value at (1-based) position
// `at` replaced.
std::string control(int at, const std::string& value) {
    std::string line;
    // Position 0 matches no k, so control(0, "") yields the record unchanged, and control(4, "1")
    // yields "1 2 1 1 0 ..." with the other 23 values as they were. A position above 24 would
    // change nothing either, and would leave a case with no bad value in it.
    for (int k = 1; k <= 24; ++k) {
        // These defaults have to repeat the control record of readin-plane-base exactly, because
        // the unchanged record is also the text that the edits look for. When that deck's record
        // changes, this line must change with it, or the cases built on ctl lose the text they
        // replace.
        const char* base = k == 1 ? "1" : k == 2 ? "2" : k == 3 ? "1" : "0";
        // The blank goes before each value but the first, so the record has neither a leading nor
        // a trailing blank. That matters because the result is used twice: as the replacement in
        // the deck and as the text of the line that the warning must name.
        line += (k == 1 ? "" : " ") + (k == at ? value : std::string(base));
    }
    return line;
}

// One table-driven test covers the whole deck. The uniform codes of the control record are turned
// into cases by a loop, the rest are written out in a table, and both go to expect_verdicts
// together at the end. Each case edits a deck that is otherwise accepted, so that the refusal can
// come from the edited value alone.
TEST_F(CodeInput, CodesFlagsAndSetNumbersOutsideTheirValuesAreRefused) {
    // These strings carry the section's number and heading as the warning prints them. They are
    // compared with the log, so they follow the wording of the program and not the headings inside
    // the example decks, some of which have a longer title such as "SOIL LAYERS (TABLE F): ...".
    const char* s1 = "1, CONTROL";
    const char* s2 = "2, PILE CAP";
    const char* s3 = "3, LOAD CASES";
    const char* s4 = "4, LOAD COMBINATIONS";
    const char* s5 = "5, SETS OF DISTRIBUTED LOAD";
    const char* s6 = "6, SETS OF SOIL MOVEMENT";
    const char* s7 = "7, PILE TABLE";
    const char* s8 = "8, PILE PROPERTIES";
    const char* s9 = "9, CROSS SECTIONS";
    const char* s10 = "10, SOIL LAYERS";
    const char* s20 = "20, REDUCTION FACTORS ALONG DEPTH";
    const char* s22 = "22, CURVE EXPORT";
    // This plane deck is the smallest starting point of the cases here: its cap has no dimensions
    // and its pile checks are left to other decks. Cases on pile rows, sections and layers start
    // from plane-group, those on space piles and slab decks from space-group, and those on
    // nonlinear sections from readin-nonlinear.
    const char* base = "readin-plane-base";
    // The unchanged record, used as the search text of every edit of this deck's control record.
    const std::string ctl = control(0, "");
    // The vector is filled in two steps, first with two cases for each entry of controls and then
    // with the table. It is not const for that reason, whereas the table is.
    std::vector<Case> cases;

    // The control record: each code just below and just above its values, on the one line.
    struct Control {
        // The 1-based position of the value in the 24-value record, handed to control() as it is.
        int at;
        // The name as the warning prints it in front of " = " and the value found. It serves as
        // the label of the case as well, so the two cases of one code share a label and are told
        // apart by their item text.
        const char* name;
        // The nearest value outside the list on the low side: 0 for a code that starts at 1, as
        // IUNITS does, and -1 for one that starts at 0. It is kept as text because it is pasted
        // into the record and into the expected item without any formatting.
        const char* below;
        // The nearest value outside on the high side: 4 for IUNITS (1 to 3), 5 for PYMODE (0 to
        // 4), and 2 for a flag. When a code gains a value, this entry has to move up by one, or
        // the case would expect a valid value to be refused.
        const char* above;
        // Either the complete sentence, which then starts with "EXPECTED", or just the meaning of
        // a 0-or-1 flag, to which the loop adds the common beginning.
        const char* expected;
    };
    // The beginning shared by the flags of the control record. It ends in a blank because the
    // meaning is appended directly after it.
    const char* flag = "EXPECTED 0 OR 1: ";
    // Positions 2, 3, 4, 11, 13, 16 and 24 have no entry. Four of them are taken up in the table
    // below instead: position 4 is refused there when the plane model is given a flexible cap, and
    // positions 11, 16 and 24 are shown to accept values such as 2 or 3.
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
        {14, "IAVDIA (DIAMETER OF THE SPACING RATIO)", "-1", "2",
         "0 THE TOP DIAMETER OF THE FIRST PILE, 1 THE MEAN DIAMETER OF EACH PAIR"},
        {15, "IBATTR (DEPTHS ALONG BATTER PILES)", "-1", "2", "1 ADJUSTED BY THE BATTER"},
        {17, "ILAYSM (LAYERS OF THE SAME SOIL CODE)", "-1", "2", "1 PLAIN DEPTH KEPT"},
        {18, "IGENLS (GENERATED PILE-HEAD CURVES)", "-1", "2", "1 FROM THE SOIL PROFILE"},
        {19, "IEXTLS (EXTENDED PILE-HEAD CURVES)", "-1", "2", "1 EXTENDED BEYOND THEIR ENDS"},
        {20, "IKIPS (FORCES IN KIPS)", "-1", "2", "1 KIPS"},
        {21, "IRFDEP (REDUCTION FACTORS ALONG DEPTH)", "-1", "2", "1 SECTION 20 IS PRESENT"},
        {22, "ISMOVE (SOIL MOVEMENT)", "-1", "2", "1 SECTION 21 IS PRESENT"},
        {23, "ICRVEX (CURVE EXPORT)", "-1", "2", "1 SECTION 22 IS PRESENT"},
    };
    // The 17 entries give 34 cases, one deck for each bad value. Two bad values in one deck would
    // not do, since a case expects one item on one line.
    for (const auto& c : controls) {
        // The start of the text decides which form the entry has. "1 KIPS" does not start with
        // "EXPECTED" and becomes "EXPECTED 0 OR 1: 1 KIPS", while the text of PYMODE, "EXPECTED 0
        // TO 4: ...", is taken as it stands. A meaning that itself began with "EXPECTED" would
        // therefore lose the common beginning.
        const std::string expected = std::string(c.expected).starts_with("EXPECTED")
                                         ? c.expected
                                         : flag + std::string(c.expected);
        // For IUNITS and the value 0, the deck's record becomes "0 2 1 0 ...", the item is "IUNITS
        // (UNIT SYSTEM) = 0", and the line to be named is that same edited record. Building the
        // record by the same call in both places keeps the edit and the expectation in step.
        for (const char* v : {c.below, c.above})
            cases.push_back({c.name,
                             base,
                             {{ctl, control(c.at, v)}},
                             s1,
                             std::string(c.name) + " = " + v,
                             control(c.at, v),
                             expected});
    }

    // Length, width, thickness and diameter come first and the flag is the sixth value. The same
    // run of zeros also occurs inside the longer control record and inside rec4, so this text
    // identifies the cap record only when it is taken as a whole line.
    const std::string cap = "0 0 0 0 0 0";
    // The space example's control record with ICAPFE (item 4) replaced, and its cap record.
    const std::string space_ctl = "2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    // control_fe("0") would reproduce space_ctl character for character. The cases that pass "1"
    // or "2" also add a record after the cap record, "0.0 0.0 5 5 3.0E7 0.2" in form, whose third
    // and fourth values are the element counts NCAPX and NCAPY. The two edits belong together: the
    // value 4 of the control record announces the record that follows the cap.
    const auto control_fe = [](const char* fe) {
        return "2 3 0 " + std::string(fe) + " 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    };
    // A square cap of 5 by 5 with a thickness of 1.5, so all three dimensions that the slab decks
    // need are present until a case sets one to 0. The case of the zero width breaks the record
    // after the length, so that the width is named on "0.0 1.5 0.0 0.0 0" and the record's
    // beginning on "5.0".
    const std::string space_cap = "5.0 5.0 1.5 0.0 0.0 0";
    // With 2 at position 3 the cap record is followed by one more record that starts with ICAPSP.
    // The cases that use this text therefore append "-1 2", "2 2" or "1 2" after the cap record;
    // with the deck's own value of 1 there is no such record.
    const std::string cap_op2 = control(3, "2");
    // The fourth value is the loading and the fifth the number of cycles. Static loading, 1, goes
    // with the 0 cycles found here, and for that reason the case of cyclic loading sets the fourth
    // value to 0 and leaves the cycles at 0, broken onto a second line as "0 100 100".
    const std::string rec1 = "0 0 0 1 0 100 100";
    // Record 4 of a load case: value 2 is the analysis option, 3 the cap stiffness table, 7 the
    // axial part at the pile head and 8 the case kind. The analysis option has no upper bound,
    // since 11 or more selects a target displacement, so just its low side is tried.
    const std::string rec4 = "0 0 0 0 0 0 0 0";
    // Record 5 of a load case: value 1 is the print option, 4 the absolute tolerances, 7 the axial
    // variation, 8 the not-analysed flag, 9 the EI of the previous iteration and 10 the
    // incremental points. The case that combines those points with an estimation breaks the record
    // after value 9, so that "1 0" is the line named.
    const std::string rec5 = "0 1 1.0 0 0 0 0 0 0 0 0";
    // The first line is identical to rec1, the record of the load case. The tolerances and the
    // title COMB ONE are included so that the edit reaches the record of the combination and not
    // that of the load case before it.
    const std::string comb1 = "0 0 0 1 0 100 100\n1e-5 1e-5 1 0.01\nCOMB ONE";
    // Record 5 of a combination is shorter than that of a load case: it lacks the third value,
    // 1.0. Its tolerances, axial variation, not-analysed flag and EI flag therefore stand at
    // positions 3, 6, 7 and 8, one lower than in rec5. Copying a position from one record to the
    // other would test the wrong value.
    const std::string comb5 = "0 1 0 0 0 0 0 0";
    // One text serves the envelope print option of both headers and the print option of record 5,
    // in the load cases and in the combinations, because the four fields take the same three
    // values.
    const std::string print = "EXPECTED 0, 1 OR 2: 0 AT THE CAP, 1 ALSO AT THE PILE HEADS, 2 ALSO "
                              "ALONG THE PILES";
    // Shared by record 1 of the load cases and of the combinations. Here 0 is a real choice,
    // cyclic, and not "off", which is why a 0 brings the further requirement of at least 1 cycle.
    const std::string loading = "EXPECTED 0 OR 1: 0 CYCLIC, 1 STATIC";
    // The plane example's first pile row, its record 2, its pile property and its cross section.
    const char* group = "plane-group";
    // Value 1 is the connection of the head, 2 the number of like piles, 4 the p-y set and 6 the
    // reduction-factor set. The same text stands for each of the deck's three rows, so a single
    // edit concerns row 1, and the refusals that use it expect PILE ROW 1.
    const std::string row = "2 2 1 0 0 0 1";
    // Value 1 is the rotational spring, 2 the spacing, 3 the p-multiplier and 5 the axial-load
    // factor. The spring counts with connection 3: -1 is refused when the edit also turns row into
    // "3 2 1 0 0 0 1", and is accepted when the connection stays 2.
    const std::string row2 = "0.0 3.0 1.0 1.0 1.0";
    // The second value is the pile's length and the third its type. The length of 60 equals the
    // depth at which the last section ends, so it cannot be shortened: the case with a length of
    // 30 is refused because the section still ends at 60.
    const std::string prop = "100 60.0 1";
    // The third value is the shape and the fourth chooses elastic, 0, or nonlinear, 1. The shape
    // is checked for an elastic section, so -1 and 6 are refused here, while a 9 in the nonlinear
    // section of nl1 is expected to pass.
    const std::string shape = "1 1 1 0";
    // Record 4 of the cross section runs over two lines: its last five values stand on the second.
    const std::string props_first =
        "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    // The second value is the specified moment capacity and the fifth the taper. Each refusal on
    // this line has to state two places, this line for the value and props_first for the beginning
    // of the record, which is why those cases carry props_first as an extra last entry.
    const std::string props = "50.27 0 4.326E6 2.63E5 0";
    // Two records in one search text: the layer's number and soil code, then its top and bottom.
    // "1 1" by itself says little about where it stands, so the depths are included to tie the
    // edit to layer 1.
    const std::string layer = "1 1\n0.0 15.0";
    // The space example's first pile, its records 1 and 2.
    const std::string pile3d = "2 2 1 0 1 0 1 0 1 1";
    // Values 1 and 2 are the springs about z-z and y-y, 3 and 5 the p-multipliers along Y and Z,
    // and 7 the axial-load factor. The springs follow the connection of their own axis: "3 2 ..."
    // in record 1 brings in the first spring and "2 3 ..." the second.
    const std::string pile3d2 = "0.0 0.0 1.0 1.0 1.0 1.0 1.0";
    // Every section of a plane model: its input p-y curves, reduction factors and curve export.
    const char* sections = "readin-plane-sections";
    // Value 4 names p-y set 1, the one set this deck has. A set of 2 is refused, but -1 is
    // accepted, because for input curves the sign carries a meaning and the set is found from the
    // value without its sign. In a deck without input curves -1 is refused like any other set.
    const std::string row_a = "2 1 1 1 1 0 1";
    // Value 6 names reduction-factor set 1. Unlike the p-y set, this number has no signed form, so
    // -1 is refused as well as 2, each with its own text: a negative value is outside the field's
    // meaning, and 2 is beyond the 1 set of the file.
    const std::string row_b = "3 2 1 0 0 1 1";
    // The space example: its first load case's concentrated load and distributed-load count.
    const std::string load = "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0";
    // Raising the count from 0 to 1 makes room for one entry, which the case adds on the next
    // line. In that entry value 6 is SET_Y and value 8 is SET_Z, so "0 0 0 0 0 0 1.0 -1 1.0" has a
    // negative set along Z alone.
    const std::string load_one = "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n1";
    // Space, SI: the type-3 shaft, records 4, 5, 7, 8, 10, 14.
    const char* nonlinear = "readin-nonlinear";
    // Laid out like shape, with a 1 as the fourth value, which makes the section nonlinear and
    // lets its third value go unread.
    const std::string nl1 = "2 2 0 1";
    // The first value is the nonlinear type. The unedited section is of type 3, so a case about a
    // code that another type reads has to replace this record too; without that second edit the
    // bad code would pass, as the cases of the unread codes show.
    const std::string nl4 = "3 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string nl5 = "0.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0";
    // Value 2 is the reinforcement layout and value 8 the cover. The deck has layout 2, bar by
    // bar, so it also lists its bars one at a time, and one of those lines serves the case of a
    // single bar with a negative area.
    const std::string nl7 = "0 2 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1";
    // Value 1 is the kind of transverse reinforcement, 4 the number of bars, 5 and 6 the legs
    // along Y and Z, 7 the area and 9 the spacing. The codes and counts depend on the type: kind
    // and bars are tried with type 2, legs with type 1, and type 3 ignores them. A negative area
    // or spacing is refused with type 3 as well.
    const std::string nl8 = "1 0 0 10 2 2 113.0 12.0 150.0 500000.0";
    // Value 3 is the strand layout and value 7 the strand diameter. The layout is checked with
    // type 4 and passed over with type 3, while a negative diameter is refused in the type-3
    // section too, so dimensions do not follow the rule of the codes.
    const std::string nl10 = "1 0 2 0 1 140.0 15.2 60.0 1860000.0 150.0";
    // Values 3 and 4 name the moment-curvature sets about z and about y, in that order, and value
    // 16 is the key-point flag. Both sets are 0 here, so the unedited record is itself the bad
    // line once the section becomes type 10.
    const std::string nl14 = "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1";
    // This differs from nl4 in the type alone, so a refusal in a case that uses it comes from the
    // record edited beside it. One case applies it by itself to show that the section is accepted
    // as type 2.
    const std::string type2 = "2 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // Besides the type, the dimensions move: 1000.0 stands in values 2 and 3 and no longer in
    // value 4. Changing just the first number of nl4 would leave those two values at 0.
    const std::string type1 = "1 1000.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string type4 = "4 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // A load case toward a target: its levels, then the mode, the degree of freedom ... the
    // iteration limit.
    const char* target = "target-estimation";
    // Four consecutive values of the foundation-stiffness list, numbers 2 to 5, each on its own
    // line; number 4, the 2, is the degree of freedom. Because a line holds one value, the line
    // that the warning names is simply the value, such as "2.5".
    const std::string mode_dof = "1.0\n0\n2\n0.0";
    // Values 11 to 14 of the same list: 12 is the number of iterations and 13 the axial-load
    // entry. The two cases that change the iterations also set the mode to 1. Whole numbers may be
    // written as reals, so 3.0 passes and 1.5 does not; for the axial loads 1, 0 and -1 pass, and
    // 0.75 and 1.5 do not.
    const std::string iterations = "5.0\n1\n1\n0";
    const char* s11 = "11, P-Y CURVES TO PRINT";
    const char* s15 = "15, USER LOAD-SETTLEMENT CURVES";
    // The plane example's control record, with IAXFAC (item 11) 1 and -1.
    const std::string control_group = "1 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    // IAXFAC counts as set whenever it is not 0, so the factor of 0.5 is tried with both 1 and -1.
    // A check written as "greater than 0" would pass the first of these cases and fail the second.
    const std::string control_group_axial = "1 2 0 0 0 0 0 0 0 0 1 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string control_group_negative = "1 2 0 0 0 0 0 0 0 0 -1 1 0 0 0 0 0 1 0 1 0 0 1 0";
    // With IAXFAC 0 the factors 0, 0.5 and 2 are each refused with this text, in the plane and in
    // the space model. A factor of 0 is therefore not read as "not given": 1 is the one neutral
    // value.
    const std::string axial_factor =
        "WITH IAXFAC 0 (CONTROL RECORD) THE FACTOR OF THE PILE'S AXIAL "
        "LOAD MUST BE 1: IAXFAC 1 MAKES IT COUNT";
    // The nonlinear cross section of readin-nonlinear as type 10, one user set, the control
    // record without nonlinear bending.
    const std::string type10 = "10 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // The heading together with its count. The count alone, "0", would not say which section is
    // meant.
    const std::string sets = "MOMENT-CURVATURE SETS (TABLE J)\n0";
    // One set with three points. The first number of the last two points stays at 3000.0 while the
    // second rises from 0.003 to 0.01, so the set ends in a plateau. With this set in the deck the
    // refusals of type 10 read "EXPECTED 1 TO 1", the range being formed from the number of sets.
    const std::string one_set =
        "MOMENT-CURVATURE SETS (TABLE J)\n1\n1 1\n0.0\n0 3\n0.0 0.0\n3000.0 0.003\n3000.0 0.01";
    // The two records differ at position 9, IMCSET. With 1 a type-10 section must name its sets;
    // with 0 the same section without sets is accepted. The first is the deck's own record and so
    // the search text, the second its replacement.
    const std::string nonlinear_ctl = "2 3 0 0 0 0 0 0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0";
    const std::string linear_ctl = "2 3 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0";
    // The beginning shared by the refusals of type 10. Its end depends on the file: "EXPECTED 1 TO
    // 1" when one set is present and "THE FILE HAS NONE" when the count is 0. The set about z is
    // the one named when both are missing.
    const std::string type10_needs = "WITH IMCSET 1 A SECTION OF TYPE 10 (USER DEFINED EI) FOLLOWS "
                                     "A MOMENT-CURVATURE SET OF SECTION 17: ";
    // The text names all three dimensions whichever is 0; the item and the line tell which one it
    // is. An ordinary cap may have dimensions of 0, as the cap of readin-plane-base has, so this
    // refusal depends on ICAPFE 2.
    const std::string slab_cap =
        "THE SLAB DECKS NEED A CAP OF NON-ZERO LENGTH, WIDTH AND THICKNESS";
    // Used twice with an area of 0, once with the record's ten values on one line and once with a
    // break after the first. The item is the same in both; what changes is the line named and
    // whether the beginning of the record is reported.
    const std::string area_refusal =
        "THE AREA MUST BE POSITIVE: THE STRESS ALONG THE PILE DIVIDES THE AXIAL FORCE BY IT";

    // The plane example's sand layer, its piles' tips at 60 ft, as an elastic subgrade of
    // maximum stress st and Es 100 pci, with e50 e (both records); the battered outer rows, with
    // their depths along the batter, reach 58.2 ft in it, the middle row 60 ft in a stiff clay.
    const std::string sand_layer = "2 4\n15.0 80.0\n2 10\n60.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 "
                                   "0.0\n62.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // The layer's second record is built apart from the layer because it is also the line that the
    // refusals name. A tip at 60 ft in a layer from 15 to 80 ft lies 20 ft from the bottom and 45
    // ft from the top, so the bottom record is the nearer one.
    const auto subgrade_bottom = [](const std::string& e, const std::string& st = "2000.0") {
        return "62.0 " + st + " 0.0 100.0 0.0 " + e + " 0.0 0.0 0.0 0.0";
    };
    // Value 2 of each record is the stress, 3 the friction angle, which is 0, and 6 is e50. The
    // stress is a parameter because it decides whether e50 matters: 2000.0 with e50 0 makes the
    // tip a clay without its e50 and is refused, while 0.0 with e50 0 is expected to pass.
    const auto subgrade = [&](const std::string& e, const std::string& st = "2000.0",
                              const std::string& bottom = "80.0") {
        // The two records begin with 60.0 and 62.0, so the top and bottom lines differ even though
        // their other values are equal. Were they the same, the text of the bottom record would no
        // longer point to one line.
        return "2 12\n15.0 " + bottom + "\n2 10\n60.0 " + st + " 0.0 100.0 0.0 " + e +
               " 0.0 0.0 0.0 0.0\n" + subgrade_bottom(e, st);
    };
    // One pair for each of the deck's three rows, which share the same text. The replacement
    // differs from the text looked for, so a row already changed is not a match for the next pair.
    // The fifth value becomes 1, the user load-settlement curve that user_curves adds.
    const std::vector<std::pair<std::string, std::string>> rows_user = {
        {row, "2 2 1 0 1 0 1"}, {row, "2 2 1 0 1 0 1"}, {row, "2 2 1 0 1 0 1"}};
    // Gives every row a user load-settlement curve, so no curve has to be generated at the tips.
    // The curve export is then the one remaining reason to need e50 there, and the flag switches
    // it: the exported deck is refused at row 1 and the other is accepted with the same subgrade.
    const auto user_curves = [&](bool exported) {
        // A copy, so that each call starts from the three row edits and appends its own.
        auto e = rows_user;
        // Position 6 is 1 in both records and announces the user load-settlement curves. They
        // differ at position 23, the curve export.
        e.push_back({control_group, exported ? "1 2 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0"
                                             : "1 2 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 0 0"});
        // The search text includes the line "2" that ends the section before, so the new section
        // goes in between that line and the moment-curvature heading, section 15 ahead of section
        // 17. The curve has three points, with loads and displacements that both rise through 0.
        e.push_back({"2\nMOMENT-CURVATURE SETS (TABLE J)",
                     "2\nUSER LOAD-SETTLEMENT CURVES\n1\n1 3\n-100000.0 -1.0\n0.0 0.0\n100000.0 "
                     "1.0\nMOMENT-CURVATURE SETS (TABLE J)"});
        // An e50 of 0 is the value that the export's check must catch, or leave alone when nothing
        // is exported.
        e.push_back({sand_layer, subgrade("0.0")});
        // The section must go when position 23 is 0, since flag and section have to agree. The
        // exported variant keeps both, as the deck has them.
        if (!exported) e.push_back({"CURVE EXPORT\n20 0 0", "END"});
        return e;
    };
    // Puts a boundary at 59 ft between the two possible depths of a tip. An outer row 60 ft long
    // with a slope of 14.036 degrees ends at 60 x cos(14.036) = 58.2 ft, in the subgrade without
    // e50; a depth of 60 ft lies in the layer below, which has e50 0.005. The result then shows
    // which depth was used.
    const auto battered = [&](bool along) {
        // Position 15 of the control record becomes 1, depths adjusted by the batter. The layer
        // count goes from 2 to 3 because the subgrade now ends at 59.0 and a third layer carries
        // on to 80.0, so the profile still reaches below the tips.
        std::vector<std::pair<std::string, std::string>> e = {
            {control_group, "1 2 0 0 0 0 0 0 0 0 0 1 0 0 1 0 0 1 0 1 0 0 1 0"},
            {"SOIL LAYERS (TABLE F): SOFT CLAY OVER MEDIUM DENSE SAND\n2",
             "SOIL LAYERS (TABLE F): SOFT CLAY OVER MEDIUM DENSE SAND\n3"},
            {sand_layer, subgrade("0.0", "2000.0", "59.0") +
                             "\n3 3\n59.0 80.0\n2 10\n120.0 2000.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0 "
                             "0.0\n120.0 2000.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0 0.0"}};
        // The seventh value of the load case's record 5 turns on the axial variation, and with it
        // the axial load along the piles needs its own tip curve. Without this edit the same
        // layers are expected to be accepted, although the curve export is still on.
        if (along) e.push_back({"1 1 1.0 0 0.0 0.0 0 0 0 0 0", "1 1 1.0 0 0.0 0.0 1 0 0 0 0"});
        return e;
    };

    // An entry holds its label, the deck, the edits, the section, the item, the text of the line
    // to be named and the reason. A null section with empty texts stands for a deck that must be
    // accepted. An eighth text is given when the record began on an earlier line than its value,
    // and holds that first line. An accepted neighbour beside a refused value shows where the
    // limit lies.
    const std::vector<Case> table = {
        // The control record: the plane model has a rigid cap; the codes defined by a sign or
        // by "not 0" take any value.
        {"a flexible cap in the plane model",
         base,
         {{ctl, control(4, "1")}},
         s1,
         "ICAPFE (FLEXIBLE CAP) = 1",
         control(4, "1"),
         "A FLEXIBLE CAP AND ITS SLAB DECKS BELONG TO THE SPACE MODEL (IANTYP 3): EXPECTED 0 OR "
         "BELOW IN THE PLANE MODEL"},
        {"IUNITS 3", base, {{ctl, control(1, "3")}}, nullptr, "", "", ""},
        {"IKIPS 1", base, {{ctl, control(20, "1")}}, nullptr, "", "", ""},
        {"PYMODE 2", base, {{ctl, control(8, "2")}}, nullptr, "", "", ""},
        {"IAXFAC 2", base, {{ctl, control(11, "2")}}, nullptr, "", "", ""},
        {"IAVDIA 1", base, {{ctl, control(14, "1")}}, nullptr, "", "", ""},
        {"ILAYEQ 2", base, {{ctl, control(16, "2")}}, nullptr, "", "", ""},
        {"ICRVBN 3", base, {{ctl, control(24, "3")}}, nullptr, "", "", ""},

        // The cap record: its dimensions, its flag; the passive resistance of a cap solution.
        {"a negative cap length",
         base,
         {{cap, "-1 0 0 0 0 0"}},
         s2,
         "CAP RECORD, CAPLEN (LENGTH) = -1",
         "-1 0 0 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap width",
         base,
         {{cap, "0 -1 0 0 0 0"}},
         s2,
         "CAP RECORD, CAPWID (WIDTH) = -1",
         "0 -1 0 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap thickness",
         base,
         {{cap, "0 0 -1 0 0 0"}},
         s2,
         "CAP RECORD, CAPTHK (THICKNESS) = -1",
         "0 0 -1 0 0 0",
         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE"},
        {"a negative cap diameter",
         base,
         {{cap, "0 0 0 -1 0 0"}},
         s2,
         "CAP RECORD, CAPDIA (DIAMETER) = -1",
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
        // The cap finite-element record: the slab decks of ICAPFE 2 mesh the cap with at least
        // one element each way; a flexible cap analysed from its slab deck does not use it.
        {"no slab element along the length",
         "space-group",
         {{space_ctl, control_fe("2")}, {space_cap, space_cap + "\n0.0 0.0 0 5 3.0E7 0.2"}},
         s2,
         "NCAPX (SLAB ELEMENTS ALONG THE LENGTH) = 0",
         "0.0 0.0 0 5 3.0E7 0.2",
         "EXPECTED 1 OR MORE: THE SLAB DECKS NEED AT LEAST 1 ELEMENT EACH WAY"},
        {"no slab element along the width",
         "space-group",
         {{space_ctl, control_fe("2")}, {space_cap, space_cap + "\n0.0 0.0 5 0 3.0E7 0.2"}},
         s2,
         "NCAPY (SLAB ELEMENTS ALONG THE WIDTH) = 0",
         "0.0 0.0 5 0 3.0E7 0.2",
         "EXPECTED 1 OR MORE: THE SLAB DECKS NEED AT LEAST 1 ELEMENT EACH WAY"},
        {"one slab element each way",
         "space-group",
         {{space_ctl, control_fe("2")}, {space_cap, space_cap + "\n0.0 0.0 1 1 3.0E7 0.2"}},
         nullptr,
         "",
         "",
         ""},
        {"no slab elements for a cap analysed from its slab deck",
         "space-group",
         {{space_ctl, control_fe("1")}, {space_cap, space_cap + "\n0.0 0.0 0 -1 3.0E7 0.2"}},
         nullptr,
         "",
         "",
         ""},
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
        {"the cap stiffness table below",
         base,
         {{rec4, "0 0 -1 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 4, CAP STIFFNESS TABLE = -1",
         "0 0 -1 0 0 0 0 0",
         "EXPECTED 0 OR 1: 1 THE TABLE IS PRODUCED AT THE END OF A DEGREE-OF-FREEDOM ESTIMATION"},
        {"the cap stiffness table above",
         base,
         {{rec4, "0 0 2 0 0 0 0 0"}},
         s3,
         "LOAD CASE 1, RECORD 4, CAP STIFFNESS TABLE = 2",
         "0 0 2 0 0 0 0 0",
         "EXPECTED 0 OR 1: 1 THE TABLE IS PRODUCED AT THE END OF A DEGREE-OF-FREEDOM ESTIMATION"},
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
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 4 (DEGREE OF FREEDOM) = 2.5",
         "2.5",
         "EXPECTED A WHOLE NUMBER"},
        {"a fraction of an iteration",
         target,
         {{mode_dof, "1.0\n1\n2\n0.0"}, {iterations, "5.0\n1.5\n1\n0"}},
         s3,
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 12 (ITERATIONS) = 1.5",
         "1.5",
         "EXPECTED A WHOLE NUMBER"},
        {"an axial-load entry above 1",
         target,
         {{iterations, "5.0\n1\n1.5\n0"}},
         s3,
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 13 (AXIAL LOADS) = 1.5",
         "1.5",
         "EXPECTED 1 (THE AXIAL LOADS IN THE PILES COUNT IN THE EQUIVALENT STIFFNESS) OR 0 OR "
         "BELOW (THEY DO NOT)"},
        {"an axial-load entry between 0 and 1",
         target,
         {{iterations, "5.0\n1\n0.75\n0"}},
         s3,
         "LOAD CASE 2, FOUNDATION-STIFFNESS VALUE 13 (AXIAL LOADS) = 0.75",
         "0.75",
         "EXPECTED 1 (THE AXIAL LOADS IN THE PILES COUNT IN THE EQUIVALENT STIFFNESS) OR 0 OR "
         "BELOW (THEY DO NOT)"},
        {"an axial-load entry of 0", target, {{iterations, "5.0\n1\n0\n0"}}, nullptr, "", "", ""},
        {"a negative axial-load entry",
         target,
         {{iterations, "5.0\n1\n-1\n0"}},
         nullptr,
         "",
         "",
         ""},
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

        // The sets of distributed load and of soil movement: a node takes a value between two
        // points of a set, so that a set of one point would give nothing.
        {"a distributed-load set of one point",
         group,
         {{"SETS OF DISTRIBUTED LOAD\n0",
           "SETS OF DISTRIBUTED LOAD\n2\n2\n0 5\n10 5\n1 POINT\n0 5"}},
         s5,
         "DIST. LOAD SET 2, NUMBER OF POINTS = 1",
         "1 POINT",
         "A SET OF ONE POINT CARRIES NO LOAD: EXPECTED 0 (AN EMPTY SET) OR 2 OR MORE POINTS"},
        {"an empty distributed-load set",
         group,
         {{"SETS OF DISTRIBUTED LOAD\n0", "SETS OF DISTRIBUTED LOAD\n2\n2\n0 5\n10 5\n0"}},
         nullptr,
         "",
         "",
         ""},
        {"a soil-movement set of one point",
         group,
         {{"SETS OF SOIL MOVEMENT\n0", "SETS OF SOIL MOVEMENT\n2\n2\n0 1\n10 0\n1 POINT\n0 1"}},
         s6,
         "SOIL MOVE. SET 2, NUMBER OF POINTS = 1",
         "1 POINT",
         "A SET OF ONE POINT MOVES NO SOIL: EXPECTED 0 (AN EMPTY SET) OR 2 OR MORE POINTS"},
        {"an empty soil-movement set",
         group,
         {{"SETS OF SOIL MOVEMENT\n0", "SETS OF SOIL MOVEMENT\n2\n2\n0 1\n10 0\n0"}},
         nullptr,
         "",
         "",
         ""},

        // The soil-movement profile of section 21 likewise.
        {"a soil-movement profile of one point",
         base,
         {{ctl, control(22, "1")},
          {"MOMENT-CURVATURE SETS", "MOMENT-CURVATURE SETS\n0\nSOIL MOVEMENT\n1 PROFILE POINT"}},
         "21, SOIL MOVEMENT",
         "NSMOV (POINTS) = 1",
         "1 PROFILE POINT",
         "A PROFILE OF ONE POINT MOVES NO SOIL: EXPECTED 0 OR 2 OR MORE POINTS"},
        {"a soil-movement profile of two points",
         base,
         {{ctl, control(22, "1")},
          {"MOMENT-CURVATURE SETS",
           "MOMENT-CURVATURE SETS\n0\nSOIL MOVEMENT\n2\n0.0 1.0 0.0\n10.0 0.0 0.0"}},
         nullptr,
         "",
         "",
         ""},

        // The pile table: a head's rotational spring where connection 3 uses it, the p-multipliers.
        {"a negative rotational spring of a restrained head",
         group,
         {{row + "\n" + row2, "3 2 1 0 0 0 1\n-1.0 3.0 1.0 1.0 1.0"}},
         s7,
         "PILE ROW 1, ROTATIONAL SPRING = -1",
         "-1.0 3.0 1.0 1.0 1.0",
         "A ROTATIONAL SPRING CANNOT BE NEGATIVE: 0 ACTS AS A PINNED HEAD"},
        {"a rotational spring of 0",
         group,
         {{row + "\n" + row2, "3 2 1 0 0 0 1\n0.0 3.0 1.0 1.0 1.0"}},
         nullptr,
         "",
         "",
         ""},
        {"a negative rotational spring that a fixed head does not use",
         group,
         {{row2, "-1.0 3.0 1.0 1.0 1.0"}},
         nullptr,
         "",
         "",
         ""},
        {"a negative rotational spring about z-z",
         "space-group",
         {{pile3d + "\n" + pile3d2, "3 2 1 0 1 0 1 0 1 1\n-1.0 0.0 1.0 1.0 1.0 1.0 1.0"}},
         s7,
         "PILE 1, ROTATIONAL SPRING Z-Z = -1",
         "-1.0 0.0 1.0 1.0 1.0 1.0 1.0",
         "A ROTATIONAL SPRING CANNOT BE NEGATIVE: 0 ACTS AS A PINNED HEAD"},
        {"a negative rotational spring about y-y",
         "space-group",
         {{pile3d + "\n" + pile3d2, "2 3 1 0 1 0 1 0 1 1\n0.0 -1.0 1.0 1.0 1.0 1.0 1.0"}},
         s7,
         "PILE 1, ROTATIONAL SPRING Y-Y = -1",
         "0.0 -1.0 1.0 1.0 1.0 1.0 1.0",
         "A ROTATIONAL SPRING CANNOT BE NEGATIVE: 0 ACTS AS A PINNED HEAD"},
        {"a negative p-multiplier",
         group,
         {{row2, "0.0 3.0 -0.1 1.0 1.0"}},
         s7,
         "PILE ROW 1, P-MULTIPLIER = -0.1",
         "0.0 3.0 -0.1 1.0 1.0",
         "A P-MULTIPLIER CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE"},
        {"a p-multiplier of 0", group, {{row2, "0.0 3.0 0.0 1.0 1.0"}}, nullptr, "", "", ""},
        {"a negative p-multiplier along Y",
         "space-group",
         {{pile3d2, "0.0 0.0 -0.1 1.0 1.0 1.0 1.0"}},
         s7,
         "PILE 1, P-MULTIPLIER ALONG Y = -0.1",
         "0.0 0.0 -0.1 1.0 1.0 1.0 1.0",
         "A P-MULTIPLIER CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE"},
        {"a negative p-multiplier along Z",
         "space-group",
         {{pile3d2, "0.0 0.0 1.0 1.0 -0.1 1.0 1.0"}},
         s7,
         "PILE 1, P-MULTIPLIER ALONG Z = -0.1",
         "0.0 0.0 1.0 1.0 -0.1 1.0 1.0",
         "A P-MULTIPLIER CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE"},
        {"p-multipliers of 0 in space",
         "space-group",
         {{pile3d2, "0.0 0.0 0.0 1.0 0.0 1.0 1.0"}},
         nullptr,
         "",
         "",
         ""},

        // The pile table: the spacing of like piles; the sets a row names, each on the line on
        // which its value stands.
        {"a negative spacing of like piles",
         group,
         {{row2, "0.0 -3.0 1.0 1.0 1.0"}},
         s7,
         "PILE ROW 1, SPACING = -3",
         "0.0 -3.0 1.0 1.0 1.0",
         "A SPACING CANNOT BE NEGATIVE"},
        {"a p-y set without input p-y curves",
         group,
         {{row, "2 2 1\n1 0 0 1"}},
         s7,
         "PILE ROW 1, P-Y CURVE SET = 1",
         "1 0 0 1",
         "NO SUCH P-Y CURVE SET: THE FILE HAS NO INPUT P-Y CURVES (IPYUSR = 0); EXPECTED 0, THE "
         "CURVES OF THE SOIL LAYERS",
         "2 2 1"},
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
         "0); EXPECTED 0, NONE",
         "2 2 1 0 0"},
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

        // The reduction factors along depth: a p-factor scales the soil's resistance.
        {"a negative p-factor along depth",
         sections,
         {{"1 2\n0 0.8 1", "1 2\n0 -0.1 1"}},
         s20,
         "FACTOR SET 1, POINT 1, P-FACTOR = -0.1",
         "0 -0.1 1",
         "A P-FACTOR CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE"},
        {"a p-factor of 0 along depth",
         sections,
         {{"1 2\n0 0.8 1", "1 2\n0 0 1"}},
         nullptr,
         "",
         "",
         ""},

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
         "EXPECTED 1 OR 2: 1 DRIVEN PILE, 2 DRILLED SHAFT",
         "100 60.0"},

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
         "EXPECTED 0 OR 1: 1 ELASTIC WITH A SPECIFIED MOMENT CAPACITY",
         props_first},
        {"a negative taper",
         group,
         {{props, "50.27 0 4.326E6 2.63E5 -1"}},
         s9,
         "CROSS SECTION 1, IXSTAP (TAPERED) = -1",
         "50.27 0 4.326E6 2.63E5 -1",
         "EXPECTED 0 OR MORE: 0 UNIFORM, 1 OR MORE TAPERED",
         props_first},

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
         "CROSS SECTION 2, TRANSVERSE-BAR AREA = -113",
         "1 0 0 10 2 2 -113.0 12.0 150.0 500000.0",
         "AN AREA CANNOT BE NEGATIVE"},
        {"a negative transverse-bar spacing",
         nonlinear,
         {{nl8, "1 0 0 10 2 2 113.0 12.0 -150.0 500000.0"}},
         s9,
         "CROSS SECTION 2, TRANSVERSE-BAR SPACING = -150",
         "1 0 0 10 2 2 113.0 12.0 -150.0 500000.0",
         "A SPACING CANNOT BE NEGATIVE"},
        {"a negative rebar cover",
         nonlinear,
         {{nl7, "0 2 0 0 2 491.0 25.0 -75.0 200.0E6 500000.0 1"}},
         s9,
         "CROSS SECTION 2, REBAR COVER = -75",
         "0 2 0 0 2 491.0 25.0 -75.0 200.0E6 500000.0 1",
         "A COVER CANNOT BE NEGATIVE"},
        {"a negative area of one rebar",
         nonlinear,
         {{"1 491.0 300.0 0.0 25.0", "1 -491.0 300.0 0.0 25.0"}},
         s9,
         "CROSS SECTION 2, REBAR 1, AREA = -491",
         "1 -491.0 300.0 0.0 25.0",
         "AN AREA CANNOT BE NEGATIVE"},
        {"a negative strand diameter",
         nonlinear,
         {{nl10, "1 0 2 0 1 140.0 -15.2 60.0 1860000.0 150.0"}},
         s9,
         "CROSS SECTION 2, STRAND DIAMETER = -15.2",
         "1 0 2 0 1 140.0 -15.2 60.0 1860000.0 150.0",
         "A DIAMETER CANNOT BE NEGATIVE"},
        {"a negative diameter of one strand",
         nonlinear,
         {{"1 140.0 0.0 0.0 15.2", "1 140.0 0.0 0.0 -15.2"}},
         s9,
         "CROSS SECTION 2, STRAND 1, DIAMETER = -15.2",
         "1 140.0 0.0 0.0 -15.2",
         "A DIAMETER CANNOT BE NEGATIVE"},
        {"a negative steel-section thickness",
         nonlinear,
         {{nl5, "-1.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0"}},
         s9,
         "CROSS SECTION 2, STEEL-SECTION THICKNESS = -1",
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

        // A driven pile's tip in clay, or in a strength without a friction angle, reads e50 and
        // a strength wherever the run builds its tip curve; a layer that has none there is
        // refused, naming the record nearer the tip, and only where this run builds the curve.
        {"an elastic subgrade given its stress and Es at a generated curve's tip",
         group,
         {{sand_layer, subgrade("0.0")}},
         s10,
         "SOIL LAYER 2, E50 (VALUE 6) AT THE TIP OF PILE ROW 2 = 0",
         subgrade_bottom("0.0"),
         "THE GENERATED LOAD-SETTLEMENT CURVE 1 TAKES THE TIP AS A CLAY (STRENGTH, NO FRICTION "
         "ANGLE): ITS CURVE NEEDS E50 ABOVE 0"},
        {"an elastic subgrade with e50 at a generated curve's tip",
         group,
         {{sand_layer, subgrade("0.005")}},
         nullptr,
         "",
         "",
         ""},
        {"an elastic subgrade without its stress at a generated curve's tip",
         group,
         {{sand_layer, subgrade("0.0", "0.0")}},
         nullptr,
         "",
         "",
         ""},
        {"an elastic subgrade at the tips of the exported curves", group, user_curves(true), s10,
         "SOIL LAYER 2, E50 (VALUE 6) AT THE TIP OF PILE ROW 1 = 0", subgrade_bottom("0.0"),
         "THE CURVE EXPORT (ICRVEX = 1) TAKES THE TIP AS A CLAY (STRENGTH, NO FRICTION ANGLE): "
         "ITS CURVE NEEDS E50 ABOVE 0"},
        {"an elastic subgrade at the tips of user curves, not exported", group, user_curves(false),
         nullptr, "", "", ""},
        {"an elastic subgrade at the battered rows' tips, the axial load along the piles", group,
         battered(true), s10, "SOIL LAYER 2, E50 (VALUE 6) AT THE TIP OF PILE ROW 1 = 0",
         subgrade_bottom("0.0"),
         "THE AXIAL LOAD ALONG THE PILE (IAXVAR = 1) TAKES THE TIP AS A CLAY (STRENGTH, NO "
         "FRICTION ANGLE): ITS CURVE NEEDS E50 ABOVE 0"},
        {"an elastic subgrade at the battered rows' tips, the axial load constant", group,
         battered(false), nullptr, "", "", ""},
        {"a soft clay without strength at the tip of a generated torque-rotation curve",
         "space-group",
         {{"80 20.0 2", "80 20.0 1"},
          {"2 2 1 0 0 0 0 0 1 1", "2 2 1 0 1 0 0 0 1 1"},
          {"2 2 1 0 0 0 1 0 1 1", "2 2 1 0 1 0 1 0 1 1"},
          {"2 2 1 0 0 0 0 0 1 1", "2 2 1 0 1 0 0 0 1 1"},
          {"2 4\n4.0 30.0", "2 1\n4.0 30.0"}},
         s10,
         "SOIL LAYER 2, COHESION (VALUE 2) AT THE TIP OF PILE 1 = 0",
         "10.5 0.0 36.0 34000.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "THE GENERATED TORQUE-ROTATION CURVE 1 TAKES THE TIP AS A CLAY: ITS CURVE NEEDS A "
         "STRENGTH ABOVE 0"},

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

        // The factor of a pile's axial load counts with IAXFAC not 0 alone, where the echo shows
        // it: with IAXFAC 0 any other factor than 1 is refused, in both models.
        {"an axial-load factor with IAXFAC 0",
         group,
         {{row2, "0.0 3.0 1.0 1.0 0.5"}},
         s7,
         "PILE ROW 1, AXIAL-LOAD FACTOR = 0.5",
         "0.0 3.0 1.0 1.0 0.5",
         axial_factor},
        {"an axial-load factor of 0 with IAXFAC 0",
         group,
         {{row2, "0.0 3.0 1.0 1.0 0.0"}},
         s7,
         "PILE ROW 1, AXIAL-LOAD FACTOR = 0",
         "0.0 3.0 1.0 1.0 0.0",
         axial_factor},
        {"an axial-load factor with IAXFAC 1",
         group,
         {{control_group, control_group_axial}, {row2, "0.0 3.0 1.0 1.0 0.5"}},
         nullptr,
         "",
         "",
         ""},
        {"an axial-load factor with IAXFAC -1",
         group,
         {{control_group, control_group_negative}, {row2, "0.0 3.0 1.0 1.0 0.5"}},
         nullptr,
         "",
         "",
         ""},
        {"an axial-load factor of a space pile with IAXFAC 0",
         "space-group",
         {{pile3d2, "0.0 0.0 1.0 1.0 1.0 1.0 2.0"}},
         s7,
         "PILE 1, AXIAL-LOAD FACTOR = 2",
         "0.0 0.0 1.0 1.0 1.0 1.0 2.0",
         axial_factor},

        // A cross section of type 10 follows the moment-curvature sets it names: with IMCSET 1
        // it needs one about z, and one about y in the space model; with IMCSET 0 no section
        // follows a set and it is elastic, as every nonlinear section is.
        {"a type-10 section without its set about z",
         nonlinear,
         {{nl4, type10},
          {nl14, "0 0 0 1 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1"},
          {sets, one_set}},
         s9,
         "CROSS SECTION 2, MCSETZ (SET ABOUT Z) = 0",
         "0 0 0 1 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1",
         type10_needs + "EXPECTED 1 TO 1"},
        {"a type-10 section without its set about y",
         nonlinear,
         {{nl4, type10},
          {nl14, "0 0 1 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1"},
          {sets, one_set}},
         s9,
         "CROSS SECTION 2, MCSETY (SET ABOUT Y) = 0",
         "0 0 1 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1",
         type10_needs + "EXPECTED 1 TO 1"},
        {"a type-10 section in a file without sets",
         nonlinear,
         {{nl4, type10}},
         s9,
         "CROSS SECTION 2, MCSETZ (SET ABOUT Z) = 0",
         nl14,
         type10_needs + "THE FILE HAS NONE"},
        {"a type-10 section with its sets",
         nonlinear,
         {{nl4, type10},
          {nl14, "0 0 1 1 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1"},
          {sets, one_set}},
         nullptr,
         "",
         "",
         ""},
        {"a type-10 section without sets and without nonlinear bending",
         nonlinear,
         {{nonlinear_ctl, linear_ctl}, {nl4, type10}},
         nullptr,
         "",
         "",
         ""},

        // Records over several lines: each refusal names the line of its value and, when its
        // record began on an earlier line, that line too.
        {"a code on the second line of the control record",
         base,
         {{ctl, "1 2 1 0\n2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}},
         s1,
         "IPYUSR (INPUT P-Y CURVES) = 2",
         "2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
         "EXPECTED 0 OR 1: 1 SECTION 12 IS PRESENT",
         "1 2 1 0"},
        {"a cap length of 0 for the slab decks",
         "space-group",
         {{space_ctl, control_fe("2")},
          {space_cap, "0.0 5.0 1.5 0.0 0.0 0\n0.0 0.0 4 4 3.0E7 0.2"}},
         s2,
         "CAP RECORD, CAPLEN (LENGTH) = 0",
         "0.0 5.0 1.5 0.0 0.0 0",
         slab_cap},
        {"a cap width of 0 for the slab decks on the second line of the cap record",
         "space-group",
         {{space_ctl, control_fe("2")},
          {space_cap, "5.0\n0.0 1.5 0.0 0.0 0\n0.0 0.0 4 4 3.0E7 0.2"}},
         s2,
         "CAP RECORD, CAPWID (WIDTH) = 0",
         "0.0 1.5 0.0 0.0 0",
         slab_cap,
         "5.0"},
        {"cyclic loading without cycles on the second line of record 1",
         base,
         {{rec1, "0 0 0 0\n0 100 100"}},
         s3,
         "LOAD CASE 1, RECORD 1, NUMBER OF CYCLES = 0",
         "0 100 100",
         "CYCLIC LOADING NEEDS AT LEAST 1 CYCLE",
         "0 0 0 0"},
        {"a smallest increment on the second line of record 2",
         base,
         {{"1e-5 1e-5 1 0.01\nCASE ONE", "1e-5 1e-5\n1 1e-7\nCASE ONE"}},
         s3,
         "LOAD CASE 1, RECORD 2, SMALLEST LOAD-INCREMENT FACTOR = 1E-07",
         "1 1e-7",
         "THE SMALLEST LOAD-INCREMENT FACTOR MUST BE AT LEAST 1E-6",
         "1e-5 1e-5"},
        {"incremental points of an estimation on the second line of record 5",
         base,
         {{rec4, "0 1 0 0 0 0 0 0"}, {rec5, "0 1 1.0 0 0 0 0 0 0\n1 0"}},
         s3,
         "LOAD CASE 1, LCANOP = 1, LCINCR = 1",
         "1 0",
         "A STIFFNESS ESTIMATION CANNOT BE COMBINED WITH INCREMENTAL POINTS",
         "0 1 1.0 0 0 0 0 0 0"},
        {"a shear reduction factor of 0 on the second line of record 4",
         base,
         {{"COMB ONE\n1 1 1", "COMB ONE\n1.0\n0 1"}},
         s4,
         "LOAD COMB. 1, RECORD 4, SHEAR REDUCTION FACTOR = 0",
         "0 1",
         "A REDUCTION FACTOR MUST BE GREATER THAN 0: THE DEMAND/CAPACITY RATIOS DIVIDE BY IT",
         "1.0"},
        {"a member's load case on the first line of its record",
         base,
         {{"1 1.5", "7\n1.5"}},
         s4,
         "LOAD COMB. 1, MEMBER 1, LOAD CASE = 7",
         "7",
         "NO SUCH LOAD CASE: THE FILE HAS 1"},
        {"an axial-load factor on the second line of record 2",
         group,
         {{row2, "0.0 3.0 1.0 1.0\n0.5"}},
         s7,
         "PILE ROW 1, AXIAL-LOAD FACTOR = 0.5",
         "0.5",
         axial_factor,
         "0.0 3.0 1.0 1.0"},
        {"a slope on the second line of record 3",
         group,
         {{"0.0 -4.5 -14.036 0.0", "0.0 -4.5\n90.0 0.0"}},
         s7,
         "PILE ROW 1, SLOPE = 90",
         "90.0 0.0",
         "A PILE MUST BE BATTERED LESS THAN 90 DEGREES FROM THE VERTICAL",
         "0.0 -4.5"},
        {"a pile head far below the soil, named on the line of its X",
         "space-group",
         {{"0.0 1.5 -1.5 0.0 90.0 0.0 0.0", "3000.0 1.5 -1.5 0.0 90.0 0.0 0.0"}},
         s7,
         "PILE 2, HEAD X = 3000",
         "3000.0 1.5 -1.5 0.0 90.0 0.0 0.0",
         "THE HEAD LIES MORE THAN 10000 VERTICAL SEGMENTS OF THE PILE BELOW THE TOP OF THE SOIL"},
        {"a section's bottom on the second line of its record",
         group,
         {{"0.0 60.0 1", "0.0\n0.0 1"}},
         s8,
         "PILE PROPERTY 1, SECTION 1, FROM 0 TO 0",
         "0.0 1",
         "A SECTION MUST END BELOW ITS TOP",
         "0.0"},
        {"a pile length on the second line of record 2 shorter than its section",
         group,
         {{prop, "100\n30.0 1"}},
         s8,
         "PILE PROPERTY 1, TELEN (LENGTH) = 30",
         "30.0 1",
         "THE PILE IS SHORTER THAN ITS LAST SECTION, WHICH ENDS AT 60",
         "100"},
        {"an area of 0 on the first line of record 4",
         group,
         {{props_first, "11.2E6 0.0 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}},
         s9,
         "CROSS SECTION 1, AREA AT THE TOP = 0",
         "11.2E6 0.0 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
         area_refusal},
        {"an area of 0 on the second line of record 4",
         group,
         {{props_first, "11.2E6\n0.0 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}},
         s9,
         "CROSS SECTION 1, AREA AT THE TOP = 0",
         "0.0 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
         area_refusal,
         "11.2E6"},
        {"a second moment of 0 without a diameter, on the second line of record 4",
         group,
         {{"16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0", "0.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {props_first, "11.2E6 24.35\n0.0 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}},
         s9,
         "CROSS SECTION 1, MOMENT OF INERTIA ABOUT Z AT THE TOP = 0",
         "0.0 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
         "AN ELASTIC SECTION NEEDS A MOMENT OF INERTIA OR A WIDTH: THE STRESS ALONG THE PILE "
         "DIVIDES THE MOMENT BY IT",
         "11.2E6 24.35"},
        {"a torsional rigidity of 0 on the first line of record 4",
         "space-group",
         {{"12.5E6 636173.0 3.2206E10 3.2206E10 0.0 8.0515E5 1500.0 900.0 30.0E6 0.0",
           "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 0.0 1500.0 900.0 30.0E6 0.0"}},
         s9,
         "CROSS SECTION 1, TORSIONAL RIGIDITY GJ AT THE TOP = 0",
         "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 0.0 1500.0 900.0 30.0E6 0.0",
         "PILE 1 HAS A GENERATED TORQUE-ROTATION CURVE, WHICH NEEDS GJ ABOVE 0"},
        {"a layer's bottom on the second line of its record",
         group,
         {{layer, "1 1\n0.0\n-5.0"}},
         s10,
         "SOIL LAYER 1, BOTTOM",
         "-5.0",
         "THE BOTTOM OF A LAYER MUST BE BELOW ITS TOP",
         "0.0"},
        {"a printed curve's pile on the first line of its record",
         group,
         {{"2 5.0", "9\n5.0"}},
         s11,
         "P-Y CURVE TO PRINT 1, PILE = 9",
         "9",
         "NO SUCH PILE: THE PILE TABLE HAS 3"},
        {"a displacement on the second line of its point",
         sections,
         {{"100000 0.5", "100000\n-0.5"}},
         s15,
         "USER CURVE 1, POINT 2, DISPLACEMENT = -0.5",
         "-0.5",
         "THE DISPLACEMENTS OF A CURVE MUST INCREASE: THIS ONE IS BELOW THE POINT BEFORE, "
         "0",
         "100000"},
        {"a y-factor on the second line of its point",
         sections,
         {{"0 0.8 1", "0 0.8\n-1"}},
         s20,
         "FACTOR SET 1, POINT 1, Y-FACTOR = -1",
         "-1",
         "A Y-FACTOR MUST BE GREATER THAN 0",
         "0 0.8"},
    };
    // The table follows the generated cases, so both groups are judged by the same call and a
    // failure in one does not depend on how its case was made.
    cases.insert(cases.end(), table.begin(), table.end());
    // This is where the decks are read; up to here the test has just built text.
    expect_verdicts(cases);
}

// The slab decks of ICAPFE 2 number the nodes of their mesh in fields of eight digits: a mesh
// whose nodes would not fit them is refused as a count beyond its capacity, the largest that
// fits is taken, whatever the two counts (each is bounded before the node count is formed, which
// for counts near the integer range would not fit 64 bits). Read only: the decks themselves are
// written later, by the cap solution.
TEST_F(CodeInput, ASlabDeckMeshBeyondItsEightDigitNodeNumbersIsRefused) {
    // This and the next record differ at position 4, ICAPFE, which goes from 0 to 2.
    const std::string space_ctl = "2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    const std::string fe_ctl = "2 3 0 2 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    const std::string space_cap = "5.0 5.0 1.5 0.0 0.0 0";
    // a x b elements have 3ab + 2a + 2b + 1 nodes: 5772 x 5772 give 99,971,041, 5773 x 5773 give
    // 100,005,680; a x 1 and 1 x a give 5a + 3: 19,999,999 give 99,999,998, 20,000,000 give
    // 100,000,003. A count above 99,999,999 alone gives more nodes than that.
    const std::string more = "THE SLAB DECKS NUMBER THEIR NODES IN 8 DIGITS: THESE ELEMENTS GIVE ";
    // Pairs of neighbours around the limit, for a square mesh and for a strip in each direction,
    // followed by counts that are far beyond it. The strips are tried both ways because the two
    // counts are bounded separately, and a check on one of them alone would pass half of the
    // cases.
    const struct {
        // The two counts as they stand in the record, with exactly one blank between them: the
        // text is pasted into the record and split again at that blank for the expected item.
        const char* mesh;
        // 0 for a mesh that is taken, otherwise the status of a capacity, which is distinct from
        // that of a code outside its values.
        int status;
        // The number of nodes is printed when each count is itself within 99,999,999, as for
        // 100000 x 100000 with 30,000,400,001 nodes. Otherwise the text says "MORE THAN": for
        // 1,800,000,000 squared the term 3ab is 9.72E18, above the signed 64-bit limit of about
        // 9.22E18, so there is no number to print.
        std::string problem;
    } cases[] = {
        {"5772 5772", 0, ""},
        {"5773 5773", kStatusInputCapacity, more + "100005680 NODES, AT MOST 99999999"},
        {"19999999 1", 0, ""},
        {"20000000 1", kStatusInputCapacity, more + "100000003 NODES, AT MOST 99999999"},
        {"1 19999999", 0, ""},
        {"1 20000000", kStatusInputCapacity, more + "100000003 NODES, AT MOST 99999999"},
        {"100000 100000", kStatusInputCapacity, more + "30000400001 NODES, AT MOST 99999999"},
        {"2147483647 1", kStatusInputCapacity, more + "MORE THAN 99999999 NODES"},
        {"1 2147483647", kStatusInputCapacity, more + "MORE THAN 99999999 NODES"},
        {"1800000000 1800000000", kStatusInputCapacity, more + "MORE THAN 99999999 NODES"},
        {"2147483647 2147483647", kStatusInputCapacity, more + "MORE THAN 99999999 NODES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh);
        // The counts are values 3 and 4 of the record. It is kept in a variable because it is both
        // inserted after the cap record and looked up again to find the line that the warning must
        // name.
        const std::string record = "0.0 0.0 " + std::string(c.mesh) + " 3.0E7 0.2";
        std::string deck;
        const int status = read_edited(
            "space-group", {{space_ctl, fe_ctl}, {space_cap, space_cap + "\n" + record}}, deck);
        // A wrong status is reported without leaving the loop, so the other meshes are still
        // tried.
        EXPECT_EQ(status, c.status);
        // An accepted mesh has no warning to compare, so its case ends with the status.
        if (c.status == 0) continue;
        const auto l = log();
        const std::string mesh(c.mesh);
        // "5773 5773" becomes "NCAPX = 5773, NCAPY = 5773". Both counts are named even when one is
        // harmless, since the number of nodes depends on the two together.
        const std::string item = "NCAPX = " + mesh.substr(0, mesh.find(' ')) +
                                 ", NCAPY = " + mesh.substr(mesh.find(' ') + 1);
        // The line is looked up in the edited deck and not in the original one, because the added
        // record moves the lines after it.
        test::expect_input_warning(l, "input.dat", test::line_number(deck, record), "2, PILE CAP",
                                   item);
        // Calling back() on an empty log would be undefined, so this check has to be an ASSERT. It
        // ends the whole test, and the meshes after a failing one are then not tried.
        ASSERT_GE(l.size(), 1u);
        // The reason stands last in the log, after an indent of five blanks. The record here is on
        // one line, so nothing follows the reason; a record over several lines ends with a
        // different line, as the next test expects.
        EXPECT_EQ(l.back(), "     " + c.problem);
    }
}

// A count beyond its capacity on a record over several lines names the line of the value that
// makes it too large, and the line where its record began.
TEST_F(CodeInput, ACountBeyondItsCapacityNamesItsValuesLine) {
    // ICAPFE is 2 here for the two mesh cases; the case of the pile table starts from the plane
    // deck and does not use this record.
    const std::string fe_ctl = "2 3 0 2 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    // The three cases place the offending value differently: the second of two counts, the first
    // of two counts, and a total that a row pushes over its limit. In each, the line named must be
    // that of the value and not the line where the record starts or where reading stopped.
    const struct {
        const char* what;
        const char* deck;
        // The edit of the pile table includes the row's second and third records, since "0.0 0.0
        // 0.0 0.0" is what sets the upright row 2 apart from the battered row 1. Its 2 like piles
        // become 2499, and with the 2 of row 1 the total is 2501.
        std::vector<std::pair<std::string, std::string>> edits;
        const char* section;
        std::string item;
        // For 1 x 20000000 this is the line of the second count, which brings the mesh to
        // 100,000,003 nodes. For 2147483647 x 1 it is the line of the first, which is too large
        // whatever follows, even though the second count stands on a later line.
        std::string value_line;
        // The first line of the broken record. In the pile table it is "  2" with two leading
        // blanks, which set it apart from other lines of that deck that hold just a 2; the blanks
        // do not alter the value read.
        std::string record_line;
    } cases[] = {
        {"a mesh whose second count stands on its own line",
         "space-group",
         {{"2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0", fe_ctl},
          {"5.0 5.0 1.5 0.0 0.0 0", "5.0 5.0 1.5 0.0 0.0 0\n0.0 0.0 1\n20000000 3.0E7 0.2"}},
         "2, PILE CAP",
         "NCAPX = 1, NCAPY = 20000000",
         "20000000 3.0E7 0.2",
         "0.0 0.0 1"},
        {"a mesh whose first count alone is too large, on its record's second line",
         "space-group",
         {{"2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0", fe_ctl},
          {"5.0 5.0 1.5 0.0 0.0 0", "5.0 5.0 1.5 0.0 0.0 0\n0.0 0.0\n2147483647\n1 3.0E7 0.2"}},
         "2, PILE CAP",
         "NCAPX = 2147483647, NCAPY = 1",
         "2147483647",
         "0.0 0.0"},
        {"like piles beyond the table on the second line of a row's record 1",
         "plane-group",
         {{"2 2 1 0 0 0 1\n0.0 3.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0",
           "  2\n2499 1 0 0 0 1\n0.0 3.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0"}},
         "7, PILE TABLE",
         "TOTAL OF LIKE PILES OF ROWS 1 TO 2 = 2501",
         "2499 1 0 0 0 1",
         "  2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck;
        // The status is the same for the mesh and for the pile table, so one comparison serves the
        // three cases. The call also fills deck, which the two line lookups below depend on.
        EXPECT_EQ(read_edited(c.deck, c.edits, deck), kStatusInputCapacity);
        const auto l = log();
        // Checks the file, the line of the value, the section and the item. The reason itself is
        // not compared here, since the previous test covers its wording for the mesh.
        test::expect_input_warning(l, "input.dat", test::line_number(deck, c.value_line), c.section,
                                   c.item);
        // As above, this protects the access to the last entry and ends the test if the log is
        // empty.
        ASSERT_GE(l.size(), 1u);
        // For a broken record the beginning of the record is the last thing logged, after the
        // reason. Its line is lower than that of the value, by one in the mesh with the second
        // count apart and in the pile row, and by one in the mesh whose first count stands apart.
        EXPECT_EQ(l.back(), "     THIS RECORD BEGINS AT LINE " +
                                std::to_string(test::line_number(deck, c.record_line)));
    }
}

} // namespace
} // namespace pc
