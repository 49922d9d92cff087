// The load factor of the target search and what the stand-ins of the estimation reports leave
// for the analysis points.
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

// Runs FACTGT on histories placed in the shared TGTSRC block. Both the inputs and the results live
// there, so history() is only meaningful after factgt() and shows what the last call left behind.
class Stiffness : public test::RunFixture {
  protected:
    // Pairs go in oldest first, so the last one is the newest. FACNXT starts at -99, a value no
    // case expects, so a FACTGT that leaves it unset fails the test.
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
    // Worked case "newest in order": the pair (1, 0.4) moves between (0, 0) and (2, 1), then 1.5
    // lies halfway from (1, 0.4) to (2, 1), giving 0.4 + 0.5 * 0.6 = 0.7. For the tiny
    // displacement a secant would give 0.3 / 0.00005 = 6000; 1.0 is expected instead.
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
        // Compared exactly, unlike the factor: the pairs may change places, but their values must
        // not change.
        EXPECT_EQ(history(), c.ordered);
    }
}

} // namespace
} // namespace pc
