// Nodal inputs of the lateral solution: the secant rigidity of a section from its curvature,
// and the distributed load and soil movement at the nodes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

class SecantRigidity : public test::LateralModel {
  protected:
    void SetUp() override {
        LateralModel::SetUp();
        subgrade(0.0, 1000.0, 100.0, 100.0);
        section(128.0, 2, 10.0, 1e7, 1e7);
        lateral_pile(0.0, 0.0, 1);
    }
    // The curvature k at slot 4 (segment length 64, exact in binary) and nothing elsewhere.
    void curvature(double k) {
        y.fill(0.0);
        y(3) = k * 4096.0;
    }
    // Set 1 of two curves at axial loads 0 and 1000, each of two points.
    void two_curves() {
        auto& m = MPHI;
        m.NMCCRV(1) = 2;
        const double cur[2] = {1e-4, 2e-4};
        const double mom[2][2] = {{100.0, 150.0}, {200.0, 300.0}};
        for (int c = 1; c <= 2; ++c) {
            m.MCAXL(1, c) = c == 1 ? 0.0 : 1000.0;
            m.NMCPT(1, c) = 2;
            for (int k = 1; k <= 2; ++k) {
                m.MCCUR(1, c, k) = cur[k - 1];
                m.MCMOM(1, c, k) = mom[c - 1][k - 1];
            }
        }
        PSECT.IEIZ(1, 1) = 1;
    }
    SlotArray ei{}, y{};
    SlotFlags flag{};
};

