// The slab deck and the slab's files: the reader's arrays whatever the order of the element
// records, the echo by labels, the step-data layout, the reactions of code-2 restraints, the
// numbered diagnoses of numbers outside their tables, records that cannot be read, and the
// list file with its names.
#include <cmath>
#include <filesystem>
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

namespace fs = std::filesystem;

// This name selects the folder with the base deck and also the stored results that the golden
// comparison reads. The tests address deck lines by position, so moving a record in that deck
// breaks their indexes and the expected deck lines.
const char* kCase = "slab-two-elements";

// The stored deck is only read here. Each edit works on a fresh copy of its lines, so one test's
// fault can't reach another.
std::string deck_path() { return (test::data_case(kCase) / "deck.dat").string(); }
std::vector<std::string> deck_lines() { return test::lines_of(test::read_file(deck_path())); }

std::string with_line(std::size_t k, const std::string& line) {
    auto lines = deck_lines();
    lines[k] = line;
    return test::text_of(lines);
}

// The whole line must match, leading and trailing blanks included. A shifted column fails here
// although a plain search for the text would still find it.
bool has_line(const std::string& text, const std::string& line) {
    for (const auto& l : test::lines_of(text))
        if (l == line) return true;
    return false;
}

// Two ways into the slab are used. read_deck stops after the reader and leaves the arrays open to
// inspection, while the inherited run and run_text go through a complete slab run with its files
// and set the outcome.
class SlabDeck : public test::SlabRunTest {
  protected:
    // The title, the control records and SLABIN on a deck held in memory; the status.
    int read_deck(const std::string& text) {
        // Clearing the blocks first means that a second read must fill the arrays itself. Without
        // it, values left by the first read could make the comparison of two record orders pass
        // for nothing.
        reset_slab_blocks();
        open_memory(kChSlabDeck, text);
        open_memory(kChSlabReport);
        int status = 0;
        read_slab_deck(status);
        return status;
    }
};

TEST_F(SlabDeck, ElementRecordsInReverseOrderFillTheSameArrays) {
    auto lines = deck_lines();
    // An ASSERT is needed because the next lines read the arrays through raw pointers, which have
    // their contents only after a successful read.
    ASSERT_EQ(read_deck(test::text_of(lines)), 0) << memory_contents(kChSlabReport);
    // Two elements of four nodes give eight values, stored element after element: 1 2 5 4 for
    // element 1, then 2 3 6 5 for element 2. The deck gives element 2 first, so this order shows
    // that records are stored by element number and not by arrival.
    const auto nodel = std::vector<int>(SLABWK.NODEL.data(), SLABWK.NODEL.data() + 8);
    const std::vector<int> matel = {SLABWK.MATEL(1), SLABWK.MATEL(2)};
    const std::vector<int> labele = {SLABWK.LABELE(1), SLABWK.LABELE(2)};
    EXPECT_EQ(nodel, (std::vector<int>{1, 2, 5, 4, 2, 3, 6, 5}));
    EXPECT_EQ(labele, (std::vector<int>{11, 12}));
    // The report must be copied now, since the next read_deck opens its memory channel again for
    // the second report.
    const std::string forward = memory_contents(kChSlabReport);

    // Indexes 3 and 4 are the two element records, number 2 with label 12 and then number 1 with
    // label 11. The swap puts them in ascending order and leaves the rest of the deck as it was.
    std::swap(lines[3], lines[4]);
    ASSERT_EQ(read_deck(test::text_of(lines)), 0);
    EXPECT_EQ(std::vector<int>(SLABWK.NODEL.data(), SLABWK.NODEL.data() + 8), nodel);
    EXPECT_EQ((std::vector<int>{SLABWK.MATEL(1), SLABWK.MATEL(2)}), matel);
    EXPECT_EQ((std::vector<int>{SLABWK.LABELE(1), SLABWK.LABELE(2)}), labele);
    // The echo follows the record order.
    const std::string e11 = "      11       1       1       2       5       4";
    const std::string e12 = "      12       1       2       3       6       5";
    // In the stored deck label 12 comes first, so its echo comes first too. After the swap the
    // test expects the opposite, which separates the echo, tied to the record order, from the
    // arrays, tied to the element number.
    EXPECT_LT(forward.find(e12), forward.find(e11));
    const std::string reverse = memory_contents(kChSlabReport);
    EXPECT_LT(reverse.find(e11), reverse.find(e12));
}

