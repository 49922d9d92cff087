// The soft clay criteria through PYSOIL, checked against the published curve computed here from
// its formulas: c = 10 psi, unit weight 0.04 pci, b = 24 in, e50 = 0.005, the node at z = 120 in.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr int kNode = 11; // 120 in below the head and the ground

class SoftClay : public test::PyModel {
  protected:
    void model(int code, double j = 0.0, double k = 0.0) {
        layers({{code, 0.0, 600.0, 10.0, 0.04, 0.005, j, k}});
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
    }
    double p_at(double y) {
        EXPECT_EQ(run_pysoil(kPile, y), 0);
        return -psoil(kNode);
    }
    const test::SoftClayCurve curve{10.0, 0.04, 24.0, 120.0, 0.005};
};

TEST_F(SoftClay, PublishedStaticCurve) {
    model(1);
    EXPECT_NEAR(curve.pu(), 1435.2, 1e-9);
    EXPECT_NEAR(curve.y50(), 0.3, 1e-15);
    EXPECT_NEAR(p_at(0.3), 0.5 * curve.pu(), 1e-9);
    EXPECT_NEAR(p_at(2.4), curve.pu(), 1e-9);
    for (const double y : {0.001, 0.05, 0.3, 1.0, 2.4, 2.5, 6.0, 40.0}) {
        SCOPED_TRACE(y);
        const double p = p_at(y);
        EXPECT_NEAR(p, curve.stat(y), 1e-9 * curve.pu());
        EXPECT_NEAR(esec(kNode), p / y, 1e-9 * p / y);
    }
    // The layer's integral: every node below the ground adds its 12 in segment times pu.
    double sum = 0.0;
    for (int j = 2; j <= 21; ++j) {
        test::SoftClayCurve c = curve;
        c.z = 12.0 * (j - 1);
        sum += 12.0 * c.pu();
    }
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-9 * sum);
    EXPECT_EQ(PYPILE.XGRND(kPile), 0.0);
}

TEST_F(SoftClay, PublishedCyclicCurve) {
    model(1);
    CURCAS.ISTATC = 0;
    ASSERT_LT(curve.z, curve.xr()); // above the transition depth: the curve falls to pr
    EXPECT_NEAR(p_at(0.9) / curve.pu(), 0.5 * std::cbrt(3.0), 1e-12);
    EXPECT_NEAR(0.5 * std::cbrt(3.0), 0.7211, 1e-4);
    EXPECT_NEAR(p_at(0.9 + 1e-9) / curve.pu(), 0.72, 1e-6);
    for (const double y : {0.1, 0.9, 1.2, 2.0, 4.0, 4.5, 5.0, 30.0}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(y), curve.cyclic(y), 1e-9 * curve.pu());
    }
    EXPECT_NEAR(p_at(10.0), 0.72 * curve.pu() * curve.z / curve.xr(), 1e-9);
}

TEST_F(SoftClay, DeepNodeCyclicStaysAtTheDeepValue) {
    // Node 21 at 240 in lies below xr = 241.6 in only with a heavier soil: gamma 0.08 pci.
    layers({{1, 0.0, 600.0, 10.0, 0.08, 0.005}});
    property(240.0, 20, 24.0);
    pile(kPile, 0.0);
    discretise(kPile);
    CURCAS.ISTATC = 0;
    const test::SoftClayCurve deep{10.0, 0.08, 24.0, 240.0, 0.005};
    ASSERT_GE(deep.z, deep.xr());
    ASSERT_EQ(run_pysoil(kPile, 5.0), 0);
    EXPECT_NEAR(-psoil(21), 0.72 * deep.pu(), 1e-9);
    EXPECT_NEAR(deep.pu(), 9.0 * 10.0 * 24.0, 1e-9); // capped at 9 c b
}

TEST_F(SoftClay, UserJOfOneHalfGivesTheCodeOneCurve) {
    model(1);
    ASSERT_EQ(run_pysoil(kPile, 0.7), 0);
    const PyArray e1 = esec, p1 = psoil;
    const double u1 = PYPILE.PUINT(kPile, 1);
    model(13, 0.5);
    ASSERT_EQ(run_pysoil(kPile, 0.7), 0);
    EXPECT_EQ(std::memcmp(e1.data(), esec.data(), sizeof(double) * 22), 0);
    EXPECT_EQ(std::memcmp(p1.data(), psoil.data(), sizeof(double) * 22), 0);
    EXPECT_EQ(u1, PYPILE.PUINT(kPile, 1));
}

TEST_F(SoftClay, ModifiedSoftClayIsCappedByTheInitialLine) {
    const double k = 20.0; // pci: kz = 2400 lb/in^2 at the node
    model(14, 0.5, k);
    const double kz = k * curve.z;
    for (const double y : {0.01, 0.1, 0.5, 2.4, 10.0}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(p_at(y), std::min(curve.stat(y), kz * y), 1e-9 * curve.pu());
    }
    EXPECT_NEAR(p_at(0.01), kz * 0.01, 1e-12); // the line governs at small deflections
    // Zero deflection: the initial modulus, without the multipliers.
    PYMULT.PMULT(kPile) = 0.5;
    EXPECT_EQ(p_at(0.0), 0.0);
    EXPECT_EQ(esec(kNode), kz);
}

