// The direction-following stiffness of closely spaced piles: with factors that do not depend on
// the direction it is the tangent of the force sum; with computed factors it differs from the
// tangent only in the columns of the horizontal movement; it leaves the cap displacement and the
// multipliers as they were for that displacement.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

using test::kHalfPi;
using test::vec;

double max_abs(const Mat6& m, int j) {
    double a = 0.0;
    for (int i = 1; i <= 6; ++i)
        a = std::max(a, std::fabs(m(i, j)));
    return a;
}

// Soft clay over sand (kN, m); piles of 0.6 m and 20 m, nonlinear head curves.
class DirectionStiffness : public test::CapPileModel {
  protected:
    void SetUp() override {
        test::CapPileModel::SetUp();
        clay_over_sand(40);
    }

    // Pile p with its head at (0.5, y, z), turned by alpha and battered from the vertical.
    static void add_pile(int p, double y, double z, double alpha, double beta) {
        test::add_cap_pile(
            p, {.x = 0.5, .y = y, .z = z, .alpha = alpha, .beta = beta, .unit_multipliers = false});
    }

    // Three piles in a line along Y at 3 diameters, the last one battered: moving along Y they
    // stand in line, along Z side by side, so the factors of the two directions differ.
    static void line_of_three() {
        add_pile(1, -1.8, 0.0, 0.0, kHalfPi);
        add_pile(2, 0.0, 0.0, 0.3, kHalfPi);
        add_pile(3, 1.8, 0.0, 1.2, kHalfPi - 0.15);
        set_pile_segments();
    }

    // A cap displacement moving obliquely in the plane.
    const Vec6 u = vec({0.004, 0.006, 0.003, 0.0002, -0.0003, 0.0004});
};

TEST_F(DirectionStiffness, WithFactorsOfNoDirectionItIsTheTangentOfTheForceSum) {
    line_of_three();
    CONTRL.PYMODE = 2;
    const double user[] = {0.55, 0.7, 0.85};
    for (int p = 1; p <= 3; ++p) {
        PYMULT.PMULTY(p) = PYMULT.PMULTZ(p) = user[p - 1];
        PYMULT.YMULTY(p) = PYMULT.YMULTZ(p) = 1.0;
    }
    Vec6 load = vec({-3000.0, 150.0, 80.0, 0.0, 0.0, 0.0});
    Vec6 ucap = u;
    Vec6 duinc;
    duinc.fill(0.0);
    int itcap = 11, kplain = 1, ktors = 0, status = 0;
    REDFACDIR(ucap, load, itcap, ktors);
    Mat6 tangent, scrf;
    STIFF(tangent, ucap, duinc, itcap, kplain, status);
    STIFFRF(scrf, ucap, duinc, load, itcap, kplain, ktors, status);
    ASSERT_EQ(status, 0);
    for (int j = 1; j <= 6; ++j) {
        const double scale = max_abs(tangent, j);
        ASSERT_GT(scale, 0.0) << j;
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(scrf(i, j), tangent(i, j), 1e-4 * scale) << i << " " << j;
    }
}

// Computed factors (the group's own, for the sense of movement) weighted by the direction of the
// movement: a change of UY or UZ turns the direction and so changes the factors, which the
// tangent at fixed factors does not see; UX and the rotations leave the direction alone.
TEST_F(DirectionStiffness, ComputedFactorsFollowTheHorizontalMovementOnly) {
    line_of_three();
    CONTRL.PYMODE = 1;
    Vec6 load = vec({-3000.0, 150.0, 80.0, 0.0, 0.0, 0.0});
    Vec6 ucap = u;
    Vec6 duinc = vec({1e-4, -2e-4, 1e-4, 1e-5, 1e-5, -1e-5});
    int itcap = 12, kplain = 1, ktors = 0, status = 0;
    REDFACDIR(ucap, load, itcap, ktors);
    ASSERT_NE(PYMULT.PMULTY(2), PYMULT.PMULTZ(2));
    const PyMultBlk before = PYMULT;
    Mat6 tangent, scrf;
    STIFF(tangent, ucap, duinc, itcap, kplain, status);
    STIFFRF(scrf, ucap, duinc, load, itcap, kplain, ktors, status);
    ASSERT_EQ(status, 0);
    for (const int j : {1, 4, 5, 6}) {
        const double scale = max_abs(tangent, j);
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(scrf(i, j), tangent(i, j), 1e-4 * scale) << i << " " << j;
    }
    for (const int j : {2, 3}) {
        double diff = 0.0;
        for (int i = 1; i <= 6; ++i)
            diff = std::max(diff, std::fabs(scrf(i, j) - tangent(i, j)));
        EXPECT_GT(diff, 1e-2 * max_abs(tangent, j)) << j;
    }
    // The cap displacement and every multiplier column as they were for it.
    EXPECT_EQ(std::memcmp(ucap.data(), u.data(), sizeof(double) * 6), 0);
    EXPECT_EQ(std::memcmp(&PYMULT, &before, sizeof(PyMultBlk)), 0);
}

// The steps follow the rule of the pile-head stiffness: a last increment far larger than the
// steps keeps them (the same bits as the plain steps); the first iterations, or a small last
// increment, shrink them, and the tangent is the same to the accuracy that such steps leave.
TEST_F(DirectionStiffness, TheStepRuleOfThePileHeadStiffness) {
    line_of_three();
    CONTRL.PYMODE = 3;
    CONTRL.PYMOVE(1) = 1.0;
    CONTRL.PYMOVE(2) = -0.5;
    Vec6 load = vec({-3000.0, 150.0, 80.0, 0.0, 0.0, 0.0});
    Vec6 ucap = u;
    const auto run = [&](int itcap, int kplain, double inc) {
        Vec6 duinc = vec({inc, inc, inc, inc, inc, inc});
        int ktors = 0, status = 0;
        Mat6 scrf;
        STIFFRF(scrf, ucap, duinc, load, itcap, kplain, ktors, status);
        EXPECT_EQ(status, 0);
        return scrf;
    };
    const Mat6 plain = run(11, 1, 0.0);
    const Mat6 kept = run(15, 0, 1e-3);
    EXPECT_EQ(std::memcmp(kept.data(), plain.data(), sizeof(double) * 36), 0);
    for (const auto& [itcap, inc] : std::vector<std::pair<int, double>>{{2, 1e-3}, {15, 0.0}}) {
        SCOPED_TRACE(testing::Message() << itcap << " " << inc);
        const Mat6 small = run(itcap, 0, inc);
        EXPECT_NE(std::memcmp(small.data(), plain.data(), sizeof(double) * 36), 0);
        for (int j = 1; j <= 6; ++j)
            for (int i = 1; i <= 6; ++i)
                EXPECT_NEAR(small(i, j), plain(i, j), 5e-3 * max_abs(plain, j)) << i << " " << j;
    }
}

} // namespace
} // namespace pc