TEST_F(SlabDeck, EchoShowsLabelsAndTheStepDataHasItsLayout) {
    ASSERT_EQ(run(deck_path()), 0) << runtime_log();
    const std::string rep = report();
    // The title has 64 characters and is followed by 8 blanks: the report writes it in a field of
    // 72 columns, and the comparison includes the padding.
    EXPECT_EQ(test::lines_of(rep)[0],
              "TWO PLATE ELEMENTS CLAMPED AT ONE END, LABELS APART FROM NUMBERS        ");
    // Restraint records by the node's label, the codes as adjacent digits.
    EXPECT_TRUE(has_line(rep, "     104  111111  0.00000E+00  0.00000E+00  0.00000E+00  "
                              "0.00000E+00  0.00000E+00  0.00000E+00"));
    // Code 2 in the third place with the value 1000 leaves UZ of node 103 free and sets the factor
    // of its reaction. The reaction test below relies on this same record.
    EXPECT_TRUE(has_line(rep, "     103  002000  0.00000E+00  0.00000E+00  0.10000E+04  "
                              "0.00000E+00  0.00000E+00  0.00000E+00"));
    // Nodal loads by the node's label, distributed loads by the element's label.
    EXPECT_TRUE(has_line(rep, "     106    0.00000E+00  0.00000E+00 -0.50000E+01  0.00000E+00  "
                              "0.00000E+00  0.00000E+00"));
    EXPECT_TRUE(has_line(rep, "      12    0.00000E+00  0.00000E+00 -0.10000E+01  0.00000E+00  "
                              "0.00000E+00  0.00000E+00"));
    // This echo reads element 2, side 2, degree of freedom 3, then three load values. The element
    // appears by its number here, while the distributed load above shows the same element as label
    // 12.
    EXPECT_TRUE(has_line(rep, "       2       2       3   -0.20000E+01 -0.20000E+01 -0.20000E+01"));
    EXPECT_TRUE(has_line(rep, "      105       1.0000       1.0000"));
    // The full texts are compared with the stored ones, so a deliberate change of layout in either
    // file needs new golden files as well as new lines above.
    test::expect_golden(steps(), kCase, "steps");
    test::expect_golden(rep, kCase, "report");
}

TEST_F(SlabDeck, ACodeTwoReactionIsTheValueTimesTheTotalDisplacement) {
    // Two steps: the correction of the last iteration is about 0, the total is not.
    ASSERT_EQ(run_text(with_line(2, "0.5 0.0 1.0 0.1 5 1.0e-4")), 0) << runtime_log();
    // Both tables are indexed from 0 by node and then by degree of freedom, so [2][2] is UZ of
    // node 3, the node whose restraint has code 2.
    const auto u = last_displacements();
    const auto r = last_reactions();
    ASSERT_EQ(u.size(), 6u);
    ASSERT_EQ(r.size(), 6u);
    // Without this guard a zero displacement would make the next comparison 0 against 0 with a
    // tolerance of 0, which passes and proves nothing.
    ASSERT_GT(std::fabs(u[2][2]), 1e-6);
    EXPECT_NEAR(r[2][2], 1000.0 * u[2][2], 1e-5 * std::fabs(1000.0 * u[2][2]));
    // The other values of the record are 0; the clamped nodes carry the whole load of 8.
    EXPECT_EQ(r[2][0], 0.0);
    // The load is 5 on node 106, 1 on the unit area of element 12 and 2 on its unit edge, 8 in
    // total. Nodes 1 and 4 balance it alone: node 3 is free, so its reported reaction of 1000
    // times UZ takes no share of the load.
    EXPECT_NEAR(r[0][2] + r[3][2], 8.0, 1e-5);
    EXPECT_EQ(r[1][2], 0.0); // a node without a restraint record
}

