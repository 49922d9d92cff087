// The stiff clay criteria through PYSOIL, checked against the published curves computed here
// from their formulas. English units: c in psi, unit weights in pci, k in pci, lengths in inches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

// As and Ac of the published criterion against depth over width.
double published_as(double r) {
    const double v[6] = {0.223, 0.46, 0.55, 0.59, 0.60, 0.60};
    if (r >= 5.0) return 0.60;
    const int i = static_cast<int>(r);
    return v[i] + (v[i + 1] - v[i]) * (r - i);
}
double published_ac(double r) {
    const double v[4] = {0.20, 0.29, 0.30, 0.30};
    if (r >= 3.0) return 0.30;
    const int i = static_cast<int>(r);
    return v[i] + (v[i + 1] - v[i]) * (r - i);
}

// Stiff clay with free water: ultimate resistance, static and cyclic curves (without the
// initial line).
struct WetCurve {
    double c, ca, gam, b, z, e50;
    double pc() const { return std::min((2.0 * ca + gam * z) * b + 2.83 * ca * z, 11.0 * c * b); }
    double as() const { return published_as(z / b); }
    double ac() const { return published_ac(z / b); }
    double y50() const { return e50 * b; }
    double yp() const { return 4.1 * ac() * y50(); }
    double stat(double y) const {
        const double p = pc(), a = as(), y5 = y50();
        if (y <= a * y5) return 0.5 * p * std::sqrt(y / y5);
        if (y <= 6.0 * a * y5)
            return 0.5 * p * std::sqrt(y / y5) - 0.055 * p * std::pow(y / (a * y5) - 1.0, 1.25);
        const double s = 0.5 * p * std::sqrt(6.0 * a) - 0.411 * p;
        if (y <= 18.0 * a * y5) return s - 0.0625 * p * (y - 6.0 * a * y5) / y5;
        return s - 0.75 * a * p;
    }
    double cyclic(double y) const {
        const double p = pc(), a = ac(), ypv = yp(), y5 = y50();
        if (y <= 0.6 * ypv)
            return a * p * (1.0 - std::pow(std::fabs((y - 0.45 * ypv) / (0.45 * ypv)), 2.5));
        if (y <= 1.8 * ypv) return 0.936 * a * p - 0.085 * p * (y - 0.6 * ypv) / y5;
        return 0.936 * a * p - 0.102 * p * ypv / y5;
    }
};

// Stiff clay without free water.
struct DryCurve {
    double c, ca, gam, b, z, e50, cycles = 1.0;
    double pu() const { return std::min(3.0 * ca * b + gam * b * z + 0.5 * ca * z, 9.0 * c * b); }
    double y50() const { return 2.5 * e50 * b; }
    double stat(double y) const {
        return y <= 16.0 * y50() ? 0.5 * pu() * std::pow(y / y50(), 0.25) : pu();
    }
    double cyclic(double y) const {
        const double s = 1.0 + 0.6 * std::log10(cycles);
        return std::min(0.5 * pu() * std::pow(y / (s * y50()), 0.25), pu());
    }
};

class StiffClay : public test::PyModel {
  protected:
    // One layer over 0..600 in; a 240 in pile of 20 segments of width 24 in.
    void model(const test::LayerSpec& layer) {
        layers({layer});
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
    }
    // A stored curve of the default list at depth x (curve export mode).
    void stored_curve(double x) {
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYGEN = 1;
        SOLFLG.KPYSTO = 1;
        SOLFLG.NPYPTS = 0;
        move_node_one(kPile, x);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    }
};

// Node 3 at z = 24 in (z / b = 1): pc = (2 c + gamma z) b + 2.83 c z governs, As 0.46, Ac 0.29.
const WetCurve kWet{10.0, 10.0, 0.04, 24.0, 24.0, 0.005};
constexpr double kWetK = 2000.0; // kz = 48000 lb/in^2

