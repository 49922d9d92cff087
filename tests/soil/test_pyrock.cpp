// Weak rock, vuggy limestone and the elastic subgrade through PYSOIL, checked against the
// published criteria computed here from their formulas. English units: strengths in psi, moduli
// in psi or pci, inches.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

// The weak-rock criterion: qu the uniaxial strength (average), rqd in per cent, krm, Er.
struct RockCurve {
    double qu, rqd, krm, er, b, zg;
    double ar() const { return 1.0 - rqd / 150.0; }
    double xr() const { return zg + 1e-8; }
    double pur() const {
        return xr() <= 3.0 * b ? ar() * qu * b * (1.0 + 1.4 * xr() / b) : 5.2 * ar() * qu * b;
    }
    double kir() const {
        return xr() <= 3.0 * b ? (100.0 + 400.0 * xr() / (3.0 * b)) * er : 500.0 * er;
    }
    double yrm() const { return krm * b; }
    double ya() const { return std::pow(0.5 * pur() / (std::pow(yrm(), 0.25) * kir()), 4.0 / 3.0); }
    double p(double y) const {
        if (y < ya()) return kir() * y;
        return std::min(pur(), 0.5 * pur() * std::pow(y / yrm(), 0.25));
    }
};

class RockModel : public test::PyModel {
  protected:
    // The analysis mode, on a pile discretised afresh.
    void model(const std::vector<test::LayerSpec>& specs) {
        CONTRL.IPYPRT = 0;
        SOLFLG.KPYGEN = 0;
        SOLFLG.KPYSTO = 0;
        SOLFLG.NPYPTS = 0;
        layers(specs);
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
    }
    // A stored curve at depth x at the given deflections.
    void stored(double x, std::initializer_list<double> ys) {
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYGEN = 1;
        SOLFLG.KPYSTO = 1;
        SOLFLG.NPYPTS = static_cast<int>(ys.size());
        int k = 1;
        for (const double y : ys)
            CRVEXP.YEXP(k++) = y;
        move_node_one(kPile, x);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    }
    void default_curve(double x) { stored(x, {}); }
};

// qu 1000 psi, RQD 100 (alpha_r = 1/3), krm 0.0005, Er 1e5 psi.
const test::LayerSpec kRock{9, 0.0, 600.0, 1000.0, 0.08, 0.0005, 100.0, 0.0, 0.0, 1e5};

TEST_F(RockModel, WeakRockCurveAndItsIntegral) {
    model({kRock});
    const RockCurve r{1000.0, 100.0, 0.0005, 1e5, 24.0, 48.0}; // node 5
    ASSERT_NEAR(r.ar(), 1.0 / 3.0, 1e-15);
    const double ya = r.ya();
    for (const double y : {1e-6, 0.5 * ya, 2.0 * ya, 0.05, 0.2, 1.0})
        EXPECT_NEAR(p_at(5, y), r.p(y), 1e-9 * r.pur()) << y;
    // The initial line meets the quarter-power branch at ya.
    EXPECT_NEAR(r.kir() * ya, 0.5 * r.pur() * std::pow(ya / r.yrm(), 0.25), 1e-9 * r.pur());
    EXPECT_NEAR(p_at(5, ya * (1.0 - 1e-9)), p_at(5, ya * (1.0 + 1e-9)), 1e-6 * r.pur());
    // On the initial line the modulus is Kir, without the multipliers.
    PYMULT.PMULT(kPile) = 0.5;
    EXPECT_NEAR(p_at(5, 0.5 * ya), 0.5 * r.p(0.5 * ya), 1e-9);
    EXPECT_EQ(esec(5), r.kir());
    PYMULT.PMULT(kPile) = 1.0;

    // The integral: pur over the 12 in spacing at every node after the first, and the 360 in
    // of the layer below the tip at the tip's pur.
    double sum = 0.0;
    for (int j = 2; j <= 21; ++j)
        sum += 12.0 * RockCurve{1000.0, 100.0, 0.0005, 1e5, 24.0, 12.0 * (j - 1)}.pur();
    sum += 360.0 * RockCurve{1000.0, 100.0, 0.0005, 1e5, 24.0, 240.0}.pur();
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-9 * sum);

    // The default list: multiples of yrm up to 12 yrm.
    default_curve(48.0);
    EXPECT_NEAR(PYCURVE.YCURV(1), 0.0005 * r.yrm(), 1e-18);
    EXPECT_NEAR(PYCURVE.YCURV(17), 12.0 * r.yrm(), 1e-15);
    EXPECT_EQ(PYCURVE.KPYFAM, 9);
}

// Just above and below 3 b the ultimate resistance and the initial modulus meet: 10.4 alpha_r
// (qu / 2) b and 500 Er.
TEST_F(RockModel, WeakRockIsContinuousAtThreeWidths) {
    model({kRock});
    const double pur = 10.4 / 3.0 * 500.0 * 24.0;
    for (const double x : {72.0 - 1e-4, 72.0, 72.0 + 1e-4}) {
        SCOPED_TRACE(x);
        stored(x, {1e-9, 10.0});
        EXPECT_NEAR(PYCURVE.PCURV(1) / 1e-9, 500.0 * 1e5, 1e-4 * 500.0 * 1e5);
        EXPECT_NEAR(PYCURVE.PCURV(2), pur, 1e-5 * pur);
    }
    EXPECT_NEAR(pur, 41600.0, 1e-9);
    EXPECT_NEAR(RockCurve({1000.0, 0.0, 0.0005, 1e5, 24.0, 100.0}).pur(), 3.0 * pur, 1e-9);
}