// A slab deck wrong in one way: the lines replaced (0-based) or dropped, the
// piles of the run, the numbered diagnosis on the slab report, and what the runtime log's last
// warning names: the deck line, the block, the item and the fault, then the count of the faults
// when there are more.
struct Edit {
    // The index counts from 0 in the unedited deck, one less than the deck line in the diagnosis.
    // A text with a line break inside turns one record into two, as the repeated material does.
    std::size_t line;
    std::string text;
    bool drop = false;
};
// The cases fill this aggregate by position, so a field added or moved here changes the meaning of
// the initialisers below, and neighbouring text fields can be exchanged without a compile error.
struct BadDeck {
    const char* name;
    std::vector<Edit> edits;
    int piles;
    std::string diagnosis;
    // This is the deck line as the log shows it, counted from 1 after the edits. With a value of 0
    // or less the test expects a warning without a LINE entry.
    int line;
    const char* section;
    const char* item;
    const char* problem;
    // The count includes faults that follow from the first. NodeRepeated gives node 1 twice, which
    // also leaves node 2 without a record, and it expects two. Above one, the warning must also
    // point to the slab report and state the count.
    int faults;
};

// The control record of the deck with its concentrated loads, edge loads, coupled points and
// coupling flag (NCLOD, NELOD, NCTSTI, KCOUPL).
std::string controls(int nclod, int nelod, int nctsti, int kcoupl) {
    return "6 2 1 4 2 3 1 0 1 0 " + std::to_string(nclod) + " 0 " + std::to_string(nelod) + " 0 " +
           std::to_string(nctsti) + " " + std::to_string(kcoupl);
}
// One concentrated load and no edge load: the cases that use this put the load's record at index
// 17, in place of the edge load, so the number of records still agrees with the counts.
const std::string kOneLoad = controls(1, 0, 0, 0);
// One coupled pile point with the coupling on and no edge load. Index 17 then holds the point's X
// and Y, and the case must also set one pile, or the count of piles would be refused instead.
const std::string kOnePile = controls(0, 0, 1, 1);

class SlabDeckDiagnosis : public SlabDeck, public ::testing::WithParamInterface<BadDeck> {};

TEST_P(SlabDeckDiagnosis, IsNamedOnTheRuntimeLogAndRefusesTheDeck) {
    const auto& c = GetParam();
    auto lines = deck_lines();
    // The edits run from last to first so that dropping a line doesn't shift the index of an edit
    // still to come. This holds as long as each case lists its edits by ascending line.
    for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e) {
        if (e->drop)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(e->line));
        else
            lines[e->line] = e->text;
    }
    // The number of piles is shared state that the slab reads during the run. It goes back to 0
    // right after, and since the check between them is an EXPECT, a mismatch doesn't skip that
    // step.
    PILES.NPILE = c.piles;
    EXPECT_EQ(run_text(test::text_of(lines)), kStatusInputInconsistent);
    PILES.NPILE = 0;
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    const std::string rep = report();
    EXPECT_NE(rep.find(c.diagnosis), std::string::npos) << rep;
    // The report must also list the cards that remain after the fault was found, and the empty
    // step data below shows that the run went no further.
    EXPECT_NE(rep.find(" NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS"), std::string::npos);
    EXPECT_EQ(steps(), "");
    // The expected warning is built entry by entry and compared as a whole, so a missing, extra or
    // reordered entry fails, not just a wrong text.
    std::vector<std::string> want = {"FILE    : " + (dir->path() / "slab.deck").string()};
    if (c.line > 0) want.push_back("LINE    : " + std::to_string(c.line));
    want.push_back(std::string("SECTION : ") + c.section);
    want.push_back(std::string("ITEM    : ") + c.item);
    want.push_back(c.problem);
    if (c.faults > 1)
        want.push_back("THE SLAB REPORT " + (dir->path() / "slab.report").string() + " LISTS " +
                       std::to_string(c.faults) + " FAULTS OF THE SLAB DECK");
    EXPECT_EQ(test::last_warning(runtime_log()), want) << runtime_log();
}

const char* kFirst = "FIRST CONTROL RECORD";

