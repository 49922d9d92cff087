// The frame of the p-y criteria through PYSOIL: the ground line, a failing layer, the
// multipliers, the multipliers by depth, the equivalent depth in layered soil, and PYSOIL on
// worker threads.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

class PyFrame : public test::PyModel {
  protected:
    // Soft clay, c 10 psi, 0.04 pci, e50 0.005, over 0..600 in; a 240 in pile of 20 segments.
    void clay_model(double head = 0.0, double ground = 0.0) {
        layers({{1, 0.0, 600.0, 10.0, 0.04, 0.005}});
        property(240.0, 20, 24.0);
        pile(kPile, head, ground);
        discretise(kPile);
    }
    static test::SoftClayCurve clay_at(double z) { return {10.0, 0.04, 24.0, z, 0.005}; }
    void fill_garbage() {
        esec.fill(99.0);
        esys.fill(99.0);
        psoil.fill(99.0);
    }
};

TEST_F(PyFrame, NodesAboveTheGroundLineHaveNoSoil) {
    clay_model(0.0, 24.0); // nodes 1 and 2 above the ground line, node 3 on it
    fill_garbage();
    ASSERT_EQ(run_pysoil(kPile, 0.5), 0);
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(esec(j), 0.0);
        EXPECT_EQ(psoil(j), 0.0);
        EXPECT_EQ(esys(j), 0.0);
    }
    EXPECT_NEAR(-psoil(4), clay_at(12.0).stat(0.5), 1e-9);
    EXPECT_EQ(PYPILE.XGRND(kPile), 24.0); // the ground's depth below node 1

    // A pile wholly above the ground line.
    layers({{1, 0.0, 2000.0, 10.0, 0.04, 0.005}});
    pile(kPile, 0.0, 1000.0);
    discretise(kPile);
    fill_garbage();
    ASSERT_EQ(run_pysoil(kPile, 0.5), 0);
    for (int j = 1; j <= 21; ++j)
        EXPECT_EQ(esec(j), 0.0) << j;
    EXPECT_EQ(PYPILE.PUINT(kPile, 1), 0.0);
    EXPECT_EQ(PYPILE.XGRND(kPile), 1000.0);
}

// The unit-weight profile ends at 50 in: layer 1's lookups fail there (status 22), and the
// next layer, of user p-y curves, is still evaluated.
TEST_F(PyFrame, AFailingLayerDoesNotStopTheLaterLayers) {
    layers({{1, 0.0, 100.0, 10.0, 0.04, 0.005}, {5, 100.0, 600.0}});
    SOILPR.NSPPTG = 2;
    SOILPR.SPDEPG(2) = 50.0;
    CONTRL.IPYUSR = 1;
    auto& u = PYUSR;
    u.NPYSW = 1;
    u.NPYCRV(1) = 2;
    for (int c = 1; c <= 2; ++c) {
        u.NPYPT(1, c) = 2;
        u.PYY(1, c, 0) = c == 1 ? 100.0 : 600.0;
        u.PYY(1, c, 1) = 0.0;
        u.PYP(1, c, 1) = 0.0;
        u.PYY(1, c, 2) = 1.0;
        u.PYP(1, c, 2) = 1000.0;
    }
    property(240.0, 20, 24.0);
    pile(kPile, 0.0);
    PILES.IPYCRV(kPile) = -1; // the layers' criteria, the set for code 5
    discretise(kPile);
    open_memory(kChResults);
    fill_garbage();
    EXPECT_EQ(run_pysoil(kPile, 0.5), 22);
    for (int j = 10; j <= 21; ++j) // layer 2: nodes 10 (x = 108) .. 21
        EXPECT_NEAR(esec(j), 1000.0, 1e-9) << j;
    EXPECT_EQ(esec(6), 99.0); // layer 1 after the failure keeps what it had
    EXPECT_NE(memory_contents(kChResults).find("THE INPUT CURVE FOR UNIT WEIGHT"),
              std::string::npos);
}

