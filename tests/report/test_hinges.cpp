// Plastic hinges of an incremental point: recording the marks of a pile, neighbouring hinge nodes
// joined into one hinge, and the hinge table of the foundation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/run_files.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Hinges = test::RunFixture;

// A 107 x 29 profile block.
struct Profile {
    std::vector<double> v =
        std::vector<double>(static_cast<std::size_t>(kNodeSlots) * kNumResultCols);
    double& operator()(int s, int k) {
        return v[static_cast<std::size_t>(s - 1) + static_cast<std::size_t>(kNodeSlots) * (k - 1)];
    }
    const double* data() const { return v.data(); }
};

struct Mark {
    int slot;
    double value;
};

TEST_F(Hinges, RecordingJoinsNeighbouringNodesInEitherDirection) {
    struct Case {
        const char* name;
        int nlast;
        std::vector<Mark> marks;
        int hinges;            // the pile's count afterwards
        std::vector<int> kept; // slots that keep a mark > 0
        int piles;             // what the caller's counter gains
    };
    const std::vector<Case> cases = {
        {"two runs", 20, {{7, 1}, {8, 1}, {9, 2}, {12, 1}}, 2, {7, 12}, 1},
        {"head hinge", 20, {{4, 1}}, 1, {4}, 1},
        {"tip hinge", 20, {{20, 1}}, 1, {20}, 1},
        {"every node", 8, {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, 1, {4}, 1},
        {"alternate nodes", 10, {{4, 1}, {6, 1}, {8, 1}, {10, 1}}, 4, {4, 6, 8, 10}, 1},
        {"no marks", 20, {}, 0, {}, 0},
        {"zero and negative marks", 20, {{5, 0}, {6, -1}}, 0, {}, 0},
        {"a non-positive mark splits a run", 20, {{5, 1}, {6, -1}, {7, 1}}, 2, {5, 7}, 1},
        {"mark below the tip not read", 10, {{11, 1}}, 0, {}, 0},
    };
    for (const int col : {28, 29}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " column " + std::to_string(col));
            reset_blocks();
            Profile P;
            const int other = col == 28 ? 29 : 28;
            for (int s = 4; s <= 30; ++s)
                P(s, other) = 1.0; // the other direction must not leak in
            for (const auto& m : c.marks)
                P(m.slot, col) = m.value;
            int counter = 3;
            auto& marks = col == 28 ? HINGES.HNGZ : HINGES.HNGY;
            auto& counts = col == 28 ? HINGES.NHNGZ : HINGES.NHNGY;
            counts(2) = 99; // a count left by an earlier point is replaced
            if (col == 28)
                HNGRCZ(2, counter, c.nlast, P.data());
            else
                HNGRCY(2, counter, c.nlast, P.data());
            EXPECT_EQ(counts(2), c.hinges);
            EXPECT_EQ(counter, 3 + c.piles);
            std::vector<int> kept;
            for (int s = 1; s <= kNodeSlots; ++s)
                if (marks(2, s) > 0.0) kept.push_back(s);
            EXPECT_EQ(kept, c.kept);
            const auto& untouched = col == 28 ? HINGES.NHNGY : HINGES.NHNGZ;
            EXPECT_EQ(untouched(2), 0);
        }
    }
}

TEST_F(Hinges, PileWithoutNodesOnlyLosesItsCount) {
    Profile P;
    P(4, 28) = 1.0;
    HINGES.HNGZ(5, 4) = 1.0;
    HINGES.NHNGZ(5) = 2;
    int counter = 0;
    HNGRCZ(5, counter, 3, P.data());
    EXPECT_EQ(HINGES.NHNGZ(5), 0);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(HINGES.HNGZ(5, 4), 1.0);
}

TEST_F(Hinges, LaterPointReplacesTheMarksOfAnEarlierOne) {
    Profile first, second;
    first(7, 28) = 1.0;
    first(8, 28) = 1.0;
    first(15, 28) = 1.0;
    second(5, 28) = 1.0; // a new hinge above; the node hinged before now reads 0
    second(8, 28) = 1.0; // the lower node of the earlier run, now a hinge of its own
    int counter = 0;
    HNGRCZ(1, counter, 14, first.data());
    EXPECT_EQ(HINGES.NHNGZ(1), 1); // slot 15 lies past the tip
    HNGRCZ(1, counter, 14, second.data());
    EXPECT_EQ(HINGES.NHNGZ(1), 2);
    EXPECT_EQ(counter, 2);
    std::vector<int> kept;
    for (int s = 1; s <= kNodeSlots; ++s)
        if (HINGES.HNGZ(1, s) > 0.0) kept.push_back(s);
    EXPECT_EQ(kept, (std::vector<int>{5, 8}));
}

