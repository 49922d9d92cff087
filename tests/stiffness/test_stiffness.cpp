// The load factor of the target search, the zero-load test of a degree-of-freedom point and what
// the stand-ins of the estimation reports leave for the analysis points.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Pairs = std::vector<std::pair<double, double>>; // (displacement, factor)

class Stiffness : public test::RunFixture {
  protected:
    static double factgt(const Pairs& pairs, double target) {
        auto& T = TGTSRC;
        T.NFACH = static_cast<int>(pairs.size());
        for (int k = 1; k <= T.NFACH; ++k) {
            T.DSPHST(k) = pairs[static_cast<std::size_t>(k - 1)].first;
            T.FACHST(k) = pairs[static_cast<std::size_t>(k - 1)].second;
        }
        T.TGTDSP = target;
        T.FACNXT = -99.0;
        FACTGT();
        return T.FACNXT;
    }
    static Pairs history() {
        Pairs r;
        for (int k = 1; k <= TGTSRC.NFACH; ++k)
            r.emplace_back(TGTSRC.DSPHST(k), TGTSRC.FACHST(k));
        return r;
    }
};

TEST_F(Stiffness, FactorTowardTheTarget) {
    struct Case {
        const char* what;
        Pairs pairs;
        double target;
        double factor;
        Pairs ordered;
    };
    const std::vector<Case> cases = {
        {"no pairs", {}, 1.0, 0.0, {}},
        {"one pair: secant through the origin", {{0.5, 0.25}}, 1.0, 0.5, {{0.5, 0.25}}},
        {"one pair, negative displacement", {{-0.5, 0.25}}, -1.0, 0.5, {{-0.5, 0.25}}},
        {"one tiny displacement", {{0.00005, 0.3}}, 1.0, 1.0, {{0.00005, 0.3}}},
        {"just above the tiny bound", {{0.0001001, 0.3}}, 0.0001001, 0.3, {{0.0001001, 0.3}}},
        {"between two pairs", {{0, 0}, {2, 1}}, 1.0, 0.5, {{0, 0}, {2, 1}}},
        {"above the pairs", {{0, 0}, {2, 1}}, 3.0, 1.5, {{0, 0}, {2, 1}}},
        {"below the pairs", {{1, 0.5}, {2, 1}}, 0.0, 0.0, {{1, 0.5}, {2, 1}}},
        {"newest in order", {{0, 0}, {2, 1}, {1, 0.4}}, 1.5, 0.7, {{0, 0}, {1, 0.4}, {2, 1}}},
        {"newest among four",
         {{0, 0}, {2, 1}, {3, 1.5}, {4, 2}, {1, 0.4}},
         3.5,
         1.75,
         {{0, 0}, {1, 0.4}, {2, 1}, {3, 1.5}, {4, 2}}},
        {"equal factor after the older",
         {{0, 0}, {2, 1}, {2.5, 1}},
         2.2,
         1.0,
         {{0, 0}, {2, 1}, {2.5, 1}}},
        {"falling displacement",
         {{0, 0}, {-2, 1}, {-3, 1.5}},
         -1.0,
         0.5,
         {{0, 0}, {-2, 1}, {-3, 1.5}}},
        {"equal displacements: the upper pair's factor",
         {{1, 0.5}, {1, 0.8}},
         2.0,
         0.8,
         {{1, 0.5}, {1, 0.8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(factgt(c.pairs, c.target), c.factor);
        EXPECT_EQ(history(), c.ordered);
    }
}

// The zero-load test uses the magnitude against the single-precision 1.0E-12; a skipped point
// gets two status lines per level.
TEST_F(Stiffness, ZeroLoadSkipsTheDegreeOfFreedom) {
    open_memory(kChStatus);
    open_memory(kChLog);
    struct Case {
        double load;
        int skip;
    };
    for (const Case c :
         {Case{5.0e-13, 1}, Case{-5.0e-13, 1}, Case{0.0, 1}, Case{2.0e-12, 0}, Case{-2.0e-12, 0},
          Case{static_cast<double>(1.0e-12f), 0}, Case{9.9999999e-13, 1}}) {
        SCOPED_TRACE(c.load);
        FArray1<double, 6> load{};
        load.fill(100.0);
        load(4) = c.load;
        open_memory(kChStatus);
        int skip = -1;
        CAPDOF(2, 4, 3, 2, 6, load, skip);
        EXPECT_EQ(skip, c.skip);
        close_channel(kChStatus);
        const std::string expect = c.skip == 0
                                       ? ""
                                       : "      DOF :     4 POINT :     1\n"
                                         "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
                                         "      DOF :     4 POINT :     2\n"
                                         "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n";
        EXPECT_EQ(memory_contents(kChStatus), expect);
    }
    // Its titles and records are not written in this build: the run cannot complete.
    EXPECT_EQ(CONSTS.KNOTAV, 1);
}

// CAPTBL closes the point file after a degree-of-freedom point only; CAPFLEX without the cap
// stiffness asked for is not missing anything.
TEST_F(Stiffness, StandInsLeaveWhatThePointsRelyOn) {
    open_memory(kChLog);
    open_memory(kChKPoint);
    int hold = 1;
    CAPTBL(0, 1, 3, 3, 6, hold);
    EXPECT_EQ(hold, 1);
    EXPECT_TRUE(channel_open(kChKPoint));
    CAPFLEX(0, 1, 3, 6, 6, ANLPTS.PTLEV);
    EXPECT_EQ(CONSTS.KNOTAV, 0);
    CAPTBL(2, 1, 3, 3, 6, hold);
    EXPECT_EQ(hold, 0);
    EXPECT_FALSE(channel_open(kChKPoint));
    EXPECT_EQ(CONSTS.KNOTAV, 1);
}

} // namespace
} // namespace pc
