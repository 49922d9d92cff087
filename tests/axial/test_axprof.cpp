// The axial profile of a pile against its own generated load-settlement curve: a driven pile in
// soft clay whose head stands 2.2 elements above the ground, so that its top node curves carry
// no transfer in either builder and both integrate the same curves (no element middle lies
// between the ground and the first node in the soil, where the two lay their curves apart). At a
// tabulated head movement the profile reproduces the curve's head load; between points the search
// converges; outside the curve the end point's profile comes back; pull-out mirrors it; zero gives
// zeros.
#include <cmath>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "axial/integration.hpp"
#include "common/blocks.hpp"
#include "tests/axial/headcurve_fixture.hpp"

namespace pc::test {
namespace {

class AxialProfile : public HeadCurveModel {
  protected:
    void SetUp() override {
        HeadCurveModel::SetUp();
        layers({{1, 66, 2000, 0.04, 5.0, 0.0, 0.01}});
        pile(0.0, 66.0, 1, 600.0, n, 24.0);
        int status = 0;
        BranchPoints f1{}, u1{}, f2{}, u2{};
        ls_both(status, f1, u1, f2, u2);
        ASSERT_EQ(status, 0);
    }

    // The profile at head displacement d as the analysis computes it.
    void profile(double d) {
        Curves& c = cv;
        c = Curves{};
        int status = 0;
        side(c, status);
        tip(c, d, status);
        ASSERT_EQ(status, 0);
        disp = FArray1<double, kNodeSlots>{};
        force = FArray1<double, kNodeSlots>{};
        SOLFLG.ICOND = 0;
        AXPROF(1, 1, d, status, 10, disp, force, c.tzt, c.tzz, c.tmax, c.phi, c.ea, c.pos, c.per,
               c.dia, c.npt, c.dep, c.q, c.w);
        EXPECT_EQ(status, 0);
    }