// Two piles of different properties: piles 1 and 3 of 10 segments of 24 in, pile 2 of 4
// segments of 60 in.
void two_properties() {
    CONTRL.IUNITS = 1;
    PILES.NPILE = 3;
    PILES.IPPROP(1) = 1;
    PILES.IPPROP(2) = 2;
    PILES.IPPROP(3) = 1;
    PPROPS.NSEGP(1) = 10;
    PPROPS.HSEG(1) = 24.0;
    PPROPS.NSEGP(2) = 4;
    PPROPS.HSEG(2) = 60.0;
}

// Records the space model's two directions of every pile as the pile report does.
void record_space(const std::vector<Profile>& prof, int& cz, int& cy) {
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const int nlast = PPROPS.NSEGP(PILES.IPPROP(p)) + 4;
        HNGRCZ(p, cz, nlast, prof[static_cast<std::size_t>(p - 1)].data());
        HNGRCY(p, cy, nlast, prof[static_cast<std::size_t>(p - 1)].data());
    }
}

TEST_F(Hinges, SpaceTableRowsAtEachPilesOwnDepths) {
    two_properties();
    CURCAS.IPRINT = 2;
    std::vector<Profile> prof(3);
    prof[0](4, 28) = 1.0; // head hinge
    prof[0](7, 28) = 1.0; // 3 segments down: 6 ft, with 8 and 9 the same hinge
    prof[0](8, 28) = 1.0;
    prof[0](9, 28) = 1.0;
    prof[0](12, 29) = 1.0; // 8 segments down about y: 16 ft
    prof[1](6, 28) = 1.0;  // 2 segments of 5 ft
    prof[1](9, 28) = 1.0;  // past pile 2's tip (slot 8): not read
    int cz = 0, cy = 0;
    record_space(prof, cz, cy);
    EXPECT_EQ(cz, 2);
    EXPECT_EQ(cy, 1);
    open_memory(kChSummary);
    open_memory(kChResults);
    write_hinge_table(3, cz, cy);
    const std::vector<std::string> expected = {
        "",
        "       * FORMATION OF PLASTIC HINGES IN PILES *   ",
        "",
        "        PILE     DIR          DEPTH  (FT)         ",
        "          1     Z-DIR            0.0000 ",
        "          1     Z-DIR            6.0000 ",
        "          2     Z-DIR            10.000 ",
        "          1     Y-DIR            16.000 ",
    };
    EXPECT_EQ(test::lines_of(memory_contents(kChSummary)), expected);
    EXPECT_EQ(test::lines_of(memory_contents(kChResults)), expected);
}

TEST_F(Hinges, PlaneTableShowsNoDirectionAndIgnoresBendingAboutY) {
    two_properties();
    CONTRL.IUNITS = 2;
    PPROPS.HSEG(1) = 0.5;
    CURCAS.IPRINT = 1;
    std::vector<Profile> prof(3);
    prof[0](6, 28) = 1.0;
    prof[2](5, 29) = 1.0; // a y mark of a plane pile is not recorded
    int cz = 0;
    for (int p = 1; p <= PILES.NPILE; ++p)
        HNGRCZ(p, cz, PPROPS.NSEGP(PILES.IPPROP(p)) + 4,
               prof[static_cast<std::size_t>(p - 1)].data());
    EXPECT_EQ(cz, 1);
    open_memory(kChSummary);
    open_memory(kChResults);
    write_hinge_table(2, cz, 0);
    const std::vector<std::string> expected = {
        "",
        "       * FORMATION OF PLASTIC HINGES IN PILES *   ",
        "",
        "        PILE                  DEPTH  (M)          ",
        "          1                      1.0000 ",
    };
    EXPECT_EQ(test::lines_of(memory_contents(kChSummary)), expected);
    EXPECT_EQ(memory_contents(kChResults), ""); // IPRINT 1: the summary report only
}

TEST_F(Hinges, NoHingeNoTableNotEvenItsTitle) {
    two_properties();
    CURCAS.IPRINT = 2;
    struct Case {
        int model, cz, cy;
    };
    for (const auto& c : std::vector<Case>{{3, 0, 0}, {2, 0, 0}, {2, 0, 4}}) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " y counter " + std::to_string(c.cy));
        open_memory(kChSummary);
        open_memory(kChResults);
        write_hinge_table(c.model, c.cz, c.cy);
        EXPECT_EQ(memory_contents(kChSummary), "");
        EXPECT_EQ(memory_contents(kChResults), "");
    }
}

} // namespace
} // namespace pc
