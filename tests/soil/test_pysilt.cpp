// The silt and liquefied sand criteria through PYSOIL, checked against the published criteria
// computed here from their formulas.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr double kPi = std::numbers::pi;

// The silt criterion in layer 1 (z = zg).
struct SiltCurve {
    double gam, phi_deg, c, b, z, k;
    bool stat = true;
    double ps = 0, pc = 0, pu = 0, pm = 0, ym = 0, yu = 0, kz = 0, m = 0, n = 0, cc = 0, yk = 0;
    double yi = 0, yp = 0;
    int type = 1;
    void evaluate() {
        const double f = phi_deg * kPi / 180.0, a = f / 2.0, be = kPi / 4.0 + a, k0 = 0.4;
        const double ka = std::pow(std::tan(kPi / 4.0 - a), 2.0);
        const double tb = std::tan(be), tp = std::tan(f), ta = std::tan(a), sb = std::sin(be);
        const double tbp = std::tan(be - f);
        const double pst = gam * z *
                           (k0 * z * tp * sb / (tbp * std::cos(a)) - ka * b +
                            tb / tbp * (b + z * tb * ta) + k0 * z * tb * (tp * sb - ta));
        const double psd =
            b * z * gam * (ka * (std::pow(tb, 8.0) - 1.0) + k0 * tp * std::pow(tb, 4.0));
        ps = std::min(pst, psd);
        pc = std::min(3.0 + gam * z / c + 0.5 * z / b, 9.0) * c * b;
        pu = test::sand_coefficient(stat ? test::kSandAStatic : test::kSandACyclic, z / b) * ps;
        ym = b / 60.0;
        yu = 3.0 * b / 80.0;
        pm = 1.5 * ps + pc;
        kz = k * z;
        m = (pu - pm) / (yu - ym);
        n = pm / (std::fabs(m) * ym);
        cc = pm / std::pow(ym, 1.0 / n);
        yk = std::pow(cc / kz, n / (n - 1.0));
        yi = (pm - ym * m) / (kz - m);
        yp = pu / kz;
        if (0.0 <= yk && yk < ym)
            type = 1;
        else if (ym <= yi && yi < yu)
            type = 2;
        else
            type = yp >= yu ? 3 : 1;
    }
    double p(double y) const {
        double r = 0.0;
        if (type == 1)
            r = y <= yk   ? kz * y
                : y <= ym ? cc * std::pow(y, 1.0 / n)
                : y <= yu ? pm + m * (y - ym)
                          : pu;
        else if (type == 2)
            r = y <= yi ? kz * y : y <= yu ? kz * yi + m * (y - yi) : pu;
        else
            r = y <= yp ? kz * y : pu;
        return std::min(r, kz * y);
    }
};

using SiltModel = test::PyModel;

// Node 3 (z = 24 in, z / b = 1) of a 24 in pile in silt of 30 degrees: the three curve types
// by the stiffness of the initial line, and the straight part rising (small c, static) or
// falling (cyclic, or a larger c).
TEST_F(SiltModel, SiltCurveTypesAgainstThePublishedCriterion) {
    struct Case {
        double c, k;
        int istatc, type;
        bool rising;
    };
    const Case cases[] = {
        {2.0, 2000.0, 1, 1, false}, {0.2, 2000.0, 1, 1, true},  {2.0, 20.0, 1, 2, false},
        {2.0, 2.0, 1, 3, false},    {2.0, 2000.0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "c " << c.c << " k " << c.k << " istatc " << c.istatc);
        pile_in({{7, 0.0, 600.0, c.c, 0.04, 0.0, 0.0, c.k, 30.0}}, 240.0, 24.0);
        CURCAS.ISTATC = c.istatc;
        SiltCurve s{0.04, 30.0, c.c, 24.0, 24.0, c.k, c.istatc == 1};
        s.evaluate();
        ASSERT_EQ(s.type, c.type);
        ASSERT_EQ(s.m > 0.0, c.rising);
        for (const double y : {1e-4, 0.002, 0.05, 0.2, s.ym, 0.6, s.yu, 2.0, 10.0})
            EXPECT_NEAR(p_at(3, y), s.p(y), 1e-9 * s.pm) << y;
        EXPECT_EQ(p_at(3, 0.0), 0.0);
        EXPECT_EQ(esec(3), c.k * 24.0);
    }
    // The integral: the trapezoid of pu = A ps over consecutive nodes, from 0 above node 2.
    pile_in({{7, 0.0, 600.0, 2.0, 0.04, 0.0, 0.0, 2000.0, 30.0}}, 240.0, 24.0);
    CURCAS.ISTATC = 1;
    ASSERT_EQ(run_pysoil(kPile, 0.1), 0);
    double sum = 0.0, prev = 0.0;
    for (int j = 2; j <= 21; ++j) {
        SiltCurve s{0.04, 30.0, 2.0, 24.0, 12.0 * (j - 1), 2000.0};
        s.evaluate();
        sum += 12.0 * (prev + s.pu) / 2.0;
        prev = s.pu;
    }
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-9 * sum);
}