INSTANTIATE_TEST_SUITE_P(
    Faults,
    SlabDeckDiagnosis,
    ::testing::Values(
        BadDeck{"NegativeCount",
                {{1, "6 2 1 4 2 3 -1 0 1 0 0 0 1 0 0 0"}},
                0,
                "ERROR 26      NNLOD = -1 IS NEGATIVE",
                2,
                kFirst,
                "NNLOD = -1",
                "A COUNT CANNOT BE NEGATIVE",
                1},
        BadDeck{"StepOfZero",
                {{2, "0.0 0.0 1.0 0.1 5 1.0e-4"}},
                0,
                "ERROR 27",
                3,
                "SECOND CONTROL RECORD",
                "DT = 0",
                "EXPECTED ABOVE 0: THE PSEUDO-TIME WOULD NEVER REACH TEND",
                1},
        BadDeck{"NegativeStep",
                {{2, "-0.5 0.0 1.0 0.1 5 1.0e-4"}},
                0,
                "ERROR 27",
                3,
                "SECOND CONTROL RECORD",
                "DT = -0.5",
                "EXPECTED ABOVE 0: THE PSEUDO-TIME WOULD NEVER REACH TEND",
                1},
        BadDeck{"CouplingFlagBelowZero",
                {{1, controls(0, 1, 0, -1)}},
                0,
                "ERROR 38      KCOUPL = -1 IS NEGATIVE",
                2,
                kFirst,
                "KCOUPL = -1",
                "EXPECTED 0 (THE PILES DO NOT ACT ON THE SLAB) OR ABOVE 0 (THEY ACT)",
                1},
        BadDeck{"CoupledPointsBeyondThePiles",
                {{1, controls(0, 1, 1, 1)}},
                0,
                "ERROR 35      NCTSTI = 1 COUPLED PILE POINTS BUT 0 PILES IN THE RUN",
                2,
                kFirst,
                "NCTSTI = 1",
                "THE PILE DECK HAS 0 PILES: ONE COUPLED PILE POINT FOR EACH IS REQUIRED, POINT K "
                "BEING THE HEAD OF PILE K",
                1},
        BadDeck{"FewerCoupledPointsThanPiles",
                {{1, controls(0, 0, 1, 1)}, {17, "1.5 0.5"}},
                2,
                "ERROR 35      NCTSTI = 1 COUPLED PILE POINTS BUT 2 PILES IN THE RUN",
                2,
                kFirst,
                "NCTSTI = 1",
                "THE PILE DECK HAS 2 PILES: ONE COUPLED PILE POINT FOR EACH IS REQUIRED, POINT K "
                "BEING THE HEAD OF PILE K",
                1},
        BadDeck{"ElementNumber",
                {{3, "3 12 1 2 3 6 5"}},
                0,
                "ERROR 28      ELEMENT RECORD 1 (DECK LINE 4): ELEMENT NUMBER 3 IS OUTSIDE 1 TO 2",
                4,
                "ELEMENTS",
                "RECORD 1",
                "ELEMENT NUMBER 3 IS OUTSIDE 1 TO 2",
                1},
        BadDeck{"ElementRepeated",
                {{3, "1 12 1 2 3 6 5"}},
                0,
                "ERROR 40      ELEMENT RECORD 2 (DECK LINE 5): ELEMENT NUMBER 1 REPEATS THE "
                "RECORD OF DECK LINE 4",
                5,
                "ELEMENTS",
                "RECORD 2",
                "ELEMENT NUMBER 1 IS GIVEN ALREADY AT DECK LINE 4",
                1},
        BadDeck{"ElementClockwise",
                {{4, "1 11 1 1 4 5 2"}},
                0,
                "ERROR 42      ELEMENT 1 (LABEL 11) (DECK LINE 5): ZERO OR NEGATIVE AREA",
                5,
                "ELEMENTS",
                "ELEMENT 1 (LABEL 11)",
                "ZERO OR NEGATIVE AREA AT GAUSS POINT 1 (X = 0.21132487058639526, Y = "
                "0.21132487058639526): ITS "
                "CORNERS MUST RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS MID-SIDE NODES "
                "NEAR THE MIDDLE OF THEIR SIDES",
                1},
        BadDeck{"NodeNumber",
                {{5, "7 107 0.0 0.0"}},
                0,
                "ERROR 29      NODE RECORD 1 (DECK LINE 6): NODE NUMBER 7 IS OUTSIDE 1 TO 6",
                6,
                "NODES",
                "RECORD 1",
                "NODE NUMBER 7 IS OUTSIDE 1 TO 6",
                2},
        BadDeck{"NodeRepeated",
                {{6, "1 102 1.0 0.0"}},
                0,
                "ERROR 40      NODE RECORD 2 (DECK LINE 7): NODE NUMBER 1 REPEATS THE RECORD OF "
                "DECK LINE 6",
                7,
                "NODES",
                "RECORD 2",
                "NODE NUMBER 1 IS GIVEN ALREADY AT DECK LINE 6",
                2},
        BadDeck{"NodeWithoutRecord",
                {{9, "", true}},
                0,
                "ERROR 41      NODE 5 HAS NO RECORD BEFORE THAT OF NODE 6 (DECK LINE 10), WHICH "
                "ENDS THE NODE BLOCK",
                10,
                "NODES",
                "NODE 5",
                "NO RECORD PLACES THE NODE: THE BLOCK ENDS WITH THE RECORD OF NODE NPOIN = 6",
                1},
        BadDeck{"RestraintCode",
                {{12, "1 1 1 3 1 1 1 0.0 0.0 0.0 0.0 0.0 0.0"}},
                0,
                "ERROR 39      RESTRAINT RECORD 2 (DECK LINE 13): CODE 3 OF UZ IS NOT 0, 1 OR 2",
                13,
                "RESTRAINTS",
                "RECORD 2, CODE OF UZ",
                "CODE = 3: EXPECTED 0 (FREE), 1 (PRESCRIBED) OR 2 (FREE, ITS REACTION THE VALUE "
                "TIMES THE DISPLACEMENT)",
                1},
        BadDeck{"MaterialNumber",
                {{14, "2 3.0e6 0.2 0.25"}},
                0,
                "ERROR 30      MATERIAL RECORD 1 (DECK LINE 15): MATERIAL NUMBER 2 IS OUTSIDE 1 "
                "TO 1",
                15,
                "MATERIALS",
                "RECORD 1",
                "MATERIAL NUMBER 2 IS OUTSIDE 1 TO 1",
                2},
        BadDeck{
            "MaterialRepeated",
            {{1, "6 2 2 4 2 3 1 0 1 0 0 0 1 0 0 0"}, {14, "1 3.0e6 0.2 0.25\n1 3.0e6 0.2 0.25"}},
            0,
            "ERROR 40      MATERIAL RECORD 2 (DECK LINE 16): MATERIAL NUMBER 1 REPEATS THE "
            "RECORD OF DECK LINE 15",
            16,
            "MATERIALS",
            "RECORD 2",
            "MATERIAL NUMBER 1 IS GIVEN ALREADY AT DECK LINE 15",
            1},
        BadDeck{"LoadNode",
                {{15, "9 0.0 0.0 -5.0 0.0 0.0 0.0"}},
                0,
                "ERROR 31",
                16,
                "NODAL LOADS",
                "RECORD 1",
                "NODE NUMBER 9 IS OUTSIDE 1 TO 6",
                1},
        BadDeck{"LoadElement",
                {{16, "3 0.0 0.0 -1.0 0.0 0.0 0.0"}},
                0,
                "ERROR 32",
                17,
                "DISTRIBUTED LOADS",
                "RECORD 1",
                "ELEMENT NUMBER 3 IS OUTSIDE 1 TO 2",
                1},
        BadDeck{"EdgeElement",
                {{17, "0 2 3 -2.0 -2.0 -2.0"}},
                0,
                "ERROR 32",
                18,
                "EDGE LOADS",
                "RECORD 1",
                "ELEMENT NUMBER 0 IS OUTSIDE 1 TO 2",
                1},
        BadDeck{"EdgeSide",
                {{17, "2 5 3 -2.0 -2.0 -2.0"}},
                0,
                "ERROR 33",
                18,
                "EDGE LOADS",
                "RECORD 1",
                "SIDE 5 IS OUTSIDE 1 TO 4",
                1},
        BadDeck{"EdgeDof",
                {{17, "2 2 7 -2.0 -2.0 -2.0"}},
                0,
                "ERROR 34",
                18,
                "EDGE LOADS",
                "RECORD 1",
                "DEGREE OF FREEDOM 7 IS OUTSIDE 1 TO 6",
                1},
        BadDeck{"ConcentratedLoadOutsideTheMesh",
                {{1, kOneLoad}, {17, "2.5 0.5 0.0 0.0 -2.0 0.0 0.0 0.0"}},
                0,
                "ERROR 25       CONCENTRATED LOAD    1 AT X =    2.5000  Y =    0.5000 LIES IN NO "
                "ELEMENT",
                18,
                "CONCENTRATED LOADS",
                "CONCENTRATED LOAD 1",
                "X = 2.5, Y = 0.5 LIES IN NO ELEMENT OF THE SLAB MESH: ITS LOAD WOULD BE "
                "LOST",
                1},
        BadDeck{"PilePointOutsideTheMesh",
                {{1, kOnePile}, {17, "1.0 -0.5"}},
                1,
                "ERROR 25       PILE    1 AT X =    1.0000  Y =   -0.5000 LIES IN NO ELEMENT",
                18,
                "COUPLED PILE POINTS",
                "PILE POINT 1",
                "X = 1, Y = -0.5 LIES IN NO ELEMENT OF THE SLAB MESH: PILE 1 WOULD "
                "CARRY NOTHING",
                1}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A material no elastic shell can have is refused as it is read, each value by its own
// diagnosis naming the record, not met later as a zero pivot; so is a material of an element
// that no record gives (its modulus would be 0).
TEST_F(SlabDeck, MaterialsThatNoShellCanHaveAreRefused) {
    // Each fault repeats this full prefix on a line of its own, which lets has_line match prefix
    // and message together.
    const std::string where =
        " *** DIAGNOSIS BY SLABIN, ERROR 36      MATERIAL RECORD 1 (DECK LINE "
        "15), MATERIAL 1: ";
    struct Case {
        const char* record;
        std::vector<std::string> says;
    };
    // Both Poisson limits are refused themselves: at -1 the shear modulus E/(2(1+v)) divides by
    // zero, and at 0.5 the bulk modulus E/(3(1-2v)) does. The last record is wrong in three values
    // and expects three lines, so the checks must not stop at the first fault.
    const Case cases[] = {
        {"1 0.0 0.2 0.25", {"YOUNG MODULUS 0 IS NOT POSITIVE"}},
        {"1 -3.0e6 0.2 0.25", {"YOUNG MODULUS -3000000 IS NOT POSITIVE"}},
        {"1 3.0e6 0.5 0.25", {"POISSON RATIO 0.5 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED"}},
        {"1 3.0e6 -1.0 0.25", {"POISSON RATIO -1 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED"}},
        {"1 3.0e6 0.2 0.0", {"THICKNESS 0 IS NOT POSITIVE"}},
        {"1 0.0 0.7 -0.25",
         {"YOUNG MODULUS 0 IS NOT POSITIVE",
          "POISSON RATIO 0.7 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED",
          "THICKNESS -0.25 IS NOT POSITIVE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(run_text(with_line(14, c.record)), kStatusInputInconsistent);
        EXPECT_EQ(outcome, SlabOutcome::Failed);
        const std::string rep = report();
        for (const auto& says : c.says)
            EXPECT_TRUE(has_line(rep, where + says)) << rep;
        EXPECT_NE(rep.find(" NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS"),
                  std::string::npos);
        // The word would come from the equation solver. Its absence, with no step-data file below,
        // shows that the refusal came before the solution. The sound deck is run after this loop
        // because a completed run writes that file.
        EXPECT_EQ(rep.find("PIVOT"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir->path() / "slab.steps"));
    }
    // Sound values at the edges of their ranges.
    EXPECT_EQ(run_text(with_line(14, "1 1.0e-3 -0.99 1.0e-3")), 0) << report();

    // Two materials, the second used by element 12 and given by no record (material 1 twice).
    auto lines = deck_lines();
    // The third count is raised from 1 to 2 materials, so that material number 2 is inside its
    // range and the fault is the missing record, not the number.
    lines[1] = "6 2 2 4 2 3 1 0 1 0 0 0 1 0 0 0";
    lines[3] = "2 12 2 2 3 6 5";
    // Material 1 is given twice to supply the two records announced. With a single one the reader
    // would take the nodal load for the second material. The repetition is a fault too, so the
    // test looks for its own line in the report and not for a count.
    lines[14] += "\n" + lines[14];
    EXPECT_EQ(run_text(test::text_of(lines)), kStatusInputInconsistent);
    EXPECT_TRUE(has_line(report(),
                         " *** DIAGNOSIS BY SLABIN, ERROR 37      MATERIAL 2 OF ELEMENT 12 "
                         "IS GIVEN BY NO MATERIAL RECORD"))
        << report();
}

TEST_F(SlabDeck, ARecordThatCannotBeReadNamesItsLineAndItem) {
    // The X stands in the fourth place of the control record, the one named NNODE. A record that
    // can't be read gives kStatusSlabFailed, while a readable record with an impossible value
    // gives kStatusInputInconsistent.
    EXPECT_EQ(run_text(with_line(1, "6 2 1 X 2 3 1 0 1 0 0 0 1 0 0 0")), kStatusSlabFailed);
    const std::string deck = (dir->path() / "slab.deck").string();
    test::expect_input_warning(test::lines_of(runtime_log()), deck, 2, "FIRST CONTROL RECORD",
                               "NNODE");
    EXPECT_NE(report().find("'X' IS NOT an integer"), std::string::npos);

    auto lines = deck_lines();
    lines.pop_back(); // the edge load record is missing
    // The control record still announces one edge load, so the reader looks for it and meets the
    // end of the deck. The log must name the block it was waiting for.
    EXPECT_EQ(run_text(test::text_of(lines)), kStatusSlabFailed);
    EXPECT_NE(runtime_log().find("SECTION : EDGE LOADS"), std::string::npos);
    EXPECT_NE(report().find("THE SLAB DECK ENDS BEFORE THIS RECORD IS COMPLETE"),
              std::string::npos);
}

// Counts whose arrays no 32-bit index can address (the element matrices of four million 4-node
// elements, the stresses of 2^28 nodes): beyond the capacity of the slab's tables, refused
// before anything is allocated, the count named.
TEST_F(SlabDeck, CountsBeyondTheCapacityOfTheArraysAreRefused) {
    struct Case {
        const char* controls;
        const char* item;
        const char* problem;
    };
    // With 4 nodes of 6 degrees of freedom an element matrix has 24 x 24 = 576 values, and 4000000
    // of them make 2304000000. At 8 values a node, 268435456 nodes make 2147483648, one more than
    // the largest 32-bit index, so the second case tests the limit itself.
    const Case cases[] = {
        {"6 4000000 1 4 2 3 1 0 1 0 0 0 1 0 0 0", "NELEM = 4000000",
         "4000000 ELEMENTS NEED AN ARRAY OF 2304000000 VALUES: AN ARRAY OF THE SLAB HOLDS AT MOST "
         "2147483647"},
        {"268435456 2 1 4 2 3 1 0 1 0 0 0 1 0 0 0", "NPOIN = 268435456",
         "268435456 NODES NEED AN ARRAY OF 2147483648 VALUES: AN ARRAY OF THE SLAB HOLDS AT MOST "
         "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        // The capacity has a status of its own, apart from inconsistent input. The product must be
        // formed in more than 32 bits, or it would overflow before the comparison and the message
        // couldn't show it.
        EXPECT_EQ(run_text(with_line(1, c.controls)), kStatusInputCapacity);
        EXPECT_EQ(test::last_warning(runtime_log()),
                  (std::vector<std::string>{"FILE    : " + (dir->path() / "slab.deck").string(),
                                            "LINE    : 2", "SECTION : FIRST CONTROL RECORD",
                                            std::string("ITEM    : ") + c.item, c.problem}));
        EXPECT_EQ(steps(), "");
    }
}

TEST_F(SlabDeck, FilesThatCannotBeOpenedOrWouldWriteOverAnother) {
    // No list file.
    EXPECT_EQ(SLABFE((dir->path() / "missing.dat").string(), outcome), kStatusRunFile);
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    EXPECT_NE(runtime_log().find("THE SLAB LIST FILE CANNOT BE OPENED"), std::string::npos);

    // A list file of three lines.
    const std::string short_list = (dir->path() / "short.dat").string();
    test::write_file(short_list, "a\nb\nc\n");
    EXPECT_EQ(SLABFE(short_list, outcome), kStatusSlabFailed);
    EXPECT_NE(runtime_log().find("THE LIST FILE HOLDS FEWER THAN FIVE LINES"), std::string::npos);

    // No deck: the diagnosis is on the slab report.
    EXPECT_EQ(run((dir->path() / "no-deck.dat").string()), kStatusRunFile);
    // The message can be on the report because the report is opened before the deck. Opening the
    // deck first would leave this diagnosis without a file.
    EXPECT_NE(report().find("THE SLAB INPUT DECK CANNOT BE OPENED"), std::string::npos);

    // A slab report named as a file the run holds open: refused, the file untouched.
    const fs::path results = dir->path() / "slab.report";
    test::write_file(results, "RESULTS OF THE RUN\n");
    ASSERT_TRUE(open_channel(16, results.string(), OpenMode::Input));
    EXPECT_EQ(run(deck_path()), kStatusRunFile);
    // The channel is closed before the file is read back. The unchanged text then shows that the
    // clash was found before the report was opened for output, which would have emptied the file.
    close_channel(16);
    EXPECT_EQ(test::read_file(results), "RESULTS OF THE RUN\n");
    EXPECT_NE(runtime_log().find("THE SLAB REPORT WOULD WRITE OVER THE FILE OPEN ON CHANNEL 16"),
              std::string::npos);

    // A step-data file named as the deck.
    const std::string deck = (dir->path() / "own.deck").string();
    // The clash is tried on a copy in the temporary folder, so a failure of the check would
    // overwrite that copy and not the stored deck.
    test::write_file(deck, test::read_file(deck_path()));
    const std::string list = (dir->path() / "cslab.dat").string();
    test::write_file(list, "x\n" + deck + "\n" + (dir->path() / "r").string() + "\n" + deck + "\n" +
                               (dir->path() / "l").string() + "\n");
    EXPECT_EQ(SLABFE(list, outcome), kStatusRunFile);
    EXPECT_EQ(test::read_file(deck), test::read_file(deck_path()));
    // A slab report named as the deck (the report is opened first).
    test::write_file(list, "x\n" + deck + "\n" + deck + "\n" + (dir->path() / "s").string() + "\n" +
                               (dir->path() / "l").string() + "\n");
    EXPECT_EQ(SLABFE(list, outcome), kStatusRunFile);
    EXPECT_EQ(test::read_file(deck), test::read_file(deck_path()));
    EXPECT_NE(runtime_log().find("THE SLAB REPORT WOULD WRITE OVER THE SLAB INPUT DECK"),
              std::string::npos);
}

TEST_F(SlabDeck, ListFileNamesOfTwoHundredFiftySixCharactersAreReadWhole) {
    // A folder deep enough that each file's path is exactly 256 characters.
    fs::path folder = dir->path();
    // The target is 244 characters. Each turn adds a separator and at most 40 letters, and since
    // the separator isn't counted in the remainder, the folder ends at 244 or 245: from 241 it
    // adds 1 + 3.
    while (folder.string().size() < 256 - 12)
        folder /= std::string(std::min<std::size_t>(40, 256 - 12 - folder.string().size()), 'd');
    fs::create_directories(folder);
    auto name = [&](const std::string& stem) {
        // What remains after the folder and one separator is 11 or 10 characters, enough for the
        // longest stem, report. The subtraction below is unsigned, so a temporary folder longer
        // than 249 characters would wrap it to a huge length.
        const std::size_t room = 256 - folder.string().size() - 1;
        return (folder / (stem + std::string(room - stem.size(), 'x'))).string();
    };
    const std::string deck = name("deck");
    const std::string rep = name("report");
    ASSERT_EQ(deck.size(), 256u);
    ASSERT_EQ(rep.size(), 256u);
    test::write_file(deck, test::read_file(deck_path()));
    const std::string list = (dir->path() / "cslab.dat").string();
    test::write_file(list, "unused\n" + deck + "   \n" + rep + "\n" + name("steps") + "\n" +
                               name("log") + "\n");
    ASSERT_EQ(SLABFE(list, outcome), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);
    EXPECT_NE(test::read_file(rep).find("   STEP =    1   TIME =    1.0000"), std::string::npos);
    // END_STEP_DATA as the last line shows that the step-data file was written to its end under
    // its long name.
    EXPECT_EQ(test::lines_of(test::read_file(name("steps"))).back(), "END_STEP_DATA");

    // One more character is a name the slab cannot use.
    test::write_file(list, "unused\n" + deck + "y\n" + rep + "\n" + name("steps") + "\n" +
                               name("log") + "\n");
    // The name must be refused and not cut: its first 256 characters are the deck that exists, so
    // a shortened name would run without a word on the wrong file.
    EXPECT_EQ(SLABFE(list, outcome), kStatusRunFile);
    EXPECT_NE(runtime_log().find("LONGER THAN 256 CHARACTERS"), std::string::npos);
}

} // namespace
} // namespace pc