// A zero strength: no resistance at the layer's first node (node 6, a rock layer from 60 in
// under clay, qu rising from 0); status 21 at a later node. The lower layer takes the average of
// half the strength over its own nodes.
TEST_F(RockModel, ZeroStrengthAndTheLowerLayerAverage) {
    open_memory(kChLog);
    open_memory(kChEcho);
    test::LayerSpec lower = kRock;
    lower.top = 60.0;
    lower.c = 0.0;
    model({{1, 0.0, 60.0, 10.0, 0.04, 0.005}, lower});
    SOILPR.SPCOH(2) = 0.0; // no strength on either side of the boundary at 60 in
    SOILPR.SPCOH(4) = 1000.0;
    EXPECT_EQ(p_at(6, 0.01), 0.0);
    const double qu11 = 1000.0 * 60.0 / 540.0; // at node 11, 120 in
    const RockCurve r{qu11 / 2.0, 100.0, 0.0005, 1e5, 24.0, 120.0};
    EXPECT_NEAR(p_at(11, 10.0), r.pur(), 1e-9 * r.pur());

    model({{9, 0.0, 600.0, 0.0, 0.08, 0.0005, 100.0, 0.0, 0.0, 1e5}});
    EXPECT_EQ(run_pysoil(kPile, 0.01), 21);
    const std::vector<std::string> block = {
        "", "       --------------------WARNING----------------------",
        "       THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK ",
        "       ACCORDING TO THE INPUT DATA.",
        "       PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN."};
    for (const int u : {kChLog, kChEcho})
        EXPECT_EQ(test::lines_of(memory_contents(u)), block) << u;
    EXPECT_EQ(status_message(21).back(),
              list_record({"    WEAK ROCK, THE COHESIVE STRENGTH IS ZERO"}).text);
}

// Vuggy limestone, qu 2000 psi (c 1000 psi), b 24 in: through (0.0004 b, 0.8 b c) and
// (0.0024 b, b c), then b c held, times the p-multiplier like every other branch.
TEST_F(RockModel, VuggyLimestoneHoldsItsStrengthBeyondTheSecondSegment) {
    model({{6, 0.0, 600.0, 2000.0, 0.08}});
    const double b = 24.0, c = 1000.0;
    EXPECT_NEAR(p_at(11, 0.0004 * b), 0.8 * b * c, 1e-9);
    EXPECT_NEAR(p_at(11, 0.0024 * b), b * c, 1e-9);
    EXPECT_NEAR(p_at(11, 0.0014 * b), 0.8 * b * c + 100.0 * c * 0.001 * b, 1e-9);
    PYMULT.PMULT(kPile) = 0.7;
    PYMULT.YMULT(kPile) = 1.25;
    for (const double y : {0.0024 * b * (1.0 + 1e-12), 0.1, 1.0, 10.0}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(11, y), 0.7 * b * c, 1e-9);
        EXPECT_NEAR(esec(11), 0.7 * b * c / (1.25 * y), 1e-9 * esec(11));
    }
    // Zero deflection: 2000 c over the y-multiplier.
    EXPECT_EQ(p_at(11, 0.0), 0.0);
    EXPECT_EQ(esec(11), 2000.0 * c / 1.25);
    // b c over the 12 in above every node after the first (the multipliers shape the curve,
    // not the integral), so that the limestone counts in the equivalent depth below it.
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), 20 * 12.0 * b * c, 1e-9 * b * c);
    // The default list ends at 16/15 of 0.0024 b, where the stored curve still holds b c.
    PYMULT.YMULT(kPile) = 1.0;
    default_curve(120.0);
    EXPECT_NEAR(PYCURVE.YCURV(17), 16.0 / 15.0 * 0.0024 * b, 1e-15);
    EXPECT_NEAR(PYCURVE.PCURV(17), 0.7 * b * c, 1e-9);
    EXPECT_EQ(PYCURVE.KPYFAM, 6);
}

// Elastic subgrade, Es 100 pci, ST 50 psi, b 24 in: kb = 2400 lb/in^2 up to ST / Es = 0.5 in,
// then ST b = 1200 lb/in; no cut-off without ST.
TEST_F(RockModel, ElasticSubgradeCutOff) {
    model({{12, 0.0, 600.0, 50.0, 0.08, 0.0, 0.0, 100.0}});
    for (const double y : {0.01, 0.25, 0.5 * (1.0 - 1e-12)})
        EXPECT_NEAR(p_at(11, y), 2400.0 * y, 1e-9) << y;
    for (const double y : {0.5, 2.0, 50.0})
        EXPECT_NEAR(p_at(11, y), 1200.0, 1e-9) << y;
    PYMULT.YMULT(kPile) = 2.0;
    EXPECT_EQ(p_at(11, 0.0), 0.0);
    EXPECT_EQ(esec(11), 1200.0); // kb over the y-multiplier
    PYMULT.YMULT(kPile) = 1.0;
    // The cut-off ST b is the ultimate resistance integrated, 12 in above every node after the
    // first.
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), 20 * 12.0 * 1200.0, 1e-9);
    default_curve(120.0);
    EXPECT_NEAR(PYCURVE.YCURV(17), 1.6 * 0.5, 1e-15);
    EXPECT_NEAR(PYCURVE.PCURV(17), 1200.0, 1e-9);
    EXPECT_EQ(PYCURVE.KPYFAM, 6);

    model({{12, 0.0, 600.0, 0.0, 0.08, 0.0, 0.0, 100.0}});
    EXPECT_NEAR(p_at(11, 50.0), 2400.0 * 50.0, 1e-6);
    EXPECT_EQ(PYPILE.PUINT(kPile, 1), 0.0); // a line without an ultimate resistance
    default_curve(120.0);
    EXPECT_NEAR(PYCURVE.YCURV(17), 16.0 * 24.0 / 320.0, 1e-15);
}

} // namespace
} // namespace pc
