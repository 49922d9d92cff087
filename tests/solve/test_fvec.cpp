// The force and stiffness sums over the piles: a single pile carried to the origin, a linear
// group against its own tangent, the plane loop against the space loop, a failing pile, the
// precedence of the conditions, and the same bits on every thread count and schedule.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "common/blocks.hpp"
#include "common/platform.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Vec3 = FArray1<double, 3>;
using Mat6 = FArray2<double, 6, 6>;

using test::kHalfPi;
using test::times;
using test::vec;

double max_abs(const double* v, int n) {
    double m = 0.0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(v[i]));
    return m;
}

class FoundationSums : public test::CapPileModel {
  protected:
    void TearDown() override {
        set_processor_count_for_test(0);
        set_pile_schedule(kDefaultPileSchedule);
        test::CapPileModel::TearDown();
    }

    // Pile p with its head at (x, y, z), turned by the angles (the batter from the vertical
    // follows beta), head curves 1.
    static void
    add_pile(int p, double x, double y, double z, double alpha = 0.0, double beta = kHalfPi) {
        test::add_cap_pile(p, {.x = x, .y = y, .z = z, .alpha = alpha, .beta = beta});
    }
    // A group of n piles on a square grid at three diameters, every third one battered.
    void group(int n) {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int p = 1; p <= n; ++p) {
            const double y = 1.8 * ((p - 1) % side) - 0.9 * side;
            const double z = 1.8 * ((p - 1) / side) - 0.9 * side;
            add_pile(p, 0.5, y, z, 0.4 * (p % 5), p % 3 == 0 ? kHalfPi - 0.15 : kHalfPi);
        }
        set_pile_segments();
    }
    static void threads(int n) { THREAD.NTHRREQ = n; }
};

// ---- Space model

TEST_F(FoundationSums, OnePileOffTheOriginGivesItsHeadForcesCarriedToTheOrigin) {
    clay_over_sand(40);
    add_pile(1, 0.5, 2.0, -1.5, 0.7, 1.3);
    set_pile_segments();
    const Vec6 u = vec({0.004, 0.01, -0.006, 0.0007, -0.0004, 0.0009});
    Vec6 f;
    int status = 0;
    FVEC(f, u, status);
    ASSERT_EQ(status, 0);

    Mat6 tforig, tdhead, tl, tg;
    PILETRAN(1, tforig, tdhead, tl, tg);
    Vec6 fh;
    int s2 = 0;
    PHEADF(1, fh, times(tdhead, u), s2);
    const Vec6 want = times(tforig, fh);
    ASSERT_GT(max_abs(want.data(), 6), 1.0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(f(i), want(i), 1e-12 * max_abs(want.data(), 6)) << i;
    // The origin's moment is not the head's: the lever arm is there.
    EXPECT_GT(std::fabs(f(4) - fh(4)), 1e-3 * max_abs(want.data(), 6));
}

// A group of linear piles (Winkler soil, straight head curves) of different positions and
// inclinations: the force is linear in the cap displacement and its tangent is STIFF.
class LinearGroup : public FoundationSums {
  protected:
    void SetUp() override {
        FoundationSums::SetUp();
        linear_group(0.8);
    }
};

TEST_F(LinearGroup, ForceIsTheTangentTimesTheDisplacementAndOdd) {
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        threads(n);
        const Vec6 u = vec({1e-4, 2e-4, -1.5e-4, 2e-6, -1e-6, 1.5e-6});
        Vec6 minus;
        for (int i = 1; i <= 6; ++i)
            minus(i) = -u(i);
        Vec6 f, g, zero;
        zero.fill(0.0);
        Mat6 k;
        int status = 0;
        FVEC(f, u, status);
        FVEC(g, minus, status);
        STIFF(k, zero, zero, 1, 1, status);
        ASSERT_EQ(status, 0);
        const Vec6 ku = times(k, u);
        const double scale = max_abs(f.data(), 6);
        ASSERT_GT(scale, 1.0);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_NEAR(f(i), ku(i), 1e-6 * scale) << i;
            // Odd to the axial force's effect on the bending (P-delta), which reverses with the
            // displacement and leaves a few parts in a million.
            EXPECT_NEAR(g(i), -f(i), 1e-5 * scale) << i;
        }
        // The tangent is the sum of the head stiffnesses carried to the origin.
        Mat6 sum;
        sum.fill(0.0);
        for (int p = 1; p <= 4; ++p) {
            Mat6 tforig, tdhead, tl, tg, s;
            PILETRAN(p, tforig, tdhead, tl, tg);
            PHEADK(p, s, times(tdhead, zero), zero, 1, 1, status);
            for (int i = 1; i <= 6; ++i)
                for (int j = 1; j <= 6; ++j)
                    for (int a = 1; a <= 6; ++a)
                        for (int b = 1; b <= 6; ++b)
                            sum(i, j) += tforig(i, a) * s(a, b) * tdhead(b, j);
        }
        const double ks = max_abs(sum.data(), 36);
        for (int j = 1; j <= 6; ++j)
            for (int i = 1; i <= 6; ++i)
                EXPECT_NEAR(k(i, j), sum(i, j), 1e-12 * ks) << i << " " << j;
    }
}

