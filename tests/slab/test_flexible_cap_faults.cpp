// The example's flexible cap through the front end with its slab deck wrong in one way: the run
// ends with the code of the fault (38 counts the deck cannot hold, 39 a deck refused as it is
// read, 44 a deck that cannot be read or a slab analysis that fails) and the terminal shows the
// warning that names the slab deck, the line, the block and the item, and what is wrong, not only
// a pointer to the slab report.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

struct Fault {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> edits; // 0-based line, new text ("-": drop)
    int status;
    std::vector<std::string> says; // the warning's lines after SECTION (or FILE), in order
};

// The example's slab deck: title, two control records, 25 elements (lines 4 to 28), 36 nodes
// (29 to 64), the material (65), one concentrated load (66), four pile points (67 to 70).
std::vector<std::string> example_slab_deck() {
    return test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab"));
}

// The example's flexible cap through the front end with the slab deck given, the command run
// after `prefix` in the shell; what the terminal shows, the exit code in rc.
std::string run_flexible_cap(const test::TempDir& tmp,
                             const std::vector<std::string>& slab,
                             const std::string& prefix,
                             int& rc) {
    const fs::path deck = tmp.path() / "flex.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", deck,
                  fs::copy_options::overwrite_existing);
    test::write_file(tmp.path() / "flex.slab", test::text_of(slab));
    return test::command_output(
        prefix + std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1", rc);
}

// The lines of the terminal's warning about the slab deck that follow its FILE line.
void expect_warning(const test::TempDir& tmp,
                    const std::string& said,
                    const std::vector<std::string>& says) {
    const auto shown = test::lines_of(said);
    std::size_t at = 0;
    while (at < shown.size() &&
           shown[at] != "     FILE    : " + (tmp.path() / "flex.slab").string())
        ++at;
    ASSERT_LT(at, shown.size()) << said;
    for (const auto& want : says) {
        ++at;
        ASSERT_LT(at, shown.size()) << said;
        EXPECT_EQ(shown[at], "     " + want) << said;
    }
    EXPECT_EQ(said.find("ANALYSIS COMPLETED"), std::string::npos) << said;
    // Bytes of the deck that a terminal acts on reach it escaped.
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
}

class FlexibleCapFault : public ::testing::TestWithParam<Fault> {};

TEST_P(FlexibleCapFault, EndsTheRunAndTheTerminalNamesIt) {
    const auto& c = GetParam();
    auto lines = example_slab_deck();
    for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e) {
        ASSERT_LT(e->first, lines.size());
        if (e->second == "-")
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(e->first));
        else
            lines[e->first] = e->second;
    }
    test::TempDir tmp;
    int rc = 0;
    const std::string said = run_flexible_cap(tmp, lines, "", rc);
    EXPECT_EQ(rc, c.status) << said;
    expect_warning(tmp, said, c.says);
}