// A zero friction angle: status 29 at the layer's first node (node 6 of a silt layer from 60 in
// under soft clay), status 28 at a later node (layer 1, whose first node lies on the ground).
TEST_F(SiltModel, ZeroFrictionAngleStatuses) {
    open_memory(kChLog);
    open_memory(kChEcho);
    pile_in({{1, 0.0, 60.0, 10.0, 0.04, 0.005}, {7, 60.0, 600.0, 2.0, 0.04, 0.0, 0.0, 100.0, 0.0}},
            240.0, 24.0);
    SOILPR.SPPHI(4) = 30.0 * kPi / 180.0;
    EXPECT_EQ(run_pysoil(kPile, 0.5), 29);
    const auto log29 = test::lines_of(memory_contents(kChLog));
    pile_in({{7, 0.0, 600.0, 2.0, 0.04, 0.0, 0.0, 100.0, 0.0}}, 240.0, 24.0);
    EXPECT_EQ(run_pysoil(kPile, 0.5), 28);
    close_channel(kChLog);
    close_channel(kChEcho);

    const std::vector<std::string> block29 = {"",
                                              "",
                                              "       WARNING-------The Angle of the slope can not",
                                              "                     be greater than the internal  ",
                                              "                     friction angle of the silt.   ",
                                              ""};
    const std::vector<std::string> block28 = {
        "", "       --------------------WARNING----------------------",
        "       THE FRICTION ANGLE IS 0 FOR SILT ACCORING TO THE INPUT",
        "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN."};
    for (const int u : {kChLog, kChEcho}) {
        SCOPED_TRACE(u);
        auto lines = test::lines_of(memory_contents(u));
        const auto find = [&](const std::vector<std::string>& block) {
            return std::search(lines.begin(), lines.end(), block.begin(), block.end()) !=
                   lines.end();
        };
        EXPECT_TRUE(find(block29));
        EXPECT_TRUE(find(block28));
    }
    EXPECT_EQ(log29.size(), block29.size());
    EXPECT_EQ(status_message(28).back(),
              list_record({"    SILT, THE FRICTION ANGLE IS ZERO"}).text);
    EXPECT_EQ(status_message(29).back(),
              list_record({"    SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE"}).text);
}

// The published liquefied-sand curve in SI units (lengths in m, p in kN/m): zz the depth term.
struct LiquefiedCurve {
    double zz, b;
    double cc() const { return 2.85 * std::pow(zz + 1.0, -0.41); }
    double bc() const { return 2.80 * std::pow(zz + 1.0, 0.11); }
    double ac() const { return 3e-7 * std::pow(zz + 1.0, 6.05); }
    double q(double mm) const { return ac() * std::pow(bc() * mm, cc()); }
    double pd() const { return b < 0.3 ? b / 0.3 : 3.81 * std::log(b) + 5.6; }
    double pu() const { return pd() * std::min({q(150.0), 15.0, q(500.0 * b)}); }
    double p(double y) const {
        return std::min(pu(), pd() * std::min({q(150.0), 15.0, q(1000.0 * y)}));
    }
    double ymax() const {
        return std::min(150.0, std::pow(15.0 / ac(), 1.0 / cc()) / bc()) / 1000.0;
    }
};

class Liquefied : public SiltModel {
  protected:
    // SI units: a 10 m pile of 20 segments (0.5 m spacing) in liquefied sand of 8 kN/m^3 from
    // the surface to 20 m (or from 1 m under another liquefied layer).
    void si_model(double b, bool two_layers = false) {
        CONTRL.IUNITS = 2;
        if (two_layers)
            pile_in({{11, 0.0, 1.0, 0.0, 8.0}, {11, 1.0, 20.0, 0.0, 8.0}}, 10.0, b);
        else
            pile_in({{11, 0.0, 20.0, 0.0, 8.0}}, 10.0, b);
    }
};