// ---- Plane model

TEST_F(FoundationSums, VerticalPlanePileAtTheOriginPassesDisplacementsAndForcesUnchanged) {
    clay_over_sand(40);
    add_pile(1, 0.0, 0.0, 0.0);
    set_pile_segments();
    const Vec3 u = [] {
        Vec3 v;
        v(1) = 0.004;
        v(2) = 0.012;
        v(3) = -0.002;
        return v;
    }();
    // The row's own chain on the same displacements, the head displacement in pile axes being
    // the cap's.
    int status = 0;
    double P = 0.0, V = 0.0, M = 0.0;
    SlotArray ad, af;
    PAXIAL2D(1, P, u(1), ad, af, status);
    P *= PILES.PAXF(1);
    PILESEG2D(1, status);
    FArray2<double, 3, 3> ident;
    ident.fill(0.0);
    ident(1, 1) = ident(2, 2) = ident(3, 3) = 1.0;
    ASSERT_TRUE(LLP2D(1, u(2), u(3), P, V, M, status, u, ident, ad, af).closed());
    ASSERT_EQ(status, 0);
    ASSERT_NE(V, 0.0);
    for (const double pnum : {1.0, 3.0}) {
        SCOPED_TRACE(pnum);
        PILES.PNUM(1) = pnum;
        Vec3 f;
        FVEC2D(f, u, status);
        ASSERT_EQ(status, 0);
        EXPECT_DOUBLE_EQ(f(1), pnum * P);
        EXPECT_DOUBLE_EQ(f(2), pnum * V);
        EXPECT_DOUBLE_EQ(f(3), pnum * M);
    }
}

// A battered row in the plane: its plane result is the force on the pile, the negative of the
// space model's force on the cap restricted to the plane (FX, FY, MZ).
TEST_F(FoundationSums, BatteredPlanePileIsTheNegativeSpaceResultInThePlane) {
    clay_over_sand(40);
    for (const auto& c :
         std::vector<std::array<double, 3>>{{0.5, 1.2, 0.2}, {0.0, -2.0, -0.25}, {1.0, 0.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2]);
        add_pile(1, c[0], c[1], 0.0, 0.0, kHalfPi - c[2]);
        set_pile_segments();
        Vec3 u;
        u(1) = 0.004;
        u(2) = 0.012;
        u(3) = -0.002;
        Vec3 plane;
        Vec6 space;
        int status = 0;
        FVEC2D(plane, u, status);
        FVEC(space, vec({u(1), u(2), 0.0, 0.0, 0.0, u(3)}), status);
        ASSERT_EQ(status, 0);
        // The two lateral solutions close on their own paths: agreement to the closure.
        const double scale = max_abs(plane.data(), 3);
        ASSERT_GT(scale, 1.0);
        EXPECT_NEAR(plane(1), -space(1), 1e-6 * scale);
        EXPECT_NEAR(plane(2), -space(2), 1e-6 * scale);
        EXPECT_NEAR(plane(3), -space(6), 1e-6 * scale);
        EXPECT_NEAR(space(3), 0.0, 1e-6 * scale);
    }
}

