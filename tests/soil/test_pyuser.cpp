// User p-y curves: a pile's whole behaviour from its set (PYUSER) and the layers of soil code 5
// (PYINTP). Curves of p = k_c y (linear), so the secant modulus of curve c is k_c.
#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 3;

class UserCurves : public test::PyModel {
  protected:
    // Set 1: curves at the given depths, each through (0, 0), (2, 2 k) and (4, 2.5 k).
    void curves(const std::vector<std::pair<double, double>>& depth_and_k) {
        CONTRL.IPYUSR = 1;
        auto& u = PYUSR;
        u.NPYSW = 1;
        u.NPYCRV(1) = static_cast<int>(depth_and_k.size());
        for (int c = 1; c <= u.NPYCRV(1); ++c) {
            const auto [depth, k] = depth_and_k[static_cast<std::size_t>(c - 1)];
            u.NPYPT(1, c) = 3;
            u.PYY(1, c, 0) = depth;
            u.PYY(1, c, 1) = 0.0;
            u.PYP(1, c, 1) = 0.0;
            u.PYY(1, c, 2) = 2.0;
            u.PYP(1, c, 2) = 2.0 * k;
            u.PYY(1, c, 3) = 4.0;
            u.PYP(1, c, 3) = 2.5 * k;
        }
    }
    // A 240 in pile of 20 segments, head at 0: station j at (j - 4) x 12 in.
    void user_pile(int set) {
        layers({{1, 0.0, 600.0, 10.0, 0.04, 0.005}});
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        PILES.IPYCRV(kPile) = set;
        discretise(kPile);
        open_memory(kChResults);
        open_memory(kChLog);
        esec.fill(99.0);
        esys.fill(99.0);
        psoil.fill(99.0);
    }
    void run_user(double y) {
        ydef.fill(y);
        PYUSER(kPile, ydef, esec, ysm1, ysm2, esys, psoil);
    }
    static bool short_message(int unit) {
        return memory_contents(unit).find("  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, "
                                          "PILE VARNO =     3") != std::string::npos;
    }
};

// A set of one curve (at 130 in) serves the stations above it alone; the first station below it
// raises the condition, and the stations from there to the tip get no soil.
TEST_F(UserCurves, SingleCurveSetAndCurvesStoppingShort) {
    curves({{130.0, 500.0}});
    user_pile(1);
    SOLFLG.ICOND = 0;
    run_user(1.0);
    for (int j = 4; j <= 14; ++j) { // z = 0 .. 120
        SCOPED_TRACE(j);
        EXPECT_DOUBLE_EQ(esec(j), 500.0);
        EXPECT_DOUBLE_EQ(psoil(j), -500.0);
    }
    for (int j = 15; j <= 24; ++j) { // z = 132 .. 240
        SCOPED_TRACE(j);
        EXPECT_EQ(esec(j), 0.0);
        EXPECT_EQ(esys(j), 0.0);
        EXPECT_EQ(psoil(j), 0.0);
    }
    EXPECT_EQ(SOLFLG.ICOND.load(), 5);
    EXPECT_TRUE(short_message(kChResults));
    EXPECT_TRUE(short_message(kChLog));
    EXPECT_EQ(PYPILE.XGRND(kPile), 0.0);
}

TEST_F(UserCurves, InterpolationInDepthAndAlongTheCurve) {
    curves({{0.0, 500.0}, {240.0, 1000.0}});
    user_pile(1);
    SOLFLG.ICOND = 0;
    PYMULT.PMULT(kPile) = 0.8;
    PYMULT.YMULT(kPile) = 2.0;
    run_user(1.0);
    // Station 9, z = 60: the modulus between the curves, the reaction from the deeper one.
    EXPECT_DOUBLE_EQ(esec(9), 0.8 / 2.0 * (1000.0 - 500.0 * 180.0 / 240.0));
    EXPECT_DOUBLE_EQ(psoil(9), -0.8 * 1000.0);
    // Station 24 at the depth of curve 2: that curve alone.
    EXPECT_DOUBLE_EQ(esec(24), 0.8 * 1000.0 / 2.0);
    EXPECT_EQ(SOLFLG.ICOND.load(), 0);
    // Beyond the last point the curve is held: p = 2.5 k at y = 10.
    run_user(-10.0);
    EXPECT_DOUBLE_EQ(psoil(24), 0.8 * 2500.0);
    EXPECT_DOUBLE_EQ(esec(24), 0.8 * 2500.0 / (10.0 * 2.0));
}

// Soil code 5 over the whole profile, the same single curve at 130 in: nodes above it take the
// curve, the integral runs over the nodes evaluated, the rest of the layer gets no soil.
TEST_F(UserCurves, LayerOfUserCurvesWithASingleCurve) {
    curves({{130.0, 500.0}});
    layers({{5, 0.0, 600.0}});
    property(240.0, 20, 24.0);
    pile(kPile, 0.0);
    PILES.IPYCRV(kPile) = -1;
    discretise(kPile);
    open_memory(kChResults);
    esec.fill(99.0);
    psoil.fill(99.0);
    esys.fill(99.0);
    SOLFLG.ICOND = 0;
    ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
    for (int i = 1; i <= 11; ++i) // x = 0 .. 120
        EXPECT_DOUBLE_EQ(esec(i), 500.0) << i;
    for (int i = 12; i <= 21; ++i) {
        EXPECT_EQ(esec(i), 0.0) << i;
        EXPECT_EQ(psoil(i), 0.0) << i;
    }
    EXPECT_EQ(SOLFLG.ICOND.load(), 5);
    EXPECT_DOUBLE_EQ(PYPILE.PUINT(kPile, 1), 11 * 1250.0 * 12.0); // nodes 1..11, pu = 2.5 k
    EXPECT_TRUE(short_message(kChResults));
}

} // namespace
} // namespace pc