// The width factor on both sides of its rule at 0.3 m: b / 0.3 below it, 3.81 ln b + 5.6 from
// it on.
TEST_F(Liquefied, WidthFactorOnBothSidesOfThreeTenthsOfAMetre) {
    for (const double b : {0.29, 0.3, 0.6}) {
        SCOPED_TRACE(b);
        si_model(b);
        const LiquefiedCurve l{2.0, b}; // node 5 at 2 m
        for (const double y : {0.001, 0.01, 0.05, l.ymax(), 0.5})
            EXPECT_NEAR(p_at(5, y), l.p(y), 1e-12 * l.pu()) << y;
        EXPECT_NEAR(p_at(5, 0.5), l.pu(), 1e-12 * l.pu());
    }
    EXPECT_NEAR(LiquefiedCurve({2.0, 0.29}).pd(), 0.29 / 0.3, 1e-15);
    EXPECT_NEAR(LiquefiedCurve({2.0, 0.3}).pd(), 1.0129, 1e-4);
    EXPECT_NEAR(LiquefiedCurve({2.0, 0.6}).pd(), 3.6537, 1e-4);
}

TEST_F(Liquefied, DepthTermIntegralDeflectionAndMultipliers) {
    // A lower layer takes the effective stress over 10 kPa: 8 x 2 / 10 at 2 m.
    si_model(0.6, true);
    const LiquefiedCurve lower{1.6, 0.6};
    EXPECT_NEAR(p_at(5, 0.01), lower.p(0.01), 1e-12);

    // Layer 1: the trapezoid at the node spacing from 0 above node 2, and the rest of the layer
    // (10 m below the tip) at the tip's pu.
    si_model(0.6);
    ASSERT_EQ(run_pysoil(kPile, 0.01), 0);
    double sum = 0.0, prev = 0.0;
    for (int j = 2; j <= 21; ++j) {
        const double pu = LiquefiedCurve{0.5 * (j - 1), 0.6}.pu();
        sum += (prev + pu) / 2.0 * 0.5;
        prev = pu;
    }
    sum += 10.0 * prev;
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-12 * sum);

    // The y-multiplier scales the curve's deflections; a zero deflection takes the first point
    // of the default list, 1e-4 ymax.
    const LiquefiedCurve l{2.0, 0.6};
    PYMULT.PMULT(kPile) = 0.8;
    PYMULT.YMULT(kPile) = 1.25;
    EXPECT_NEAR(p_at(5, 0.02), 0.8 * l.p(0.016), 1e-12);
    EXPECT_NEAR(esec(5), 0.8 * l.p(0.016) / 0.02, 1e-10);
    EXPECT_EQ(p_at(5, 0.0), -0.8 * l.p(1e-4 * l.ymax()));
    const double y1 = 1e-4 * l.ymax();
    EXPECT_NEAR(esec(5), 0.8 * l.p(y1) / y1 / 1.25, 1e-9 * esec(5));
    EXPECT_TRUE(std::isfinite(esec(5)));
}

// English units, and the generic ones whose lengths are read as the English ones: p in pounds
// per inch (5.7101 per kN/m, the exact factor), the default list in inches.
TEST_F(Liquefied, EnglishUnitsConvertAtTheEnds) {
    const double m = 1.0 / 0.0254;                    // inches per metre
    const double lb_in = 0.0254 / 0.0044482216152605; // lb/in per kN/m
    EXPECT_NEAR(lb_in, 5.710147, 1e-6);
    for (const int units : {1, 3}) {
        SCOPED_TRACE(units);
        CONTRL.IPYPRT = 0;
        SOLFLG.KPYGEN = 0;
        SOLFLG.KPYSTO = 0;
        pile_in({{11, 0.0, 20.0 * m, 0.0, 8.0 * 0.0254 * 0.0254 * 0.0254 / 4.4482216152605}},
                10.0 * m, 0.4 * m);
        CONTRL.IUNITS = units;
        const LiquefiedCurve l{2.0, 0.4};
        EXPECT_NEAR(p_at(5, 0.01 * m), lb_in * l.p(0.01), 1e-9 * l.pu());
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYGEN = 1;
        SOLFLG.KPYSTO = 1;
        SOLFLG.NPYPTS = 0;
        move_node_one(kPile, 2.0 * m);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        EXPECT_NEAR(PYCURVE.YCURV(17), 1.1 * l.ymax() * 1000.0 / 25.4, 1e-12);
        EXPECT_NEAR(PYCURVE.PCURV(17), lb_in * l.pu(), 1e-9 * l.pu());
        EXPECT_EQ(PYCURVE.KPYFAM, 11);
    }
}

} // namespace
} // namespace pc