INSTANTIATE_TEST_SUITE_P(
    SlabDecks,
    FlexibleCapFault,
    ::testing::Values(
        Fault{"LoadOutsideTheMesh",
              {{65, "9.0 9.0 0.0 0.0 -6000.0 0.0 0.0 0.0"}},
              kStatusInputInconsistent,
              {"LINE    : 66", "SECTION : CONCENTRATED LOADS", "ITEM    : CONCENTRATED LOAD 1",
               "X = 9, Y = 9 LIES IN NO ELEMENT OF THE SLAB MESH: ITS LOAD WOULD "
               "BE LOST"}},
        Fault{"ThreePilePointsForFourPiles",
              {{1, "36 25 1 4 2 0 0 0 0 0 1 0 0 0 3 1"}, {69, "-"}},
              kStatusInputInconsistent,
              {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NCTSTI = 3",
               "THE PILE DECK HAS 4 PILES: ONE COUPLED PILE POINT FOR EACH IS REQUIRED, POINT K "
               "BEING THE HEAD OF PILE K"}},
        Fault{"PilePointOutsideTheMesh",
              {{67, "-1.5 3.5"}},
              kStatusInputInconsistent,
              {"LINE    : 68", "SECTION : COUPLED PILE POINTS", "ITEM    : PILE POINT 2",
               "X = -1.5, Y = 3.5 LIES IN NO ELEMENT OF THE SLAB MESH: PILE 2 WOULD "
               "CARRY NOTHING"}},
        Fault{"ElementNodeOutsideTheMesh",
              {{3, "1 1 1 1 2 8 37"}},
              kStatusInputInconsistent,
              {"LINE    : 4", "SECTION : ELEMENTS", "ITEM    : ELEMENT 1, NODE 4 OF 4",
               "NODE NUMBER 37 IS OUTSIDE 1 TO 36"}},
        Fault{"ElementNodeRepeated",
              {{3, "1 1 1 1 2 8 2"}},
              kStatusInputInconsistent,
              {"LINE    : 4", "SECTION : ELEMENTS", "ITEM    : ELEMENT 1",
               "NODE NUMBER 2 STANDS AT POSITIONS 2 AND 4 OF ITS NODES"}},
        Fault{"ElementClockwise",
              {{3, "1 1 1 1 7 8 2"}},
              kStatusInputInconsistent,
              {"LINE    : 4", "SECTION : ELEMENTS", "ITEM    : ELEMENT 1",
               "ZERO OR NEGATIVE AREA AT GAUSS POINT 1 (X = -2.2886751294136047, Y = "
               "-2.2886751294136047): ITS "
               "CORNERS MUST RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS MID-SIDE NODES NEAR "
               "THE MIDDLE OF THEIR SIDES"}},
        Fault{"PoissonRatioOfOneHalf",
              {{64, "1 3.0E7 0.5 1.5"}},
              kStatusInputInconsistent,
              {"LINE    : 65", "SECTION : MATERIALS", "ITEM    : RECORD 1, MATERIAL 1",
               "POISSON RATIO 0.5 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED"}},
        // The load short of a value takes it from the first pile point's line: the load
        // record is named, at the line of that value and the line where the record began.
        Fault{"LoadRecordShortOfAValue",
              {{65, "0 0 0.0 0.0 -6000.0 0.0 0.0"}},
              kStatusInputInconsistent,
              {"LINE    : 67", "SECTION : CONCENTRATED LOADS", "ITEM    : RECORD 1, VALUE 8",
               "THE RECORD TAKES VALUE 8 FROM THIS LINE, WHICH HOLDS 1 MORE: A RECORD SHORT OF A "
               "VALUE TAKES IT FROM THE NEXT LINE",
               "THIS RECORD BEGINS AT LINE 66"}},
        // No concentrated load counted: the load's line is read as the first pile point.
        Fault{"ACountThatDisagreesWithItsRecords",
              {{1, "36 25 1 4 2 0 0 0 0 0 0 0 0 0 4 1"}},
              kStatusInputInconsistent,
              {"LINE    : 66", "SECTION : COUPLED PILE POINTS", "ITEM    : RECORD 1",
               "THE LINE HOLDS 8 VALUES WHERE THE RECORD HAS 2: COUNTS THAT DO NOT MATCH THE "
               "RECORDS, OR A VALUE TOO MANY"}},
        Fault{"ALineAfterTheLastBlock",
              {{69, "1.5 1.5\n0.0 0.0"}},
              kStatusInputInconsistent,
              {"LINE    : 71", "SECTION : COUPLED PILE POINTS",
               "ITEM    : A LINE AFTER ITS LAST RECORD",
               "THE DECK HOLDS MORE RECORDS THAN ITS COUNTS READ: THE SLAB DECK ENDS WITH ITS "
               "LAST BLOCK"}},
        Fault{"LoadStepsWithoutEnd",
              {{2, "1.0 0.0 1.0E308 0.01 20 1.0E-4"}},
              kStatusInputInconsistent,
              {"LINE    : 3", "SECTION : SECOND CONTROL RECORD",
               "ITEM    : DT = 1, TINI = 0, TEND = 1E+308",
               "THE PSEUDO-TIME FROM TINI TO TEND IN STEPS OF DT TAKES MORE LOAD STEPS THAN THE "
               "STEP COUNT HOLDS (2147483647): AT MOST 10000 ARE TAKEN"}},
        Fault{"ANodeLabelTheStepDataCannotPrint",
              {{28, "1 100000 -2.5 -2.5"}},
              kStatusInputInconsistent,
              {"LINE    : 29", "SECTION : NODES", "ITEM    : RECORD 1",
               "LABEL 100000 IS OUTSIDE -9999 TO 99999: THE STEP-DATA FILE PRINTS A NODE'S LABEL "
               "IN FIVE COLUMNS"}},
        // The terminal is shown the escape bytes of a value, never sent them.
        Fault{"AnEscapeInAValue",
              {{64, "1 2.5\x1b[2J\x1b[8m 0.2 1.5"}},
              kStatusSlabFailed,
              {"LINE    : 65", "SECTION : MATERIALS", "ITEM    : RECORD 1, VALUE 2",
               "'2.5\\x1B[2J\\x1B[8m' IS NOT a real number"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Counts whose records the deck cannot hold end the run naming the count before their arrays are
// made: under an address space of 4 GiB, far below what the arrays would take (tens of GiB), the
// run ends with the deck's code, not out of memory. Nodes per element beyond the element types
// are refused as such, however many.
TEST(FlexibleCapCounts, CountsTheDeckCannotHoldAreRefusedWithoutTakingTheMemory) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes do not live under an address-space limit";
    struct Case {
        const char* controls;
        int status;
        std::vector<std::string> says;
    };
    const char* nodes = "THE RECORDS THAT THE COUNTS ASK FOR TAKE AT LEAST 2147484030 BYTES, THE "
                        "SLAB DECK HOLDS 1185: 268435455 NODES TAKE 2147483640 OF THEM";
    const char* loads = "THE RECORDS THAT THE COUNTS ASK FOR TAKE AT LEAST 5010795852 BYTES, THE "
                        "SLAB DECK HOLDS 1186: 357913941 NODAL LOADS TAKE 5010795174 OF THEM";
    const Case cases[] = {
        {"268435455 25 1 4 2 0 0 0 0 0 1 0 0 0 4 1",
         kStatusInputCapacity,
         {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NPOIN = 268435455", nodes}},
        {"36 25 1 4 2 0 357913941 0 0 0 1 0 0 0 4 1",
         kStatusInputCapacity,
         {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NNLOD = 357913941", loads}},
        {"36 25 1 357913942 2 0 0 0 0 0 1 0 0 0 4 1",
         kStatusInputInconsistent,
         {"LINE    : 2", "SECTION : FIRST CONTROL RECORD", "ITEM    : NNODE = 357913942",
          "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        auto lines = example_slab_deck();
        lines[1] = c.controls;
        test::TempDir tmp;
        int rc = 0;
        const std::string said = run_flexible_cap(tmp, lines, "ulimit -v 4194304 && ", rc);
        EXPECT_EQ(rc, c.status) << said;
        expect_warning(tmp, said, c.says);
    }
}

// ICAPFE 2 writes the slab decks of a cap mesh of 25 x 25 elements: held to the file-size limit
// of the process before either is opened. Its larger deck, the numeric one (the example's loads
// do not twist the cap: one load record), is written under a limit of its own size to the byte,
// and refused under one byte less: the run ends with 38 before a byte of either deck is written,
// the warning naming the mesh, the bytes it takes and the limit.
TEST(FlexibleCapCounts, CapMeshDecksBeyondTheFileSizeLimitAreRefusedBeforeTheyAreWritten) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime does not live under a file-size limit";
    const CapDeckBytes bytes = cap_deck_bytes(25, 25, 1, 4);
    ASSERT_GT(bytes.numeric, bytes.keyword);
    for (const long long limit : {bytes.numeric, bytes.numeric - 1}) {
        SCOPED_TRACE(limit);
        test::TempDir tmp;
        auto lines =
            test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat"));
        lines[3] = "2 3 0 2 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
        lines[6] = "0.0 0.0 25 25 3.0E7 0.2";
        const fs::path deck = tmp.path() / "cap.dat";
        test::write_file(deck, test::text_of(lines));
        // The limit for the run alone: this process, which writes nothing meanwhile, passes it on
        // and gets it back, and a write beyond it fails here rather than ending the tests.
        struct rlimit was {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        struct rlimit low = was;
        low.rlim_cur = static_cast<rlim_t>(limit);
        const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
        int rc = 0;
        const std::string said =
            test::command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1", rc);
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, xfsz);
        const fs::path numeric = tmp.path() / "cap.capdeck";
        if (limit == bytes.numeric) {
            EXPECT_EQ(rc, 0) << said;
            EXPECT_EQ(static_cast<long long>(fs::file_size(numeric)), bytes.numeric);
            EXPECT_EQ(static_cast<long long>(fs::file_size(tmp.path() / "cap.capdeck.kw")),
                      bytes.keyword);
            continue;
        }
        EXPECT_EQ(rc, kStatusInputCapacity) << said;
        const auto shown = test::lines_of(said);
        const auto at = std::find(shown.begin(), shown.end(), "     FILE    : " + numeric.string());
        ASSERT_NE(at, shown.end()) << said;
        ASSERT_GE(shown.end() - at, 3) << said;
        EXPECT_EQ(at[1], "     THE SLAB DECKS OF THE CAP MESH OF 25 X 25 ELEMENTS (NCAPX X NCAPY), "
                         "1976 NODES, ARE NOT WRITTEN");
        EXPECT_EQ(at[2], "     THE NUMERIC DECK TAKES " + std::to_string(bytes.numeric) +
                             " BYTES: THE FILE-SIZE LIMIT OF THE PROCESS IS " +
                             std::to_string(limit) + " BYTES");
        EXPECT_FALSE(fs::exists(numeric));
        EXPECT_FALSE(fs::exists(tmp.path() / "cap.capdeck.kw"));
    }
}

} // namespace
} // namespace pc