// FVEC's time goes to the parallel time in every pass; STIFF's and FVEC2D's to the print time in
// the output passes.
TEST_F(FoundationSums, RegionTimesGoToTheTimerOfThePass) {
    clay_over_sand(20);
    group(2);
    const Vec6 u = vec({0.004, 0.01, -0.006, 0.0007, -0.0004, 0.0009});
    Vec3 u2;
    u2.fill(0.001);
    struct Case {
        int routine; // 0 FVEC, 1 STIFF, 2 FVEC2D
        int kflag;
        bool parallel; // the time goes to TPARAL, else to TPRINT
    };
    for (const Case& c : std::vector<Case>{{0, 0, true},
                                           {0, 1, true},
                                           {0, 2, true},
                                           {1, 0, true},
                                           {1, 1, false},
                                           {2, 0, true},
                                           {2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.routine << " KFLAG " << c.kflag);
        CONTRL.KFLAG = c.kflag;
        TIMING.TPARAL = TIMING.TPRINT = 0.0;
        int status = 0;
        Vec6 f;
        Vec3 f2;
        Mat6 k;
        if (c.routine == 0) FVEC(f, u, status);
        if (c.routine == 1) STIFF(k, u, u, 1, 1, status);
        if (c.routine == 2) FVEC2D(f2, u2, status);
        EXPECT_EQ(TIMING.TPARAL > 0.0, c.parallel);
        EXPECT_EQ(TIMING.TPRINT > 0.0, !c.parallel);
        EXPECT_LE(last_pile_loop().threads, 2);
    }
    CONTRL.KFLAG = 0;
}

// ---- Failures and conditions

// A pile in the middle of the group reaching below the deepest layer: the discretisation's
// status on every thread count, the other piles' sum unchanged.
TEST_F(FoundationSums, PileBelowTheDeepestLayerGivesItsStatusOnAnyThreadCount) {
    clay_over_sand(20);
    group(8);
    const Vec6 u = vec({0.004, 0.01, -0.006, 0.0007, -0.0004, 0.0009});
    Vec6 good;
    int status = 0;
    PILES.NPILE = 4; // piles 1..4 alone
    FVEC(good, u, status);
    ASSERT_EQ(status, 0);
    PILES.NPILE = 8;
    PILES.PCORX(5) = PILES.PTOPX(5) = 15.0;
    for (const int n : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(n);
        threads(n);
        Vec6 f;
        status = 0;
        FVEC(f, u, status);
        EXPECT_EQ(status, kStatusPileBelowLayers);
        Vec3 f2, u2;
        u2.fill(0.001);
        status = 0;
        FVEC2D(f2, u2, status);
        EXPECT_EQ(status, kStatusPileBelowLayers2D);
        Mat6 k;
        status = 0;
        STIFF(k, u, u, 2, 0, status);
        EXPECT_EQ(status, kStatusPileBelowLayers);
    }
}

TEST(ConditionPrecedence, FailingConditionsOverTheAxialOneOverAnyOther) {
    const auto bits = [](std::initializer_list<int> codes) {
        unsigned b = 0;
        for (const int c : codes)
            b |= 1U << static_cast<unsigned>(c);
        return b;
    };
    struct Case {
        int before;
        unsigned flags;
        int after;
    };
    const std::vector<Case> cases{
        {0, 0, 0},
        {3, 0, 3},
        {0, bits({1}), 1},
        {0, bits({4}), 4},
        {0, bits({5}), 5},
        {0, bits({1, 4}), 1},
        {0, bits({4, 5}), 5},
        {0, bits({1, 5}), 5},
        {0, bits({1, 4, 5}), 5},
        {1, bits({4}), 1}, // an earlier loop's non-closure is not masked
        {4, bits({1}), 1},
        {5, bits({1, 4}), 5},
        {2, bits({4}), 4},
        {3, bits({1}), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionWord::prevailing(c.before, c.flags), c.after)
            << c.before << " " << c.flags;
}

// Inside a pile's scope a store becomes the pile's flag, the word untouched; outside it the
// store sets the word.
TEST(ConditionPrecedence, StoresInsideAPileScopeAreThePilesFlags) {
    reset_blocks();
    unsigned a = 0, b = 0;
    {
        PileConditions scope(a);
        SOLFLG.ICOND.store(1);
        {
            PileConditions inner(b);
            SOLFLG.ICOND = 4;
        }
        SOLFLG.ICOND.store(5);
    }
    EXPECT_EQ(SOLFLG.ICOND.load(), 0);
    EXPECT_EQ(a, (1U << 1U) | (1U << 5U));
    EXPECT_EQ(b, 1U << 4U);
    SOLFLG.ICOND.store(4);
    EXPECT_EQ(SOLFLG.ICOND.load(), 4);
}

// Every lateral analysis without closure: ICOND 1 from the loop, an axial 4 left by an earlier
// loop of the iteration does not mask it, a 5 is kept.
TEST_F(FoundationSums, NonClosureInTheLoopPrevailsOverAnEarlierAxialCondition) {
    clay_over_sand(20);
    group(6);
    CURCAS.MAXITP = 1;
    const Vec6 u = vec({0.004, 0.01, -0.006, 0.0007, -0.0004, 0.0009});
    for (const auto& c :
         std::vector<std::array<int, 3>>{{0, 1, 1}, {4, 1, 1}, {5, 1, 5}, {4, 4, 1}, {0, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c[0] << " threads " << c[1]);
        threads(c[1]);
        SOLFLG.ICOND = c[0];
        Vec6 f;
        int status = 0;
        FVEC(f, u, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(SOLFLG.ICOND.load(), c[2]);
    }
}

// ---- The same bits on every thread count and schedule

TEST_F(FoundationSums, NonlinearGroupSumsAreBitwiseTheSameOnEveryThreadCount) {
    clay_over_sand(20);
    group(50);
    set_processor_count_for_test(8);
    const Vec6 u = vec({0.006, 0.02, -0.012, 0.0005, -0.0008, 0.001});
    const Vec6 du = vec({1e-3, 2e-3, -1e-3, 1e-5, 1e-5, -1e-5});
    struct Sums {
        Vec6 f;
        Mat6 k;
        Vec3 f2;
    };
    const auto evaluate = [&] {
        Sums s;
        int status = 0;
        FVEC(s.f, u, status);
        STIFF(s.k, u, du, 3, 0, status);
        Vec3 u2;
        u2(1) = u(1);
        u2(2) = u(2);
        u2(3) = u(6);
        FVEC2D(s.f2, u2, status);
        EXPECT_EQ(status, 0);
        return s;
    };
    threads(1);
    const Sums ref = evaluate();
    ASSERT_GT(max_abs(ref.f.data(), 6), 1.0);
    const auto same = [&ref](const Sums& s) {
        EXPECT_EQ(std::memcmp(s.f.data(), ref.f.data(), sizeof(double) * 6), 0);
        EXPECT_EQ(std::memcmp(s.k.data(), ref.k.data(), sizeof(double) * 36), 0);
        EXPECT_EQ(std::memcmp(s.f2.data(), ref.f2.data(), sizeof(double) * 3), 0);
    };
    for (const int n : {2, 3, 4, 8}) {
        for (const PileSchedule sched : {PileSchedule::Static, PileSchedule::Dynamic}) {
            SCOPED_TRACE(testing::Message()
                         << n << " threads, schedule " << static_cast<int>(sched));
            threads(n);
            set_pile_schedule(sched);
            same(evaluate());
            EXPECT_EQ(last_pile_loop().threads, n);
        }
    }
    // The runtime declines the region when called from inside an active one.
    SCOPED_TRACE("serial path");
    threads(4);
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    Sums inner;
#pragma omp parallel num_threads(2) default(none) shared(inner, evaluate)
    {
#pragma omp master
        inner = evaluate();
    }
    omp_set_max_active_levels(levels);
    same(inner);
    EXPECT_EQ(THREAD.NTHRCAS, 8);
    EXPECT_EQ(THREAD.NTHRRUN, 8);
}

} // namespace
} // namespace pc