TEST_F(StiffClay, WetStaticCurveSegmentsMeet) {
    model({2, 0.0, 600.0, 10.0, 0.04, 0.005, 0.0, kWetK});
    const double pc = kWet.pc(), ay = kWet.as() * kWet.y50(), kz = kWetK * 24.0;
    ASSERT_NEAR(pc, 1182.24, 1e-9);
    ASSERT_NEAR(kWet.as(), 0.46, 1e-15);
    for (const double y : {1e-5, 1e-4, 0.01, 0.05, ay, 0.1, 0.3, 6.0 * ay, 0.5, 18.0 * ay, 5.0}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(3, y), std::min(kWet.stat(y), kz * y), 1e-9 * pc);
    }
    EXPECT_NEAR(p_at(3, 1e-4), kz * 1e-4, 1e-12); // the initial line governs there
    // The segments meet at As y50; at 6 As y50 within 0.0003 pc; the line reaches the residual
    // exactly at 18 As y50.
    const double d = 1e-9;
    EXPECT_NEAR(p_at(3, ay * (1.0 - d)), p_at(3, ay * (1.0 + d)), 1e-6 * pc);
    EXPECT_LT(std::fabs(p_at(3, 6.0 * ay * (1.0 - d)) - p_at(3, 6.0 * ay * (1.0 + d))),
              0.0003 * pc);
    EXPECT_NEAR(p_at(3, 18.0 * ay), p_at(3, 40.0 * ay), 1e-9 * pc);

    // Deep node 11 (z = 120 in, z / b = 5): pc is 11 c b, As 0.6 and the residual
    // 0.5 sqrt(3.6) - 0.411 - 0.45 of it.
    WetCurve deep = kWet;
    deep.z = 120.0;
    ASSERT_NEAR(deep.pc(), 11.0 * 10.0 * 24.0, 1e-12);
    const double yres = 30.0 * 0.6 * deep.y50();
    EXPECT_NEAR(p_at(11, yres) / deep.pc(), 0.5 * std::sqrt(3.6) - 0.861, 1e-12);

    // The layer's integral: the trapezoid of pc R over consecutive nodes, from 0 above node 2.
    double sum = 0.0, prev = 0.0;
    for (int j = 2; j <= 21; ++j) {
        WetCurve w = kWet;
        w.z = 12.0 * (j - 1);
        const double as = w.as();
        const double r = 1.225 * std::sqrt(as) - 0.411 - 0.75 * as;
        sum += (prev + w.pc()) / 2.0 * r * 12.0;
        prev = w.pc();
    }
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-9 * sum);
    EXPECT_NEAR(1.225 * std::sqrt(0.6) - 0.411 - 0.45, 0.0879, 1e-4);
}

TEST_F(StiffClay, WetCyclicPeakAndResidual) {
    model({2, 0.0, 600.0, 10.0, 0.04, 0.005, 0.0, kWetK});
    CURCAS.ISTATC = 0;
    const double pc = kWet.pc(), ac = kWet.ac(), yp = kWet.yp();
    for (const double y : {0.01, 0.45 * yp, 0.6 * yp, yp, 1.8 * yp, 3.0 * yp}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(3, y), kWet.cyclic(y), 1e-9 * pc);
    }
    EXPECT_NEAR(p_at(3, 0.45 * yp), ac * pc, 1e-9 * pc);
    EXPECT_NEAR(p_at(3, 0.6 * yp) / (ac * pc), 1.0 - std::pow(1.0 / 3.0, 2.5), 1e-12);
    EXPECT_NEAR(p_at(3, 0.6 * yp * (1.0 + 1e-9)) / (ac * pc), 0.936, 1e-3);
    EXPECT_NEAR(p_at(3, 5.0 * yp) / (ac * pc), 0.936 - 0.102 * 4.1, 1e-12);
    EXPECT_NEAR(0.936 - 0.102 * 4.1, 0.5178, 1e-4);
    // The default list: multiples of yp up to 10 yp.
    stored_curve(24.0);
    EXPECT_EQ(PYCURVE.KPYFAM, 2);
    EXPECT_NEAR(PYCURVE.YCURV(8), 0.35 * yp, 1e-15);
    EXPECT_NEAR(PYCURVE.YCURV(17), 10.0 * yp, 1e-14);
    EXPECT_NEAR(PYCURVE.PCURV(8), kWet.cyclic(0.35 * yp), 1e-9 * pc);
}