TEST_F(SecantRigidity, SectionWithMomentCapacityHoldsItBeyondTheCapacityCurvature) {
    PSECT.ISECMN(1, 1) = 1;
    struct Case {
        double kn, mn, k;
        double ei;
        int flag;
    };
    const std::vector<Case> cases = {
        {1e-4, 1e3, 0.5e-4, 1e7, 0},             // elastic below the capacity
        {1e-4, 1e3, 1e-4, 1e7, 1},               // exactly at it: the hinge flag, the same rigidity
        {1e-4, 1e3, -1e-4, 1e7, 1},              // a negative curvature counts by its magnitude
        {1e-4, 1e3, 4e-4, 2.5e6, 1},             // the moment held at Mn
        {1.5e-15, 1.0, 9e-16, 1.0 / 1.5e-15, 0}, // below 1e-15 the curvature is 0
        {1.5e-15, 1.0, 2e-15, 0.5e15, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        PSECT.CURZT(1, 1) = PSECT.CURZB(1, 1) = c.kn;
        PSECT.XMNZT(1, 1) = PSECT.XMNZB(1, 1) = c.mn;
        curvature(c.k);
        ei.fill(123.0);
        flag.fill(7);
        SECEI(kPile, 0, 0.0, ei, y, flag);
        EXPECT_DOUBLE_EQ(ei(4), c.ei);
        EXPECT_EQ(flag(4), c.flag);
    }
}

TEST_F(SecantRigidity, MomentCurvatureCurveChosenByTheAxialForce) {
    two_curves();
    const double e1 = 125.0 / 1.5e-4; // curve 1 at 1.5e-4
    const double e2 = 250.0 / 1.5e-4; // curve 2
    struct Case {
        double P, k, ei;
    };
    const std::vector<Case> cases = {
        {-5.0, 1.5e-4, e1},                     // below the first curve's load
        {0.0, 1.5e-4, e1},                      // at a curve's load: that curve alone
        {250.0, 1.5e-4, e1 + 0.25 * (e2 - e1)}, // between: linear in the axial force
        {1000.0, 1.5e-4, e2},
        {5000.0, 1.5e-4, e2},        // above the last
        {0.0, 4e-4, 150.0 / 2e-4},   // beyond the last point: its secant
        {0.0, 0.5e-4, 100.0 / 1e-4}, // before the first point: its secant
        {0.0, 0.0, 100.0 / 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << " " << c.k);
        curvature(c.k);
        flag.fill(7);
        SECEI(kPile, 0, c.P, ei, y, flag);
        EXPECT_NEAR(ei(4), c.ei, 1e-9 * c.ei);
        EXPECT_EQ(flag(4), 7); // a full curve sets no hinge flag
    }
}

TEST_F(SecantRigidity, CurveStartingAtTheOriginTakesItsSecondPointAtZeroCurvature) {
    two_curves();
    MPHI.NMCPT(1, 1) = 3;
    const double cur[3] = {0.0, 1e-4, 2e-4};
    const double mom[3] = {0.0, 80.0, 120.0};
    for (int k = 1; k <= 3; ++k) {
        MPHI.MCCUR(1, 1, k) = cur[k - 1];
        MPHI.MCMOM(1, 1, k) = mom[k - 1];
    }
    curvature(0.0);
    SECEI(kPile, 0, 0.0, ei, y, flag);
    EXPECT_DOUBLE_EQ(ei(4), 80.0 / 1e-4);
    curvature(0.5e-4);
    SECEI(kPile, 0, 0.0, ei, y, flag);
    EXPECT_DOUBLE_EQ(ei(4), 40.0 / 0.5e-4);
}

TEST_F(SecantRigidity, KeyPointSetIsElasticPerfectlyPlasticAtZeroAxialLoad) {
    auto& m = MPHI;
    m.KMCSYM(1) = 1;
    m.NMCCRV(1) = 2;
    // Curves at -100 and +300: at zero load a quarter of the way from the first to the second.
    m.MCAXL(1, 1) = -100.0;
    m.MCAXL(1, 2) = 300.0;
    m.MCCURK(1, 1, 2) = 1e-4;
    m.MCMOMK(1, 1, 2) = 100.0;
    m.MCCURK(1, 2, 2) = 5e-4;
    m.MCMOMK(1, 2, 2) = 500.0;
    PSECT.IEIZ(1, 1) = 1;
    const double kp = 2e-4; // 1e-4 + 0.25 x 4e-4
    const double mp = 200.0;
    struct Case {
        double k, ei;
        int flag;
    };
    for (const Case& c : {Case{1e-4, mp / kp, 0}, Case{kp, mp / kp, 1}, Case{4e-4, mp / 4e-4, 1},
                          Case{-4e-4, mp / 4e-4, 1}}) {
        SCOPED_TRACE(c.k);
        curvature(c.k);
        SECEI(kPile, 0, 0.0, ei, y, flag);
        EXPECT_NEAR(ei(4), c.ei, 1e-9 * c.ei);
        EXPECT_EQ(flag(4), c.flag);
    }
    // Every curve at a positive load: the first one as it stands.
    m.MCAXL(1, 1) = 50.0;
    curvature(4e-4);
    SECEI(kPile, 0, 0.0, ei, y, flag);
    EXPECT_DOUBLE_EQ(ei(4), 100.0 / 4e-4);
}

TEST_F(SecantRigidity, SignedKeyPointSetWithoutCurvesAroundZeroLoadUsesTheNearestCurve) {
    CONTRL.INSYM = 1;
    auto& m = MPHI;
    m.KMCSYM(1) = 1;
    m.NMCCRV(1) = 1;
    m.MCCURK(1, 1, 2) = -1e-4; // the negative side's yield point
    m.MCMOMK(1, 1, 2) = -50.0;
    m.MCCURK(1, 1, 4) = 2e-4; // the positive side's
    m.MCMOMK(1, 1, 4) = 200.0;
    PSECT.IEIZ(1, 1) = 1;
    struct Case {
        double k, ei;
        int flag;
    };
    for (const Case& c :
         {Case{1e-4, 1e6, 0}, Case{4e-4, 5e5, 1}, Case{-0.5e-4, 5e5, 0}, Case{-2e-4, 2.5e5, 1}}) {
        SCOPED_TRACE(c.k);
        curvature(c.k);
        ei.fill(123.0);
        SECEI(kPile, 0, 0.0, ei, y, flag);
        EXPECT_NEAR(ei(4), c.ei, 1e-9 * c.ei);
        EXPECT_EQ(flag(4), c.flag);
    }
}

// Tables along the pile: nodes every 10 in from the head at 5 in.
class NodalTables : public test::LateralModel {
  protected:
    void SetUp() override {
        LateralModel::SetUp();
        subgrade(0.0, 1000.0, 100.0, 100.0);
        section(100.0, 10, 10.0, 1e7, 1e7);
        lateral_pile(5.0, 0.0, 1);
    }
    NodeArray a{};
};

TEST_F(NodalTables, TableValuesAlongThePileAxis) {
    auto& t = DLNOD;
    // Distances below the head; 49.999998 and 50.000003 lie within 1e-5: their mean at 50.
    const std::vector<double> dist = {10.0, 30.0, 49.999998, 50.000003, 90.0 - 1e-9};
    const std::vector<double> val = {1.0, 3.0, 5.0, 7.0, 11.0};
    const int np = static_cast<int>(dist.size());
    t.NDLNOD(kPile) = t.NSMNOD(kPile) = np;
    for (int k = 1; k <= np; ++k) {
        t.DLNDEP(kPile, k) = t.SMNDEP(kPile, k) = dist[k - 1];
        t.DLNODY(kPile, k) = t.SMNODY(kPile, k) = val[k - 1];
        t.DLNODZ(kPile, k) = t.SMNODZ(kPile, k) = -val[k - 1];
    }
    // Node j at (j - 1) x 10 below the head: before the first distance 0, at it its value,
    // the mean of the close pair at 50, beyond the last distance (1e-9 short of 90) 0.
    const double d45 = 90.0 - 1e-9 - 50.000003;
    const std::vector<double> want = {0.0,
                                      1.0,
                                      2.0,
                                      3.0,
                                      3.0 + 10.0 * 2.0 / (49.999998 - 30.0),
                                      6.0,
                                      7.0 + (60.0 - 50.000003) * 4.0 / d45,
                                      7.0 + (70.0 - 50.000003) * 4.0 / d45,
                                      7.0 + (80.0 - 50.000003) * 4.0 / d45,
                                      0.0,
                                      0.0};
    using Fill = void (*)(int, NodeArray&);
    struct Routine {
        const char* name;
        Fill fill;
        double sign;
    };
    for (const Routine& r : {Routine{"DLOAD1", DLOAD1, 1.0}, Routine{"DLOAD2", DLOAD2, -1.0},
                             Routine{"SMOVE1", SMOVE1, 1.0}, Routine{"SMOVE2", SMOVE2, -1.0}}) {
        SCOPED_TRACE(r.name);
        a.fill(99.0);
        r.fill(kPile, a);
        for (int j = 1; j <= 11; ++j)
            EXPECT_NEAR(a(j), r.sign * want[j - 1], 1e-12) << j;
        EXPECT_EQ(a(12), 99.0); // nothing beyond the tip
    }
}

TEST_F(NodalTables, ProfileMovementByDepthBelowTheGroundOnly) {
    PILES.PGRND(kPile) = 20.0; // ground at depth 25: nodes 1 to 3 lie above it
    SOILMOV.NSMOV = 3;
    const double dep[3] = {0.0, 45.0, 95.0};
    for (int k = 1; k <= 3; ++k) {
        SMPP.SMPPD(kPile, k) = dep[k - 1];
        SMPP.SMPPY(kPile, k) = 2.0 * dep[k - 1];
        SMPP.SMPPZ(kPile, k) = -dep[k - 1];
    }
    SMPROF1(kPile, a);
    NodeArray b{};
    SMPROF2(kPile, b);
    for (int j = 1; j <= 11; ++j) {
        SCOPED_TRACE(j);
        const double z = 5.0 + 10.0 * (j - 1);
        const double want = z < 25.0 || z > 95.0 ? 0.0 : z;
        EXPECT_NEAR(a(j), 2.0 * want, 1e-12);
        EXPECT_NEAR(b(j), -want, 1e-12);
    }
    // A single point: only a node at exactly its depth.
    SOILMOV.NSMOV = 1;
    SMPP.SMPPD(kPile, 1) = 45.0;
    SMPP.SMPPY(kPile, 1) = 3.0;
    SMPROF1(kPile, a);
    for (int j = 1; j <= 11; ++j)
        EXPECT_EQ(a(j), j == 5 ? 3.0 : 0.0) << j;
}

} // namespace
} // namespace pc