    static constexpr int n = 20;
    Curves cv;
    FArray1<double, kNodeSlots> disp{}, force{};
};

TEST_F(AxialProfile, ReproducesTheGeneratedCurve) {
    const auto& ls = LSTAB;
    // Every tabulated point: one evaluation at its tip movement gives its head load.
    for (int j = 1; j <= 19; ++j) {
        if (j == 10) continue;
        SCOPED_TRACE(j);
        profile(ls.TOPMOV(1, j));
        EXPECT_EQ(SOLFLG.ICOND.load(), 0);
        EXPECT_NEAR(force(4), ls.TOPLOD(1, j), 1e-4 * std::fabs(ls.TOPLOD(1, j)));
        EXPECT_NEAR(disp(4), ls.TOPMOV(1, j), 1e-4 * std::fabs(ls.TOPMOV(1, j)));
        EXPECT_NEAR(disp(n + 4), ls.TIPMOV(1, j), 1e-4 * std::fabs(ls.TIPMOV(1, j)));
    }
    // Between points the search meets the displacement; every node moves and carries load in
    // the displacement's direction, the movement growing from the tip to the head.
    for (int j = 1; j < 19; ++j) {
        const double d = 0.3 * ls.TOPMOV(1, j) + 0.7 * ls.TOPMOV(1, j + 1);
        if (d == 0.0) continue;
        SCOPED_TRACE(d);
        profile(d);
        EXPECT_EQ(SOLFLG.ICOND.load(), 0);
        EXPECT_NEAR(disp(4), d, 1e-3 * std::fabs(d));
        for (int k = 1; k <= n + 1; ++k) {
            EXPECT_GT(disp(k + 3) * d, 0.0) << k;
            EXPECT_GE(force(k + 3) * d, 0.0) << k;
            if (k > 1) {
                EXPECT_GE(std::fabs(disp(k + 2)), std::fabs(disp(k + 3))) << k;
            }
        }
        EXPECT_EQ(disp(3), 0.0);
        EXPECT_EQ(disp(n + 5), 0.0);
    }
}

TEST_F(AxialProfile, ZeroAndOutsideTheCurve) {
    const auto& ls = LSTAB;
    profile(0.0);
    EXPECT_EQ(SOLFLG.ICOND.load(), 0);
    for (int k = 1; k <= kNodeSlots; ++k) {
        EXPECT_EQ(disp(k), 0.0) << k;
        EXPECT_EQ(force(k), 0.0) << k;
    }
    // Beyond either end: the end point's profile, whatever the displacement.
    for (const int end : {1, 19}) {
        SCOPED_TRACE(end);
        profile(3.0 * ls.TOPMOV(1, end));
        const FArray1<double, kNodeSlots> far = disp, far_force = force;
        EXPECT_EQ(SOLFLG.ICOND.load(), 0);
        EXPECT_NEAR(force(4), ls.TOPLOD(1, end), 1e-4 * std::fabs(ls.TOPLOD(1, end)));
        EXPECT_NEAR(disp(4), ls.TOPMOV(1, end), 1e-4 * std::fabs(ls.TOPMOV(1, end)));
        profile(1.5 * ls.TOPMOV(1, end));
        for (int k = 4; k <= n + 4; ++k) {
            EXPECT_EQ(disp(k), far(k));
            EXPECT_EQ(force(k), far_force(k));
        }
    }
}

// Pull-out is the compression profile of the same magnitude with the pull-out curves: built
// here by hand from the same tip movement through the shared integration, negated.
TEST_F(AxialProfile, PullOutMirrorsTheCompressionIntegration) {
    const double d = 0.5 * (LSTAB.TOPMOV(1, 3) + LSTAB.TOPMOV(1, 4));
    profile(d);
    ASSERT_EQ(SOLFLG.ICOND.load(), 0);
    const double u = -disp(n + 4);
    ASSERT_GT(u, 0.0);
    AxialPile p;
    p.n = n;
    p.length = 600.0;
    p.lv = 600.0;
    p.nsec = 1;
    p.tol = static_cast<double>(1e-4f);
    ElementSite site[n];
    element_sites(p, cv.dep, cv.pos, cv.per, cv.ea, site);
    double D[n + 1], F[n + 1];
    ASSERT_TRUE(
        integrate_pile(p, site, u, tip_load(u, 10, cv.q, cv.w), cv.tzt, cv.tzz, cv.npt, D, F));
    for (int e = 1; e <= n + 1; ++e) {
        EXPECT_EQ(disp(n + 5 - e), -D[e - 1]) << e;
        EXPECT_EQ(force(n + 5 - e), -F[e - 1]) << e;
    }
}

// A curve that a displacement cannot follow: the search gives up after its evaluations with
// ICOND 4, and so does an element whose movement never settles (a negative side value of a
// very soft pile), both leaving a profile.
TEST_F(AxialProfile, FailuresRaiseTheCondition) {
    // A curve whose tabulated head movements are not those of the pile: the search starts from
    // tip movements that do not reproduce them and cannot close in 26 evaluations.
    auto& ls = LSTAB;
    for (int j = 11; j <= 19; ++j)
        ls.TOPMOV(1, j) = 1e3 * (j - 10);
    profile(1500.0);
    EXPECT_EQ(SOLFLG.ICOND.load(), 4);
    EXPECT_NE(disp(4), 0.0);

    // The last two points of a curve at one head movement, the displacement on them: the
    // bracket's lower end, a finite profile.
    profile(0.0);
    ls.TOPMOV(1, 18) = ls.TOPMOV(1, 19);
    profile(ls.TOPMOV(1, 19));
    for (int k = 4; k <= n + 4; ++k) {
        EXPECT_TRUE(std::isfinite(disp(k))) << k;
        EXPECT_TRUE(std::isfinite(force(k))) << k;
    }

    layers({{5, 66, 2000, 0.04, 5.0, 0.0, 0.01, -2.0}});
    pile(0.0, 66.0, 1, 600.0, 2, 24.0, 1e-3);
    profile(ls.TOPMOV(1, 12));
    EXPECT_EQ(SOLFLG.ICOND.load(), 4);
}

} // namespace
} // namespace pc::test