TEST_F(PyFrame, MultipliersScaleModulusReactionAndCurve) {
    clay_model();
    PYMULT.PMULT(kPile) = 0.8;
    PYMULT.YMULT(kPile) = 1.25;
    const auto c = clay_at(120.0);
    ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
    EXPECT_NEAR(psoil(11), -0.8 * c.stat(1.0), 1e-9);
    EXPECT_NEAR(esec(11), c.stat(1.0) * 0.8 / (1.0 * 1.25), 1e-9);

    // A stored curve at 120 in: deflections times 1.25, resistances times 0.8.
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 1;
    SOLFLG.NPYPTS = 0;
    move_node_one(kPile, 120.0);
    ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    const double list[17] = {0.0,   0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.10, 0.15,
                             0.225, 0.30,    0.40,   0.50,   0.65, 0.80, 1.0,  1.2};
    for (int k = 1; k <= 17; ++k) {
        SCOPED_TRACE(k);
        const double y = list[k - 1] * 8.0 * c.y50();
        EXPECT_NEAR(PYCURVE.YCURV(k), 1.25 * y, 1e-12);
        EXPECT_NEAR(PYCURVE.PCURV(k), y == 0.0 ? 0.0 : 0.8 * c.stat(y), 1e-9);
    }
    EXPECT_EQ(PYCURVE.KPYFAM, 1);
    EXPECT_EQ(PYCURVE.IBELOW, 1);
    EXPECT_EQ(PYCURVE.DBELOW, 120.0);
}