TEST_F(StiffClay, WetZeroDeflectionAndSoftInitialLine) {
    model({2, 0.0, 600.0, 10.0, 0.04, 0.005, 0.0, kWetK});
    PYMULT.PMULT(kPile) = 0.5;
    EXPECT_EQ(p_at(3, 0.0), 0.0);
    EXPECT_EQ(esec(3), kWetK * 24.0); // the initial modulus, without the multipliers
    // A small k: the line k z y governs over the first segment.
    model({2, 0.0, 600.0, 10.0, 0.04, 0.005, 0.0, 10.0});
    for (const double y : {0.01, 0.05}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(3, y), 240.0 * y, 1e-12);
    }
}

// Layer 1 (0..60 in, c 8 psi at the top to 14 psi at 60 in) takes the average strength from
// the ground surface; layer 2 (from 60 in, c 12 to 30 psi) the average over its own nodes.
TEST_F(StiffClay, DryCurveAndAverageStrengths) {
    layers({{3, 0.0, 60.0, 8.0, 0.04, 0.007}, {3, 60.0, 600.0, 12.0, 0.04, 0.007}});
    SOILPR.SPCOH(2) = 14.0;
    SOILPR.SPCOH(4) = 30.0;
    property(240.0, 20, 24.0);
    pile(kPile, 0.0);
    discretise(kPile);
    const auto c2 = [](double x) { return 12.0 + 18.0 * (x - 60.0) / 540.0; };
    struct Case {
        int node;
        DryCurve curve;
    };
    const Case cases[] = {
        {4, {11.6, 9.8, 0.04, 24.0, 36.0, 0.007}},                             // layer 1
        {11, {c2(120.0), (12.0 + c2(120.0)) / 2.0, 0.04, 24.0, 120.0, 0.007}}, // layer 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const double y50 = c.curve.y50(), pu = c.curve.pu();
        EXPECT_NEAR(p_at(c.node, y50), 0.5 * pu, 1e-9 * pu);
        EXPECT_NEAR(p_at(c.node, 16.0 * y50), pu, 1e-9 * pu);
        EXPECT_NEAR(p_at(c.node, 40.0 * y50), pu, 1e-9 * pu);
        for (const double y : {0.01, 0.2, 1.0, 3.0})
            EXPECT_NEAR(p_at(c.node, y), c.curve.stat(y), 1e-9 * pu) << y;
    }
    // Zero deflection: the secant of the static curve at 1e-14, without the multipliers.
    PYMULT.PMULT(kPile) = 0.5;
    EXPECT_EQ(p_at(4, 0.0), 0.0);
    const DryCurve& d = cases[0].curve;
    const double es0 = 0.5 * d.pu() * std::pow(d.y50() / CONSTS.EPS14, 0.75) / d.y50();
    EXPECT_NEAR(esec(4), es0, 1e-9 * es0);

    // A printed curve of layer 2 takes the mean of the strengths at the node and the layer top.
    PYMULT.PMULT(kPile) = 1.0;
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 1;
    SOLFLG.NPYPTS = 1;
    CRVEXP.YEXP(1) = 1.0;
    move_node_one(kPile, 120.0);
    ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    EXPECT_NEAR(PYCURVE.PCURV(1), cases[1].curve.stat(1.0), 1e-9);
    EXPECT_EQ(PYCURVE.KPYFAM, 3);
}

