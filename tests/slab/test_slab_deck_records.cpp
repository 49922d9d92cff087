// The records of the slab deck held to its counts and its blocks' layouts: a record of another
// block read as one of this block, a record short of a value, a line after the last block, more
// load steps than an analysis takes, labels wider than the reports print them, values whose
// bytes a terminal would act on, and records over several lines. Each edit of a deck ends the
// slab analysis with its code and a warning naming the line of the value, the block, the item
// and the fault, and the line where the record began when that is an earlier one.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "tests/golden.hpp"
#include "tests/slab/slab_run.hpp"

namespace pc {
namespace {

// Two 4-node elements: title, controls (2, 3), elements (4, 5), nodes (6 to 11), restraints (12
// to 14), the material (15), a nodal load (16), a distributed load (17), an edge load (18).
const char* kTwo = "slab-two-elements";
// The example's flexible cap, four piles: elements (4 to 28), nodes (29 to 64), the material
// (65), a concentrated load (66), the pile points (67 to 70).
const char* kCap = "flexible-cap";
// 9-node elements: the material (421), then 64 distributed loads (422 to 485).
const char* kNine = "slab-plate-ss-9";

std::string deck_text(const std::string& deck) {
    if (deck == kCap) return test::read_file(std::string(PILECAP_EXAMPLES) + "/flexible-cap.slab");
    return test::read_file(test::data_case(deck) / "deck.dat");
}

// An edit of a deck: its 1-based line replaced by text (which may hold several lines), or text
// put after it.
struct Edit {
    int line;
    std::string text;
    bool after = false;
};
struct Case {
    const char* name;
    const char* deck;
    std::vector<Edit> edits;
    int code;
    std::vector<std::string> says; // the warning's lines after FILE
};

std::string edited(const Case& c) {
    auto lines = test::lines_of(deck_text(c.deck));
    for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e) {
        const auto at = static_cast<std::size_t>(e->line - 1);
        if (e->after)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, e->text);
        else
            lines.at(at) = e->text;
    }
    return test::text_of(lines);
}

class SlabDeckRecords : public test::SlabRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SlabDeckRecords, EndTheAnalysisNamingTheLineTheBlockAndTheItem) {
    const auto& c = GetParam();
    PILES.NPILE = std::string(c.deck) == kCap ? 4 : 0;
    EXPECT_EQ(run_text(edited(c)), c.code) << runtime_log();
    PILES.NPILE = 0;
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    std::vector<std::string> want = {"FILE    : " + (dir->path() / "slab.deck").string()};
    const std::string report_name = "THE SLAB REPORT " + (dir->path() / "slab.report").string();
    for (const auto& line : c.says)
        want.push_back(line.starts_with("THE SLAB REPORT ")
                           ? report_name + line.substr(std::string("THE SLAB REPORT").size())
                           : line);
    EXPECT_EQ(test::last_warning(runtime_log()), want) << runtime_log();
    EXPECT_EQ(steps(), "");
    // A deck refused as it is read lists on the slab report what it did not read.
    if (c.code == kStatusInputInconsistent) {
        EXPECT_NE(report().find(" NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS"),
                  std::string::npos);
    }
}

const char* kTooMany = "THE LINE HOLDS 8 VALUES WHERE THE RECORD HAS 2: COUNTS THAT DO NOT MATCH "
                       "THE RECORDS, OR A VALUE TOO MANY";
const char* kShort = "A RECORD SHORT OF A VALUE TAKES IT FROM THE NEXT LINE";
const char* kNoLoad =
    "TEND - TINI IS BEYOND THE RANGE OF A REAL NUMBER: NO STEP WOULD APPLY ANY LOAD";
const char* kAfter = "THE DECK HOLDS MORE RECORDS THAN ITS COUNTS READ: THE SLAB DECK ENDS WITH "
                     "ITS LAST BLOCK";

