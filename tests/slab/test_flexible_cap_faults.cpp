// The example's flexible cap through the front end with its slab deck wrong in one way: the run
// ends with the code of the fault (39 a deck refused as it is read, 44 a deck that cannot be read
// or a slab analysis that fails) and the terminal shows the warning that names the slab deck, the
// line, the block and the item, and what is wrong, not only a pointer to the slab report.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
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
class FlexibleCapFault : public ::testing::TestWithParam<Fault> {};

TEST_P(FlexibleCapFault, EndsTheRunAndTheTerminalNamesIt) {
    const auto& c = GetParam();
    auto lines = test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab"));
    for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e) {
        ASSERT_LT(e->first, lines.size());
        if (e->second == "-")
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(e->first));
        else
            lines[e->first] = e->second;
    }
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "flex.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", deck);
    test::write_file(tmp.path() / "flex.slab", test::text_of(lines));
    int rc = 0;
    const std::string said =
        test::command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1", rc);
    EXPECT_EQ(rc, c.status) << said;
    // The warning on the terminal: the slab deck, then the lines that name the fault.
    const auto shown = test::lines_of(said);
    std::size_t at = 0;
    while (at < shown.size() &&
           shown[at] != "     FILE    : " + (tmp.path() / "flex.slab").string())
        ++at;
    ASSERT_LT(at, shown.size()) << said;
    for (const auto& want : c.says) {
        ++at;
        ASSERT_LT(at, shown.size()) << said;
        EXPECT_EQ(shown[at], "     " + want) << said;
    }
    EXPECT_EQ(said.find("ANALYSIS COMPLETED"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    SlabDecks,
    FlexibleCapFault,
    ::testing::Values(
        Fault{"LoadOutsideTheMesh",
              {{65, "9.0 9.0 0.0 0.0 -6000.0 0.0 0.0 0.0"}},
              kStatusInputInconsistent,
              {"LINE    : 66", "SECTION : CONCENTRATED LOADS", "ITEM    : CONCENTRATED LOAD 1",
               "X = 9.000000, Y = 9.000000 LIES IN NO ELEMENT OF THE SLAB MESH: ITS LOAD WOULD "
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
               "X = -1.500000, Y = 3.500000 LIES IN NO ELEMENT OF THE SLAB MESH: PILE 2 WOULD "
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
               "ZERO OR NEGATIVE AREA AT GAUSS POINT 1 (X = -2.288675, Y = -2.288675): ITS "
               "CORNERS MUST RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS MID-SIDE NODES NEAR "
               "THE MIDDLE OF THEIR SIDES"}},
        Fault{"PoissonRatioOfOneHalf",
              {{64, "1 3.0E7 0.5 1.5"}},
              kStatusInputInconsistent,
              {"LINE    : 65", "SECTION : MATERIALS", "ITEM    : RECORD 1, MATERIAL 1",
               "POISSON RATIO 0.500000E+00 IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED"}},
        Fault{"LoadRecordShortOfAValue",
              {{65, "0 0 0.0 0.0 -6000.0 0.0 0.0"}},
              kStatusSlabFailed,
              {"LINE    : 70", "SECTION : COUPLED PILE POINTS", "ITEM    : RECORD 4, VALUE 1",
               "THE SLAB DECK ENDS BEFORE THIS RECORD IS COMPLETE"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace pc