TEST_F(StiffClay, DryCyclicStretchAndOneCycleEqualsStatic) {
    model({3, 0.0, 600.0, 10.0, 0.04, 0.007});
    const DryCurve one{10.0, 10.0, 0.04, 24.0, 120.0, 0.007};
    ASSERT_EQ(run_pysoil(kPile, 0.9), 0);
    const PyArray e_static = esec, p_static = psoil;
    stored_curve(120.0);
    const PyCurveBlk stat = PYCURVE;

    CURCAS.ISTATC = 0;
    CURCAS.CYCLES = 1.0;
    CONTRL.IPYPRT = 0;
    SOLFLG.KPYGEN = 0;
    SOLFLG.KPYSTO = 0;
    model({3, 0.0, 600.0, 10.0, 0.04, 0.007});
    ASSERT_EQ(run_pysoil(kPile, 0.9), 0);
    EXPECT_EQ(std::memcmp(e_static.data(), esec.data(), sizeof(double) * 22), 0);
    EXPECT_EQ(std::memcmp(p_static.data(), psoil.data(), sizeof(double) * 22), 0);
    stored_curve(120.0);
    EXPECT_EQ(std::memcmp(&stat, &PYCURVE, sizeof(PyCurveBlk)), 0);

    // Ten cycles: ymax = 25.6 y50 and p = 0.5 pu at 1.6 y50.
    DryCurve ten = one;
    ten.cycles = 10.0;
    CURCAS.CYCLES = 10.0;
    stored_curve(120.0);
    EXPECT_NEAR(PYCURVE.YCURV(16), 25.6 * one.y50(), 1e-12);
    CONTRL.IPYPRT = 0;
    SOLFLG.KPYGEN = 0;
    SOLFLG.KPYSTO = 0;
    model({3, 0.0, 600.0, 10.0, 0.04, 0.007});
    const double y50 = one.y50(), pu = one.pu();
    EXPECT_NEAR(p_at(11, 1.6 * y50), 0.5 * pu, 1e-9 * pu);
    EXPECT_NEAR(p_at(11, 25.6 * y50), pu, 1e-9 * pu);
    EXPECT_NEAR(p_at(11, 4.0 * y50), ten.cyclic(4.0 * y50), 1e-9 * pu);
}

TEST_F(StiffClay, DryWithInitialModulus) {
    model({10, 0.0, 600.0, 10.0, 0.04, 0.007, 0.0, 5.0}); // kz = 600 lb/in^2 at node 11
    const DryCurve c{10.0, 10.0, 0.04, 24.0, 120.0, 0.007};
    const double kz = 5.0 * 120.0;
    for (const double y : {0.01, 0.1, 0.5, 1.0, 5.0}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(11, y), std::min(c.stat(y), kz * y), 1e-9 * c.pu());
    }
    EXPECT_NEAR(p_at(11, 0.1), kz * 0.1, 1e-12);
    EXPECT_EQ(p_at(11, 0.0), 0.0);
    EXPECT_EQ(esec(11), kz);
    stored_curve(120.0);
    EXPECT_EQ(PYCURVE.KPYFAM, 10);
}

// In generic units no default replaces a missing e50: no resistance and no modulus, and one
// warning per layer for the run however often the layer is evaluated.
TEST_F(StiffClay, MissingE50InGenericUnitsGivesNoResistanceAndOneWarning) {
    open_memory(kChLog);
    open_memory(kChResults);
    CONTRL.IUNITS = 3;
    for (const int code : {2, 3, 10}) {
        SCOPED_TRACE(code);
        PYWARN.KE50WN.fill(0);
        model({code, 0.0, 600.0, 10.0, 0.04, 0.0, 0.0, 100.0});
        for (const double y : {0.0, 0.01, 1.0}) {
            ASSERT_EQ(run_pysoil(kPile, y), 0);
            for (int j = 1; j <= 21; ++j) {
                EXPECT_EQ(esec(j), 0.0) << j;
                EXPECT_EQ(psoil(j), 0.0) << j;
            }
        }
    }
    const std::string log = memory_contents(kChLog);
    for (const char* code : {"CODE 2)", "CODE 3)", "CODE 10)"}) {
        const std::string text = std::string("STIFF CLAY (SOIL ") + code + ", LAYER 1: E50";
        const auto at = log.find(text);
        EXPECT_NE(at, std::string::npos) << code;
        EXPECT_EQ(log.find(text, at + 1), std::string::npos) << code;
    }
    EXPECT_NE(memory_contents(kChResults).find("GIVES NO LATERAL SOIL RESISTANCE"),
              std::string::npos);
}

} // namespace
} // namespace pc