INSTANTIATE_TEST_SUITE_P(
    Decks,
    SlabDeckRecords,
    ::testing::Values(
        // Counts that do not match the records.
        Case{"ALoadReadAsAPilePoint",
             kCap,
             {{2, "36 25 1 4 2 0 0 0 0 0 0 0 0 0 4 1"}},
             kStatusInputInconsistent,
             {"LINE    : 66", "SECTION : COUPLED PILE POINTS", "ITEM    : RECORD 1", kTooMany}},
        Case{"ALoadLineTwice",
             kCap,
             {{66, "0 0 0.0 0.0 -6000.0 0.0 0.0 0.0", true}},
             kStatusInputInconsistent,
             {"LINE    : 67", "SECTION : COUPLED PILE POINTS", "ITEM    : RECORD 1", kTooMany}},
        Case{"APilePointAfterTheLastBlock",
             kCap,
             {{70, "0.0 0.0", true}},
             kStatusInputInconsistent,
             {"LINE    : 71", "SECTION : COUPLED PILE POINTS",
              "ITEM    : A LINE AFTER ITS LAST RECORD", kAfter}},
        Case{"TextAfterBlankLinesAfterTheLastBlock",
             kTwo,
             {{18, "\n  \t\nEND OF THE DECK", true}},
             kStatusInputInconsistent,
             {"LINE    : 21", "SECTION : EDGE LOADS", "ITEM    : A LINE AFTER ITS LAST RECORD",
              kAfter}},
        Case{"AMaterialLineTwiceBeforeNineNodeLoads",
             kNine,
             {{421, "1 200000000.0 0.3 0.1", true}},
             kStatusInputInconsistent,
             {"LINE    : 423", "SECTION : DISTRIBUTED LOADS", "ITEM    : RECORD 1, VALUES 5 TO 7",
              std::string("THE RECORD TAKES VALUES 5 TO 7 FROM THIS LINE, WHICH HOLDS 4 MORE: ") +
                  kShort,
              "THIS RECORD BEGINS AT LINE 422"}},
        Case{"ARecordShortOfAValue",
             kTwo,
             {{16, "6 0.0 0.0 -5.0 0.0 0.0"}},
             kStatusInputInconsistent,
             {"LINE    : 17", "SECTION : NODAL LOADS", "ITEM    : RECORD 1, VALUE 7",
              std::string("THE RECORD TAKES VALUE 7 FROM THIS LINE, WHICH HOLDS 6 MORE: ") + kShort,
              "THIS RECORD BEGINS AT LINE 16"}},
        Case{"AControlRecordWithAValueTooMany",
             kTwo,
             {{2, "6 2 1 4 2 3 1 0 1 0 0 0 1 0 0 0 0"}},
             kStatusInputInconsistent,
             {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : AFTER KCOUPL",
              "THE LINE HOLDS 17 VALUES WHERE THE RECORD HAS 16: COUNTS THAT DO NOT MATCH THE "
              "RECORDS, OR A VALUE TOO MANY"}},
        // A record short of values that takes a whole line: the deck ends short, and the
        // warning names the record that ran over two lines.
        Case{"ADeckEndingShortOfARecord",
             kCap,
             {{66, "0 0 0.0 0.0 -6000.0 0.0"}},
             kStatusSlabFailed,
             {"LINE    : 70", "SECTION : COUPLED PILE POINTS", "ITEM    : RECORD 4, VALUE 1",
              "THE SLAB DECK ENDS BEFORE THIS RECORD IS COMPLETE",
              std::string("CONCENTRATED LOADS RECORD 1 RUNS FROM LINE 66 TO LINE 67: ") + kShort}},
        Case{"ARealWhereANumberStands",
             kTwo,
             {{2, "6 3 1 4 2 3 1 0 1 0 0 0 1 0 0 0"}},
             kStatusSlabFailed,
             {"LINE    : 6", "SECTION : ELEMENTS", "ITEM    : RECORD 3, VALUE 3",
              "'0.0' IS NOT an integer"}},
        // Nodes per element beyond the element types, however many: refused as such, its
        // products with the other counts formed without overflow.
        Case{"NodesPerElementBeyondEveryType",
             kTwo,
             {{2, "6 2 1 357913942 2 3 1 0 1 0 0 0 1 0 0 0"}},
             kStatusInputInconsistent,
             {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NNODE = 357913942",
              "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"}},
        // The load steps.
        Case{"OneLoadStepTooMany",
             kTwo,
             {{3, "1.0 0.0 10000.5 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1, TINI = 0, TEND = 10000.5",
              "THE PSEUDO-TIME FROM TINI TO TEND IN STEPS OF DT TAKES 10001 LOAD STEPS: AT MOST "
              "10000 ARE TAKEN"}},
        Case{"MoreLoadStepsThanTheStepCountHolds",
             kTwo,
             {{3, "1.0 0.0 1.0E308 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1, TINI = 0, TEND = 1E+308",
              "THE PSEUDO-TIME FROM TINI TO TEND IN STEPS OF DT TAKES MORE LOAD STEPS THAN THE "
              "STEP COUNT HOLDS (2147483647): AT MOST 10000 ARE TAKEN"}},
        Case{"AStepOfNextToNothing",
             kTwo,
             {{3, "1.0E-300 0.0 1.0 0.0 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1E-300, TINI = 0, TEND = 1",
              "THE PSEUDO-TIME FROM TINI TO TEND IN STEPS OF DT TAKES MORE LOAD STEPS THAN THE "
              "STEP COUNT HOLDS (2147483647): AT MOST 10000 ARE TAKEN"}},
        // Steps that are not a finite count of at least one, each applying its share of the
        // load: refused on the second control record's line.
        Case{"ASpanBeyondTheRangeOfARealNumber",
             kCap,
             {{3, "1.7E308 -1.7E308 1.7E308 0.01 20 1.0E-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1.7E+308, TINI = -1.7E+308, TEND = 1.7E+308", kNoLoad}},
        Case{"AUnitStepOverTheWholeRangeOfReals",
             kTwo,
             {{3, "1.0 -1.7976931348623157E308 1.7976931348623157E308 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1, TINI = -1.7976931348623157E+308, TEND = 1.7976931348623157E+308",
              kNoLoad}},
        Case{"TendEqualToTini",
             kTwo,
             {{3, "1.0 2.0 2.0 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1, TINI = 2, TEND = 2",
              "THE FIRST STEP ENDS AT TINI + DT = 3, BEYOND TEND: NO LOAD STEP IS TAKEN"}},
        Case{"TendBelowTini",
             kTwo,
             {{3, "1.0 0.0 -1.0 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1, TINI = 0, TEND = -1",
              "THE FIRST STEP ENDS AT TINI + DT = 1, BEYOND TEND: NO LOAD STEP IS TAKEN"}},
        Case{"AStepBeyondTheSpan",
             kCap,
             {{3, "2.0 0.0 1.0 0.01 20 1.0E-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 2, TINI = 0, TEND = 1",
              "THE FIRST STEP ENDS AT TINI + DT = 2, BEYOND TEND: NO LOAD STEP IS TAKEN"}},
        Case{"AFirstStepBeyondTheRangeOfReals",
             kTwo,
             {{3, "1.0E308 1.0E308 1.7E308 0.1 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1E+308, TINI = 1E+308, TEND = 1.7E+308",
              "TINI + DT IS BEYOND THE RANGE OF A REAL NUMBER: NO LOAD STEP IS TAKEN"}},
        Case{"AStepThatDoesNotMoveThePseudoTime",
             kTwo,
             {{3, "1.0E-300 1.0 2.0 0.0 5 1.0e-4"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
              "ITEM    : DT = 1E-300, TINI = 1, TEND = 2",
              "A STEP OF DT NO LONGER ADVANCES THE PSEUDO-TIME FROM 1: THE STEPS NEVER "
              "REACH TEND"}},
        // The least integer as an element's node, which has no negation: refused as any node
        // outside the mesh.
        Case{"TheLeastIntegerAsANodeOfAnElement",
             kCap,
             {{4, "1 1 1 1 2 8 -2147483648"}},
             kStatusInputInconsistent,
             {"LINE    : 4", "SECTION : ELEMENTS", "ITEM    : ELEMENT 1, NODE 4 OF 4",
              "NODE NUMBER -2147483648 IS OUTSIDE 1 TO 36"}},
        Case{"TheLeastIntegerAsARestrainedNode",
             kTwo,
             {{13, "-2147483648 1 1 1 1 1 1 0.0 0.0 0.0 0.0 0.0 0.0"}},
             kStatusInputInconsistent,
             {"LINE    : 13", "SECTION : RESTRAINTS", "ITEM    : RESTRAINT RECORD 2",
              "NODE NUMBER -2147483648 IS OUTSIDE 1 TO 6"}},
        // Labels and numbers beyond their five columns.
        Case{"ANodeLabelOfSixDigits",
             kTwo,
             {{6, "1 100000 0.0 0.0"}},
             kStatusInputInconsistent,
             {"LINE    : 6", "SECTION : NODES", "ITEM    : RECORD 1",
              "LABEL 100000 IS OUTSIDE -9999 TO 99999: THE STEP-DATA FILE PRINTS A NODE'S LABEL "
              "IN FIVE COLUMNS"}},
        Case{"ANodeLabelBelowItsColumns",
             kTwo,
             {{11, "6 -10000 2.0 1.0"}},
             kStatusInputInconsistent,
             {"LINE    : 11", "SECTION : NODES", "ITEM    : RECORD 6",
              "LABEL -10000 IS OUTSIDE -9999 TO 99999: THE STEP-DATA FILE PRINTS A NODE'S LABEL "
              "IN FIVE COLUMNS"}},
        Case{"AnElementLabelOfSixDigits",
             kTwo,
             {{5, "1 100000 1 1 2 5 4"}},
             kStatusInputInconsistent,
             {"LINE    : 5", "SECTION : ELEMENTS", "ITEM    : RECORD 2",
              "LABEL 100000 IS OUTSIDE -9999 TO 99999: THE SLAB REPORT PRINTS AN ELEMENT'S LABEL "
              "IN FIVE COLUMNS"}},
        // Bytes a terminal acts on, quoted escaped.
        Case{"AnEscapeInAValue",
             kTwo,
             {{15, "1 3.0e6\x1b[2J\x1b[8m 0.2 0.25"}},
             kStatusSlabFailed,
             {"LINE    : 15", "SECTION : MATERIALS", "ITEM    : RECORD 1, VALUE 2",
              "'3.0e6\\x1B[2J\\x1B[8m' IS NOT a real number"}},
        Case{"AnEscapeInAControlValue",
             kTwo,
             {{2, "6 2 1 4\x1b[2J 2 3 1 0 1 0 0 0 1 0 0 0"}},
             kStatusSlabFailed,
             {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NNODE",
              "'4\\x1B[2J' IS NOT an integer"}},
        // Records over two lines: the line of the value, and where its record began.
        Case{"ACodeOnTheSecondLineOfItsRecord",
             kTwo,
             {{13, "1 1 1 1\n3 1 1 0.0 0.0 0.0 0.0 0.0 0.0"}},
             kStatusInputInconsistent,
             {"LINE    : 14", "SECTION : RESTRAINTS", "ITEM    : RECORD 2, CODE OF ROTX",
              "CODE = 3: EXPECTED 0 (FREE), 1 (PRESCRIBED) OR 2 (FREE, ITS REACTION THE VALUE "
              "TIMES THE DISPLACEMENT)",
              "THIS RECORD BEGINS AT LINE 13"}},
        Case{"AnUnreadableNodeOnTheSecondLineOfItsRecord",
             kTwo,
             {{4, "2 12 1\n2 3 X 5"}},
             kStatusSlabFailed,
             {"LINE    : 5", "SECTION : ELEMENTS", "ITEM    : RECORD 1, VALUE 6",
              "'X' IS NOT an integer", "THIS RECORD BEGINS AT LINE 4"}},
        Case{"ANodeOutsideTheMeshOnTheSecondLineOfItsRecord",
             kTwo,
             {{4, "2 12 1\n2 3 7 5"}},
             kStatusInputInconsistent,
             {"LINE    : 5", "SECTION : ELEMENTS", "ITEM    : ELEMENT 2 (LABEL 12), NODE 3 OF 4",
              "NODE NUMBER 7 IS OUTSIDE 1 TO 6", "THIS RECORD BEGINS AT LINE 4",
              "THE SLAB REPORT LISTS 3 FAULTS OF THE SLAB DECK"}},
        Case{"ACouplingFlagOnTheSecondLineOfTheControlRecord",
             kTwo,
             {{2, "6 2 1 4 2 3 1 0\n1 0 0 0 1 0 0 -1"}},
             kStatusInputInconsistent,
             {"LINE    : 3", "SECTION : FIRST CONTROL RECORD", "ITEM    : KCOUPL = -1",
              "EXPECTED 0 (THE PILES DO NOT ACT ON THE SLAB) OR ABOVE 0 (THEY ACT)",
              "THIS RECORD BEGINS AT LINE 2"}},
        Case{"APoissonRatioOnTheSecondLineOfItsRecord",
             kTwo,
             {{15, "1 3.0e6\n0.5 0.25"}},
             kStatusInputInconsistent,
             {"LINE    : 16", "SECTION : MATERIALS", "ITEM    : RECORD 1, MATERIAL 1",
              "POISSON RATIO 0.5 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED",
              "THIS RECORD BEGINS AT LINE 15"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

class SlabDeckAsRead : public test::SlabRunTest {};

// What a sound deck may hold beside its records: records over several lines, a remark after a
// record's values, blank lines between its records and after its last one; and labels at the
// ends of their columns. The reports are those of the deck written plainly.
TEST_F(SlabDeckAsRead, RecordsOverSeveralLinesRemarksAndBlankLinesReadAsThePlainDeck) {
    const std::string plain = deck_text(kTwo);
    ASSERT_EQ(run_text(plain), 0) << runtime_log();
    const std::string report_plain = report();
    const std::string steps_plain = steps();
    auto lines = test::lines_of(plain);
    lines[3] = "2 12 1\n   2 3\n\n6 5";                        // an element over three lines
    lines[11] = "4 1 1 1 1 1 1 0.0 0.0 0.0 0.0 0.0 0.0  HELD"; // a remark
    lines[14] = "1, 3.0e6, 0.2, 0.25,";                        // commas
    lines.back() += "\n\n  \t\n";                              // blank lines after the last block
    ASSERT_EQ(run_text(test::text_of(lines)), 0) << runtime_log();
    EXPECT_EQ(steps(), steps_plain);
    EXPECT_EQ(report(), report_plain);

    // Labels at the ends of their five columns.
    lines = test::lines_of(plain);
    lines[4] = "1 -9999 1 1 2 5 4";
    lines[5] = "1 99999 0.0 0.0";
    ASSERT_EQ(run_text(test::text_of(lines)), 0) << runtime_log();
    EXPECT_NE(report().find("ELEMENT NO.=-9999"), std::string::npos);
    EXPECT_NE(steps().find("\n99999 "), std::string::npos) << steps();
}

// The bound on the load steps is the count of the steps that the stepping takes: its pseudo-time
// advanced by DT as the stepping advances it (0.1 ten times falls short of 1 and takes an
// eleventh step, clipped to TEND). A count of none is refused as it is read; a step too small to
// move the pseudo-time counts as -1.
TEST_F(SlabDeckAsRead, TheStepsCountedAreTheStepsTheAnalysisTakes) {
    struct Steps {
        double dt, tini, tend;
        int taken;
    };
    const Steps cases[] = {{0.1, 0.0, 1.0, 11}, {0.3, 0.0, 1.0, 4}, {0.25, 0.5, 1.5, 4},
                           {1.0, 0.0, 1.0, 1},  {0.5, 0.0, 1.0, 2}, {1.0, 2.0, 2.0, 0}};
    auto lines = test::lines_of(deck_text(kTwo));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dt) + " " + std::to_string(c.tini) + " " +
                     std::to_string(c.tend));
        EXPECT_EQ(slab_step_count(c.dt, c.tini, c.tend, 10000), c.taken);
        lines[2] = fmt_g(c.dt, 20, 12).text + " " + fmt_g(c.tini, 20, 12).text + " " +
                   fmt_g(c.tend, 20, 12).text + " 0.01 5 1.0e-4";
        const int status = run_text(test::text_of(lines));
        EXPECT_EQ(status, c.taken > 0 ? 0 : kStatusInputInconsistent) << runtime_log();
        EXPECT_EQ(static_cast<int>(step_blocks().size()), c.taken);
    }
    // Counted up to one beyond the bound, whatever the span.
    EXPECT_EQ(slab_step_count(1.0, 0.0, 1.0e308, 10000), 10001);
    EXPECT_EQ(slab_step_count(1.0e-4, 0.0, 1.0, 10000), 10001);
    EXPECT_EQ(slab_step_count(1.0, 0.0, 10000.0, 10000), 10000);
    double stalls = 0.0;
    EXPECT_EQ(slab_step_count(1.0e-300, 1.0, 2.0, 10000, &stalls), -1);
    EXPECT_EQ(stalls, 1.0);
    EXPECT_EQ(slab_step_count(1.0, 1.0e17, 2.0e17, 10000, &stalls), -1);
    EXPECT_EQ(stalls, 1.0e17);
}

// Ten thousand steps are taken, one more is refused: the deck read, not analysed.
TEST_F(SlabDeckAsRead, TenThousandStepsAreTaken) {
    auto lines = test::lines_of(deck_text(kTwo));
    const auto read = [&](const std::string& second) {
        lines[2] = second;
        reset_slab_blocks();
        open_memory(kChSlabDeck, test::text_of(lines));
        open_memory(kChSlabReport);
        int status = 0;
        read_slab_deck(status);
        return status;
    };
    EXPECT_EQ(read("1.0 0.0 10000.0 0.1 5 1.0e-4"), 0) << memory_contents(kChSlabReport);
    EXPECT_EQ(read("2.0 -10000.0 10000.0 0.1 5 1.0e-4"), 0);
    EXPECT_EQ(read("1.0 0.0 10000.001 0.1 5 1.0e-4"), kStatusInputInconsistent);
    EXPECT_EQ(read("1.0E-4 0.0 1.0 0.1 5 1.0e-4"), kStatusInputInconsistent);
}

// A crossed element that holds a load or a pile point is refused as crossed: the mesh is checked
// before the points are located, so that the point is not reported lost in the element that
// cannot hold it.
TEST_F(SlabDeckAsRead, ACrossedElementHoldingAPointIsNamedAsCrossed) {
    struct Crossed {
        const char* name;
        std::vector<Edit> edits;
        const char* element;
        int line;
    };
    const Crossed cases[] = {
        {"the load in element 13", {{16, "13 13 1 15 16 21 22"}}, "ITEM    : ELEMENT 13", 16},
        {"pile point 3 in element 9",
         {{12, "9 9 1 10 11 16 17"}, {69, "1.0 -1.0"}},
         "ITEM    : ELEMENT 9",
         12},
    };
    PILES.NPILE = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = run_text(edited({c.name, kCap, c.edits, 0, {}}));
        EXPECT_EQ(status, kStatusInputInconsistent) << runtime_log();
        const auto warning = test::last_warning(runtime_log());
        ASSERT_GE(warning.size(), 5u) << runtime_log();
        EXPECT_EQ(warning[1], "LINE    : " + std::to_string(c.line));
        EXPECT_EQ(warning[2], "SECTION : ELEMENTS");
        EXPECT_EQ(warning[3], c.element);
        EXPECT_NE(warning[4].find("NEGATIVE AREA"), std::string::npos) << warning[4];
        for (const std::string& text : {runtime_log(), report()})
            EXPECT_EQ(text.find("LIES IN NO ELEMENT"), std::string::npos) << text;
    }
    PILES.NPILE = 0;
}

// Every integer of the slab deck at the extremes of an integer and just past its range: the
// least integer (which has no negation), the one above it, -1, 0, the greatest integer, and the
// values one below and one above the field's range where it has one. Each ends with status 0 or
// one of a deck refused or unreadable; a value outside its field's range is refused, the warning
// naming the value's own line.
TEST_F(SlabDeckAsRead, EveryIntegerAtTheEndsOfItsRangeEndsWithAStatusOfTheDeck) {
    struct Field {
        int line;
        int field;
        long long low; // the range the value is taken in: outside it the deck is refused
        long long high;
        const char* name;
    };
    constexpr long long kAny = INT_MAX;
    // clang-format off
    const std::vector<Field> fields = {
        {2, 1, 1, 8, "NPOIN"}, {2, 2, 1, kAny, "NELEM"}, {2, 3, 1, 2, "NMATS"},
        {2, 4, 4, 4, "NNODE"}, {2, 5, 1, 3, "NGAUS"}, {2, 6, 0, 6, "NVFIX"},
        {2, 7, 0, kAny, "NNLOD"}, {2, 8, 0, kAny, "NNSTI"}, {2, 9, 0, kAny, "NDLOD"},
        {2, 10, 0, kAny, "NDSTI"}, {2, 11, 0, kAny, "NCLOD"}, {2, 12, 0, kAny, "NCSTI"},
        {2, 13, 0, kAny, "NELOD"}, {2, 14, 0, kAny, "NESTI"}, {2, 15, 0, kAny, "NCTSTI"},
        {2, 16, 0, kAny, "KCOUPL"},
        {3, 5, INT_MIN, kAny, "MAXITER"},
        {4, 1, 1, 2, "ELEMENT NUMBER"}, {4, 2, -9999, 99999, "ELEMENT LABEL"},
        {4, 3, 1, 1, "MATERIAL OF AN ELEMENT"}, {4, 4, 1, 6, "NODE 1 OF AN ELEMENT"},
        {4, 5, 1, 6, "NODE 2 OF AN ELEMENT"}, {4, 6, 1, 6, "NODE 3 OF AN ELEMENT"},
        {4, 7, 1, 6, "NODE 4 OF AN ELEMENT"},
        {6, 1, 1, 6, "NODE NUMBER"}, {6, 2, -9999, 99999, "NODE LABEL"},
        {11, 1, 1, 6, "NUMBER OF THE LAST NODE"}, {11, 2, -9999, 99999, "LABEL OF THE LAST NODE"},
        {12, 1, 1, 6, "RESTRAINED NODE"}, {12, 2, 0, 2, "CODE OF UX"}, {12, 3, 0, 2, "CODE OF UY"},
        {12, 4, 0, 2, "CODE OF UZ"}, {12, 5, 0, 2, "CODE OF ROTX"}, {12, 6, 0, 2, "CODE OF ROTY"},
        {12, 7, 0, 2, "CODE OF ROTZ"},
        {15, 1, 1, 1, "MATERIAL NUMBER"},
        {16, 1, 1, 6, "NODE OF A NODAL LOAD"},
        {17, 1, 1, 2, "ELEMENT OF A DISTRIBUTED LOAD"},
        {18, 1, 1, 2, "ELEMENT OF AN EDGE LOAD"}, {18, 2, 1, 4, "SIDE OF AN EDGE LOAD"},
        {18, 3, 1, 6, "DEGREE OF FREEDOM OF AN EDGE LOAD"},
    };
    // clang-format on
    const auto lines = test::lines_of(deck_text(kTwo));
    for (const auto& f : fields) {
        for (const long long v : test::ends_of_range(f.low, f.high)) {
            SCOPED_TRACE(std::string(f.name) + " (line " + std::to_string(f.line) +
                         ") = " + std::to_string(v));
            const int status = run_text(test::text_with_field(lines, f.line, f.field, v));
            EXPECT_TRUE(status == 0 || status == kStatusInputCapacity ||
                        status == kStatusInputInconsistent || status == kStatusSlabFailed)
                << status << "\n"
                << runtime_log();
            if (v >= f.low && v <= f.high) continue;
            EXPECT_NE(status, 0);
            const auto warning = test::last_warning(runtime_log());
            EXPECT_NE(
                std::find(warning.begin(), warning.end(), "LINE    : " + std::to_string(f.line)),
                warning.end())
                << runtime_log();
        }
    }
}

} // namespace
} // namespace pc