TEST_F(PyFrame, MultipliersByDepth) {
    auto& r = RFDEPTH;
    r.NRFSET = 1;
    r.KRFSET(1, 2) = 3;
    const double dep[3] = {100.0, 200.0, 300.0}, fp[3] = {0.5, 0.7, 0.9}, fy[3] = {1.0, 2.0, 3.0};
    for (int k = 1; k <= 3; ++k) {
        r.RFDEP(1, k) = dep[k - 1];
        r.RFP(1, k) = fp[k - 1];
        r.RFY(1, k) = fy[k - 1];
    }
    PILES.IRFSET(kPile) = 1;
    PILES.IRFSET(2) = 0;
    struct Case {
        int pile;
        double x, pm, ym;
        int set;
    };
    const Case cases[] = {{1, 100.0, 0.5, 1.0, 1},  {1, 300.0, 0.9, 3.0, 1},
                          {1, 99.999, 1.0, 1.0, 1}, {1, 300.001, 1.0, 1.0, 1},
                          {1, 150.0, 0.6, 1.5, 1},  {1, 200.0, 0.7, 2.0, 1},
                          {2, 150.0, 1.0, 1.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        int set = -1;
        double pm = 0.0, ym = 0.0;
        RFDINT(c.pile, set, c.x, pm, ym);
        EXPECT_EQ(set, c.set);
        EXPECT_NEAR(pm, c.pm, 1e-12);
        EXPECT_NEAR(ym, c.ym, 1e-12);
    }

    // In the frame: node 11 at 120 in takes pm 0.54, ym 1.2 of the set.
    clay_model();
    PILES.IRFSET(kPile) = 1;
    CONTRL.IRFDEP = 1;
    const auto c = clay_at(120.0);
    ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
    EXPECT_NEAR(psoil(11), -0.54 * c.stat(1.0), 1e-9);
    EXPECT_NEAR(esec(11), c.stat(1.0) * 0.54 / 1.2, 1e-9);
    EXPECT_NEAR(-psoil(6), clay_at(60.0).stat(1.0), 1e-9); // above the set's depths
}

// The cap pass (ICAPOP 1) leaves in PCAP the resistance at node 1 with the cap's width; the
// node values come from the pile pass. Soil movement: the deflection relative to it, the soil
// term ESEC times its magnitude, and the reaction's sign from the side the pile lies on.
TEST_F(PyFrame, CapPassAndSoilMovement) {
    layers({{1, -12.0, 600.0, 10.0, 0.04, 0.005}});
    property(240.0, 20, 24.0);
    pile(kPile, 0.0, -12.0); // ground 12 in above the head
    discretise(kPile);
    CONTRL.ICAPOP = 1;
    CAPDAT.CAPWID = 48.0;
    SOILMOV.NSMOV = 1;
    ysm1.fill(0.3);
    ysm2.fill(0.4); // |movement| = 0.5
    const test::SoftClayCurve cap{10.0, 0.04, 48.0, 12.0, 0.005};
    const test::SoftClayCurve pile_at{10.0, 0.04, 24.0, 12.0, 0.005};
    ASSERT_EQ(run_pysoil(kPile, 1.5), 0);
    EXPECT_NEAR(PYPILE.PCAP(kPile), cap.stat(1.0), 1e-9);
    EXPECT_NEAR(psoil(1), -pile_at.stat(1.0), 1e-9);
    EXPECT_NEAR(esys(1), esec(1) * 0.5, 1e-12);
    EXPECT_NEAR(esec(1), pile_at.stat(1.0), 1e-9);
    ASSERT_EQ(run_pysoil(kPile, 0.2), 0); // behind the soil: y = 0.3, reaction positive
    EXPECT_NEAR(psoil(1), pile_at.stat(0.3), 1e-9);
    EXPECT_NEAR(PYPILE.XGRND(kPile), -12.0, 1e-12);
}

// Soft clay (layer 2, from 60 in) below a sand whose integral PUINT(p, 1) is given (the sand
// criterion is not evaluated here: its layer is marked as holding no nodes).
class EquivalentDepth : public PyFrame {
  protected:
    void model(int upper_code) {
        layers({{upper_code, 0.0, 60.0, 10.0, 0.04, 0.005}, {1, 60.0, 600.0, 10.0, 0.04, 0.005}});
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
        ASSERT_EQ(PILENODE.NLAY1(kPile, 2), 6); // x = 60
    }
    // f (A z^2 + B z) of the soft clay of layer 2 down to z, with its deep-flow part.
    static double mobilised(double z, double f) {
        const double c = 10.0, g = 0.04, b = 24.0;
        const double a = 0.25 * c + 0.5 * g * b, bb = 3.0 * c * b;
        const double xr = 6.0 * c * b / (0.5 * c + g * b);
        if (z <= xr) return f * (a * z * z + bb * z);
        return f * (a * xr * xr + bb * xr) + 9.0 * f * c * b * (z - xr);
    }
};

TEST_F(EquivalentDepth, SoftClayBelowSandIsComputedOnceAndReused) {
    model(4);
    PILENODE.KLAYND(kPile, 1) = 0;
    PYPILE.PUINT(kPile, 1) = 20000.0;
    CONTRL.ILAYEQ = 1;
    ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
    const double ze = PYPILE.EQDEPTH(kPile, 2);
    EXPECT_GT(ze, 1.0);
    EXPECT_NEAR(mobilised(ze, 1.0), 20000.0, 1e-9 * 20000.0);
    // Node 7 (x = 72) lies 12 in below the layer top: z = ze + 12.
    EXPECT_NEAR(-psoil(7), clay_at(ze + 12.0).stat(1.0), 1e-9);

    // A later case with other loading and another integral above keeps the stored value.
    PYPILE.PUINT(kPile, 1) = 50000.0;
    CURCAS.ISTATC = 0;
    ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
    EXPECT_EQ(PYPILE.EQDEPTH(kPile, 2), ze);
}

TEST_F(EquivalentDepth, DeepFlowAndCyclicBranchesMeetTheirIntegral) {
    model(4);
    CONTRL.ILAYEQ = 1;
    PyEqDepthIn v;
    v.b = 24.0;
    v.c = 10.0;
    v.gam = 0.04;
    const double xr = 6.0 * 10.0 * 24.0 / (0.5 * 10.0 + 0.04 * 24.0);
    for (const int istatc : {1, 0}) {
        CURCAS.ISTATC = istatc;
        const double f = istatc == 0 ? 0.72 : 1.0;
        for (const double pu :
             {400000.0, mobilised(xr, f) * (1.0 - 1e-12), mobilised(xr, f) * (1.0 + 1e-12)}) {
            SCOPED_TRACE(pu);
            PYPILE.PUINT(kPile, 1) = pu;
            PYEQDEP(kPile, 2, 1, v);
            EXPECT_NEAR(mobilised(PYPILE.EQDEPTH(kPile, 2), f), pu, 1e-9 * pu);
        }
        PYPILE.PUINT(kPile, 1) = mobilised(xr, f) * (1.0 + 1e-12);
        PYEQDEP(kPile, 2, 1, v);
        EXPECT_NEAR(PYPILE.EQDEPTH(kPile, 2), xr, 1e-6);
    }
}

TEST_F(EquivalentDepth, PlainDepthWithoutTheOptionOrForTheSameSoil) {
    struct Case {
        int upper, ilayeq, ilaysm;
    };
    for (const Case c : {Case{4, 0, 0}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.upper);
        model(c.upper);
        PILENODE.KLAYND(kPile, 1) = c.upper == 1 ? 1 : 0;
        PYPILE.PUINT(kPile, 1) = 20000.0;
        PYPILE.EQDEPTH(kPile, 2) = 0.0;
        CONTRL.ILAYEQ = c.ilayeq;
        CONTRL.ILAYSM = c.ilaysm;
        ASSERT_EQ(run_pysoil(kPile, 1.0), 0);
        EXPECT_EQ(PYPILE.EQDEPTH(kPile, 2), 60.0);
        EXPECT_NEAR(-psoil(7), clay_at(72.0).stat(1.0), 1e-9);
    }
}

// A curve of a lower layer printed or exported before any analysis set EQDEPTH takes the depth
// by the same rule (here the plain depth below the ground), without storing it.
TEST_F(EquivalentDepth, CurveModeComputesAMissingDepthByTheSameRule) {
    model(1);
    CONTRL.ILAYEQ = 0;
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 1;
    SOLFLG.NPYPTS = 1;
    CRVEXP.YEXP(1) = 1.0;
    move_node_one(kPile, 120.0);
    ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    EXPECT_NEAR(PYCURVE.PCURV(1), clay_at(120.0).stat(1.0), 1e-9);
    EXPECT_EQ(PYPILE.EQDEPTH(kPile, 2), 0.0);
}

// PYSOIL and the discretisation on four threads over 200 piles give the serial results bit for
// bit: the per-node arrays, XGRND, PUINT and EQDEPTH (layered soil, equivalent depths computed
// inside the loop), with some piles buried below the soil top.
TEST_F(PyFrame, ParallelPilesEqualSerialBitForBit) {
    layers({{1, 0.0, 100.0, 8.0, 0.04, 0.006}, {13, 100.0, 900.0, 14.0, 0.05, 0.0, 0.4}});
    property(240.0, 20, 24.0);
    const int n = 200;
    for (int p = 1; p <= n; ++p) {
        const double head = (p % 7) * 9.0; // heads down to 54 in: points above buried heads
        pile(p, head, -head);
        PYMULT.PMULT(p) = 1.0 - (p % 5) * 0.05;
    }
    CONTRL.ILAYEQ = 1;
    set_pile_segments();

    test::expect_parallel_equals_serial(n, 0.002, 2);
    EXPECT_GT(PYPILE.EQDEPTH(1, 2), 0.0);
    EXPECT_LT(PILENODE.NLAY1(6, 1), 0); // pile 6, head 54 in deep: points above it in layer 1
}

} // namespace
} // namespace pc
