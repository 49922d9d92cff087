// The equivalent depth (ILAYEQ 1) of a lower layer under an upper one of every soil code: the
// resistance that the upper layer integrates counts in the depth of the lower, so that no upper
// layer that resists leaves the lower at an equivalent depth of 0; the figures below rock are
// worked by hand from the criteria; an upper layer without an ultimate resistance (an elastic
// subgrade without its maximum stress) leaves the lower at its plain depth. English units,
// inches and pounds: the upper layer from the ground to 96 in, the lower below it, a pile of
// 24 in in 12 in segments.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr double kB = 24.0;
constexpr double kTop = 96.0; // the lower layer's top

class EquivalentDepthPairs : public test::PyModel {
  protected:
    // The equivalent depth of the lower layer's top and the integral of the upper layer, after
    // one evaluation of the pile at a deflection of 0.01 in.
    struct Result {
        int status;
        double eqdepth, puint;
    };
    Result evaluate(const test::LayerSpec& upper, const test::LayerSpec& lower) {
        CONTRL.ILAYEQ = 1;
        CONTRL.ILAYSM = 0;
        CONTRL.IPYPRT = 0;
        SOLFLG.KPYGEN = 0;
        SOLFLG.KPYSTO = 0;
        layers({upper, lower});
        property(240.0, 20, kB);
        pile(kPile, 0.0);
        discretise(kPile);
        PYPILE.EQDEPTH.fill(0.0);
        PYPILE.PUINT.fill(0.0);
        const int status = run_pysoil(kPile, 0.01);
        return {status, PYPILE.EQDEPTH(kPile, 2), PYPILE.PUINT(kPile, 1)};
    }
};

test::LayerSpec upper_of(int code) { return test::soil_of(code, 0.0, kTop); }
test::LayerSpec lower_of(int code) { return test::soil_of(code, kTop, 600.0); }

// Every upper code over every lower code whose criterion reads an equivalent depth (the shorter
// frames of codes 6, 9, 11 and 12 read the depth below the ground line). The upper layer's
// integral is finite and above 0, and so is the lower layer's depth; it differs from the plain
// depth, the upper layer counting by its own resistance.
TEST_F(EquivalentDepthPairs, EveryUpperLayerCountsInTheDepthOfTheLower) {
    for (const int up : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        for (const int low : {1, 2, 3, 4, 7, 8, 10, 13, 14}) {
            SCOPED_TRACE("code " + std::to_string(up) + " over code " + std::to_string(low));
            const Result r = evaluate(upper_of(up), lower_of(low));
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(std::isfinite(r.puint) && r.puint > 0.0) << r.puint;
            EXPECT_TRUE(std::isfinite(r.eqdepth) && r.eqdepth > 0.0) << r.eqdepth;
            EXPECT_NE(r.eqdepth, kTop);
        }
}

// The depth in soft clay (J 0.5, static) at which its ultimate resistance c b min(3 + g z / c
// + J z / b, 9), integrated from the layer's top, reaches pu.
double soft_clay_depth(double pu, double c, double g, double b) {
    const double a = 0.25 * c + 0.5 * g * b, bb = 3.0 * c * b;
    const double xr = 6.0 * c * b / (0.5 * c + g * b);
    const double reach = a * xr * xr + bb * xr;
    if (pu > reach) return xr + (pu - reach) / (9.0 * c * b);
    return (std::sqrt(bb * bb + 4.0 * a * pu) - bb) / (2.0 * a);
}

// Weak rock: pur = alpha_r qu b (1 + 1.4 x / b) down to 3 b, 5.2 alpha_r qu b below.
double weak_rock_pur(double qu, double rqd, double x) {
    const double ar = 1.0 - rqd / 150.0, xr = x + 1e-8;
    return xr <= 3.0 * kB ? ar * qu * kB * (1.0 + 1.4 * xr / kB) : 5.2 * ar * qu * kB;
}

// The upper layer's integral by hand, and the soft clay's depth that meets it. Nodes lie every
// 12 in; the layer's nodes are those at 0 to 84 in (the node at 96 in is the lower layer's).
// Weak rock takes pur over the 12 in above every node after the first and, at its last node,
// over the 12 in below it; vuggy limestone (b c, c half its qu) and the elastic subgrade (ST b)
// take their ultimate resistance over the 12 in above each node and, at the last, the rest of the
// layer below it: 96 in in all. Soft clay below: c 8 psi, unit weight 0.04 pci (that of the rock
// too, so that the average from the ground is the same).
TEST_F(EquivalentDepthPairs, RockAboveSoftClayByHand) {
    const double c = 8.0, g = 0.04;
    const test::LayerSpec clay{1, kTop, 600.0, c, g, 0.01};
    double rock = 0.0;
    for (const double x : {12.0, 24.0, 36.0, 48.0, 60.0, 72.0, 84.0})
        rock += 12.0 * weak_rock_pur(1000.0, 50.0, x);
    rock += 12.0 * weak_rock_pur(1000.0, 50.0, 84.0);
    struct Case {
        const char* what;
        test::LayerSpec upper;
        double puint;
    };
    const Case cases[] = {
        {"weak rock, qu 1000 psi, RQD 50",
         {9, 0.0, kTop, 1000.0, g, 0.0005, 50.0, 0.0, 0.0, 1e5},
         rock},
        {"vuggy limestone, qu 2000 psi (c 1000 psi)",
         {6, 0.0, kTop, 2000.0, g},
         96.0 * kB * 1000.0},
        {"elastic subgrade, ST 50 psi",
         {12, 0.0, kTop, 50.0, g, 0.0, 0.0, 100.0},
         96.0 * 50.0 * kB},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Result r = evaluate(k.upper, clay);
        ASSERT_EQ(r.status, 0);
        EXPECT_NEAR(r.puint, k.puint, 1e-9 * k.puint);
        EXPECT_NEAR(r.eqdepth, soft_clay_depth(k.puint, c, g, kB), 1e-9 * r.eqdepth);
    }
    // The weak rock is far stronger than the clay: 8 ft of it stand for some 294 ft of clay.
    EXPECT_NEAR(soft_clay_depth(rock, c, g, kB) / 12.0, 294.4, 0.05);
}

// An elastic subgrade without its maximum stress (ST 0) has no ultimate resistance: the layer
// below keeps its plain depth, 96 in below the ground, and so does one further down.
TEST_F(EquivalentDepthPairs, BelowAnElasticSubgradeWithoutACutOffThePlainDepth) {
    for (const int low : {1, 4, 7}) {
        SCOPED_TRACE(low);
        const Result r = evaluate({12, 0.0, kTop, 0.0, 0.04, 0.0, 0.0, 100.0}, lower_of(low));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.puint, 0.0);
        EXPECT_EQ(r.eqdepth, kTop);
    }
}

} // namespace
} // namespace pc