TEST_F(SoftClay, ZeroDeflectionTakesTheSecantAtTheSmallestDeflection) {
    model(1);
    PYMULT.PMULT(kPile) = 0.5;
    PYMULT.YMULT(kPile) = 2.0;
    EXPECT_EQ(p_at(0.0), 0.0);
    const double eps = CONSTS.EPS14;
    const double es0 = 0.5 * curve.pu() * std::pow(curve.y50() / eps, 2.0 / 3.0) / curve.y50();
    EXPECT_NEAR(esec(kNode), es0, 1e-9 * es0);
}

// J = 0 on weightless soil: the transition depth is out of reach, so under cyclic loading the
// resistance falls from 0.72 pu at 3 y50 to 0 at 15 y50, and nothing divides by zero.
TEST_F(SoftClay, ZeroJOnWeightlessSoilHasNoTransitionDepth) {
    layers({{13, 0.0, 600.0, 10.0, 0.0, 0.005, 0.0}});
    property(240.0, 20, 24.0);
    pile(kPile, 0.0);
    discretise(kPile);
    CURCAS.ISTATC = 0;
    const double pu = 3.0 * 10.0 * 24.0;
    const double pc = 0.72 * pu;
    EXPECT_NEAR(p_at(0.9), 0.5 * pu * std::cbrt(3.0), 1e-9);
    EXPECT_NEAR(p_at(2.7), 0.5 * pc, 1e-9);
    EXPECT_NEAR(p_at(4.5), 0.0, 1e-9);
    EXPECT_EQ(p_at(9.0), 0.0);
    for (int j = 1; j <= 21; ++j)
        EXPECT_TRUE(std::isfinite(esec(j))) << j;

    // Its equivalent depth below a layer that mobilised PU: f B z = PU.
    LAYERS.NLAYER = 2;
    LAYERS.ISOIL(2) = 13;
    PYPILE.PUINT(kPile, 1) = 1000.0;
    PyEqDepthIn v;
    v.b = 24.0;
    v.c = 10.0;
    v.gam = 0.0;
    v.j = 0.0;
    PYEQDEP(kPile, 2, 1, v);
    EXPECT_NEAR(PYPILE.EQDEPTH(kPile, 2), 1000.0 / (0.72 * 3.0 * 10.0 * 24.0), 1e-12);
}

// The parameter block and the points of a printed curve (code 13): layout exact, and the
// warning with a later deflection below 1e-14.
TEST_F(SoftClay, PrintedCurveBlock) {
    model(13, 0.5);
    english_labels();
    open_memory(kChEcho);
    open_memory(kChPlot);
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 0;
    SOLFLG.IPYCUR = 1;
    SOLFLG.NPYPTS = 3;
    PYPRNT.PYPYV(1, 1) = 0.0;
    PYPRNT.PYPYV(1, 2) = 1e-15;
    PYPRNT.PYPYV(1, 3) = 0.3;
    move_node_one(kPile, 120.0);
    ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    close_channel(kChEcho);
    close_channel(kChPlot);

    const auto echo = test::lines_of(memory_contents(kChEcho));
    const std::string b9(9, ' ');
    const std::vector<std::string> head = {
        "",
        b9 + "DEPTH BELOW GS      DIAM         C         GAMMA         E50           J",
        std::string(15, ' ') + "FT" + std::string(13, ' ') + "IN" + std::string(7, ' ') +
            "LBS/FT**2    LBS/FT**3",
        std::string(8, ' ') + "     10.00" + std::string(6, ' ') + "    24.000" + "   " +
            " 0.1440E+04" + "  " + " 0.6912E+02" + " " + "  0.5000E-02" + "  0.5000E+00",
        std::string(13, ' ') + "EQ. DEPTH =   10.00 FT",
        "",
        std::string(37, ' ') + "Y,IN" + std::string(13, ' ') + "P,LBS/IN",
    };
    ASSERT_GE(echo.size(), head.size() + 6);
    for (std::size_t k = 0; k < head.size(); ++k)
        EXPECT_EQ(echo[k], head[k]) << k;
    const std::string point_start(21, ' ');
    EXPECT_EQ(echo[7].substr(0, 21), point_start);
    EXPECT_EQ(echo[7].size(), 62u);
    EXPECT_EQ(echo[8], "");
    EXPECT_EQ(echo[9], std::string(29, ' ') + "**** WARNING ****");
    EXPECT_EQ(echo[10], "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM");
    EXPECT_EQ(echo[11].substr(0, 28), "     USED A SOIL MODULUS OF ");
    EXPECT_EQ(echo[12].substr(0, 21), point_start);
    EXPECT_EQ(echo[13].substr(0, 21), point_start);

    const auto plot = test::lines_of(memory_contents(kChPlot));
    ASSERT_EQ(plot.size(), 4u);
    EXPECT_EQ(plot[0], list_record({120.0}).text);
    static const Format kPoint("(1P,2(1X,G15.8))");
    EXPECT_EQ(plot[3], kPoint.str({0.3, curve.stat(0.3)}).text);
    EXPECT_EQ(PYPILE.EQDEPTH(kPile, 1), 0.0); // layer 1: the plain depth, nothing stored
}

} // namespace
} // namespace pc
