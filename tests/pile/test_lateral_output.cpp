// The output passes of the laterally loaded pile: the stored profile of a long elastic pile on
// linear springs against its closed form, a battered and turned pile's values in structural
// axes, the stress and the demand-to-capacity ratios by hand, the soil-movement reaction and the
// load terms after the pass, and the equivalent stiffnesses.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

class LateralOutput : public test::LateralModel {
  protected:
    static constexpr double kK = 1000.0; // lb/in^2 (width 1 in)
    static constexpr double kEI = 4e10;  // lb in^2, both directions
    static constexpr double kY0 = 0.5;   // in
    static double beta() { return std::pow(kK / (4.0 * kEI), 0.25); }

    void SetUp() override {
        LateralModel::SetUp();
        ENVFLG.IENVIN = 1;
        for (int i = 1; i <= 3; ++i)
            g3(i, i) = 1.0;
    }

    // A pile of `length` in `segments` in the elastic subgrade (a spring k per unit length of a
    // pile 1 in wide), fixed heads 1e-3 in below the ground line; area and second moments for
    // the stress.
    void model(double length, int segments) {
        subgrade(0.0, 3.0 * length, kK, kK);
        section(length, segments, 1.0, kEI, kEI);
        auto& s = PSECT;
        s.AREAT(1, 1) = s.AREAB(1, 1) = 100.0;
        s.XIZT(1, 1) = s.XIZB(1, 1) = 5000.0;
        s.XIYT(1, 1) = s.XIYB(1, 1) = 8000.0;
        lateral_pile(1e-3, -1e-3, 2, 2);
        place(0.0, std::acos(0.0), 0.0);
    }

    // The pile's angles, its transformation for the space model and its batter angle.
    void place(double alpha, double beta_angle, double theta) {
        PILES.PALPHA(kPile) = alpha;
        PILES.PBETA(kPile) = beta_angle;
        PILES.PTHETA(kPile) = theta;
        PILES.PBATT(kPile) = std::acos(0.0) - beta_angle;
        FArray2<double, 6, 6> tf{}, td{}, tg{};
        PILETRAN(kPile, tf, td, t6, tg);
    }

    int n() const { return PPROPS.NSEGP(1); }
    double h() const { return PPROPS.HSEG(1); }
    double q(int s, int k) const { return PILERES.PRRES(kPile, s, k); }
};

// The fixed-head long pile: y = y0 e^-u (cos u + sin u), u = beta x; the stored deflection,
// slope, moment R y'', shear R y''' and soil reaction k y at every node, and the head values.
// The profile's head shear is a one-sided difference, first order in h (beta h / 2 from the
// closed form); the head force returned is the integral of the soil reaction, second order.
TEST_F(LateralOutput, LongElasticPileProfileAgainstTheClosedForm) {
    const double b = beta();
    const double length = 10.0 / b;
    CONTRL.KFLAG = 1;
    for (const bool plane_model : {true, false})
        for (const int segments : {50, 100}) {
            SCOPED_TRACE(testing::Message() << (plane_model ? "LLP2D " : "LLP ") << segments);
            model(length, segments);
            d3(2) = d6(2) = kY0;
            PILERES.PRRES(kPile, n() + 5, 2) = PILERES.PRRES(kPile, 3, 2) = 9.0;
            const test::Lateral r = plane_model ? plane(kY0, 0.0) : space(kY0, 0.0, 0.0, 0.0);
            ASSERT_TRUE(r.r.closed());
            const double bh = b * h();
            const double H = 4.0 * kEI * b * b * b * kY0;
            const double M0 = 2.0 * kEI * b * b * kY0;
            double ey = 0, es = 0, em = 0, ev = 0, ep = 0;
            for (int j = 1; j <= n() + 1; ++j) {
                const int s = j + 3;
                const double u = b * (j - 1) * h();
                const double e = std::exp(-u);
                const double y = kY0 * e * (std::cos(u) + std::sin(u));
                ey = std::max(ey, std::fabs(q(s, 2) - y) / kY0);
                es =
                    std::max(es, std::fabs(q(s, 26) + 2.0 * b * kY0 * e * std::sin(u)) / (b * kY0));
                em = std::max(em, std::fabs(q(s, 9) - M0 * e * (std::sin(u) - std::cos(u))) / M0);
                if (j > 1) ev = std::max(ev, std::fabs(q(s, 12) - H * e * std::cos(u)) / H);
                ep = std::max(ep, std::fabs(q(s, 15) - kK * y) / (kK * kY0));
            }
            // Second order in h: at beta h = 0.1 (0.2) the errors are 0.2 % (0.8 %), the moment's
            // twice that.
            const double h2 = bh * bh;
            EXPECT_LT(ey, 0.3 * h2);
            EXPECT_LT(es, 0.3 * h2);
            EXPECT_LT(em, 0.6 * h2);
            EXPECT_LT(ev, 0.3 * h2);
            EXPECT_LT(ep, 0.3 * h2);
            EXPECT_LT(std::fabs(r.V1 / H - 1.0), 0.3 * h2);
            EXPECT_NEAR(q(4, 12) / H - 1.0, -bh / 2.0, 0.1 * bh);
            // The head moment handed to the pile top is -R y'', the profile's R y''.
            EXPECT_NEAR(r.M1 / M0, 1.0, 0.6 * h2);
            EXPECT_EQ(q(4, 9), -r.M1);
            if (plane_model) {
                EXPECT_EQ(PILERES.PTRES(kPile, 15), kY0);
                EXPECT_EQ(PILERES.PTRES(kPile, 18), r.V1);
                EXPECT_EQ(PILERES.PTRES(kPile, 19), r.M1);
                EXPECT_EQ(PILERES.PTRES(kPile, 6), r.M1);
            } else {
                EXPECT_EQ(PILERES.PTRES(kPile, 15), kY0);
                EXPECT_EQ(PILERES.PTRES(kPile, 21), r.V1);
                EXPECT_EQ(PILERES.PTRES(kPile, 25), r.M1);
            }
            // The slots beyond the head and the tip are not stored.
            EXPECT_EQ(q(n() + 5, 2), 9.0);
            EXPECT_EQ(q(3, 2), 9.0);
        }
}

// A battered pile turned about its axis, with an axial profile: the pile-top values in
// structural axes are TLOCGL times those in pile axes, and every node's structural displacement
// is the rotation of (axial, y, z) by the same matrix.
TEST_F(LateralOutput, BatteredTurnedPileInStructuralAxes) {
    const double length = 10.0 / beta();
    model(length, 40);
    place(0.3, std::acos(0.0) - 0.26, 0.2);
    CONTRL.KFLAG = 1;
    CURCAS.IAXVAR = 1;
    PILES.ILSCRV(kPile) = 0; // a generated curve: the axial profile is stored
    for (int s = 4; s <= n() + 4; ++s) {
        axdisp(s) = 0.02 * (1.0 - (s - 4.0) / n());
        axforc(s) = 3000.0 - 20.0 * (s - 4);
    }
    const double d[6] = {0.02, 0.4, -0.3, 0.001, 0.0, 0.0};
    for (int k = 1; k <= 6; ++k)
        d6(k) = d[k - 1];
    const double P = 3000.0, T = 50.0;
    int status = 0;
    test::Lateral r;
    r.r = lateral::space_pile(work, kPile, d[1], -d[5], d[2], d[4], P, T, r.V1, r.V2, r.M1, r.M2,
                              status, d6, t6, axdisp, axforc);
    ASSERT_TRUE(r.r.closed());
    ASSERT_EQ(status, 0);
    const double g[6] = {P, r.V1, r.V2, T, -r.M2, r.M1};
    const auto& top = PILERES.PTRES;
    for (int i = 1; i <= 6; ++i) {
        double dg = 0.0, fg = 0.0;
        for (int j = 1; j <= 6; ++j) {
            dg += t6(i, j) * d[j - 1];
            fg += t6(i, j) * g[j - 1];
        }
        EXPECT_NEAR(top(kPile, i), dg, 1e-15) << i;
        EXPECT_NEAR(top(kPile, i + 6), fg, 1e-12 * std::fabs(r.V1)) << i;
        EXPECT_EQ(top(kPile, i + 13), d[i - 1]) << i;
        EXPECT_EQ(top(kPile, i + 19), g[i - 1]) << i;
    }
    EXPECT_EQ(top(kPile, 13), q(4, 19));
    EXPECT_EQ(top(kPile, 26), q(4, 19));
    int wrong = 0;
    for (int s = 4; s <= n() + 4; ++s) {
        const double loc[3] = {q(s, 1), q(s, 2), q(s, 3)};
        for (int i = 1; i <= 3; ++i) {
            const double ref = t6(i, 1) * loc[0] + t6(i, 2) * loc[1] + t6(i, 3) * loc[2];
            wrong += std::fabs(q(s, 4 + i) - ref) > 1e-15;
        }
        wrong += q(s, 1) != axdisp(s) || q(s, 18) != axforc(s);
        wrong += std::fabs(q(s, 8) - std::hypot(q(s, 6), q(s, 7))) > 1e-15;
        wrong += std::fabs(q(s, 4) - std::hypot(q(s, 2), q(s, 3))) > 1e-15;
        wrong += std::fabs(q(s, 11) - std::hypot(q(s, 9), q(s, 10))) > 1e-9;
        wrong += std::fabs(q(s, 14) - std::hypot(q(s, 12), q(s, 13))) > 1e-9;
        wrong += std::fabs(q(s, 17) - std::hypot(q(s, 15), q(s, 16))) > 1e-12;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(q(10, 3), 0.0);

    // Without the axial profile: no axial displacement, the head force at every node.
    CURCAS.IAXVAR = 0;
    r.r = lateral::space_pile(work, kPile, d[1], -d[5], d[2], d[4], P, T, r.V1, r.V2, r.M1, r.M2,
                              status, d6, t6, axdisp, axforc);
    for (int s = 4; s <= n() + 4; ++s) {
        wrong += q(s, 1) != 0.0 || q(s, 18) != P;
        const double ref = t6(1, 2) * q(s, 2) + t6(1, 3) * q(s, 3);
        wrong += std::fabs(q(s, 5) - ref) > 1e-15;
    }
    EXPECT_EQ(wrong, 0);
}

// The plane model turns the head displacements and the node displacements by the batter angle
// and the head forces by the caller's matrix.
TEST_F(LateralOutput, BatteredPlanePileInThePlanesAxes) {
    model(10.0 / beta(), 40);
    const double b = 0.3;
    PILES.PBATT(kPile) = b;
    CONTRL.KFLAG = 1;
    CURCAS.IAXVAR = 1;
    for (int s = 4; s <= n() + 4; ++s)
        axdisp(s) = 0.01 + 0.001 * s;
    d3(1) = 0.05;
    d3(2) = kY0;
    d3(3) = 0.0;
    // The transpose of the rotation by the batter angle, as the plane force loop passes it.
    g3(1, 1) = g3(2, 2) = std::cos(b);
    g3(1, 2) = -std::sin(b);
    g3(2, 1) = std::sin(b);
    const double P = 500.0;
    const test::Lateral r = plane(kY0, 0.0, P);
    ASSERT_TRUE(r.r.closed());
    const auto& top = PILERES.PTRES;
    EXPECT_NEAR(top(kPile, 1), 0.05 * std::cos(b) - kY0 * std::sin(b), 1e-15);
    EXPECT_NEAR(top(kPile, 2), 0.05 * std::sin(b) + kY0 * std::cos(b), 1e-15);
    EXPECT_NEAR(top(kPile, 4), P * std::cos(b) - r.V1 * std::sin(b), 1e-9 * std::fabs(r.V1));
    EXPECT_NEAR(top(kPile, 5), P * std::sin(b) + r.V1 * std::cos(b), 1e-9 * std::fabs(r.V1));
    EXPECT_EQ(top(kPile, 14), 0.05);
    EXPECT_EQ(top(kPile, 17), P);
    EXPECT_EQ(top(kPile, 7), top(kPile, 20));
    int wrong = 0;
    for (int s = 4; s <= n() + 4; ++s) {
        const double a = axdisp(s), y = q(s, 2);
        wrong += std::fabs(q(s, 5) - (a * std::cos(b) - y * std::sin(b))) > 1e-15;
        wrong += std::fabs(q(s, 6) - (a * std::sin(b) + y * std::cos(b))) > 1e-15;
        for (const int k : {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23, 27, 29})
            wrong += q(s, k) != 0.0;
    }
    EXPECT_EQ(wrong, 0);
}

// Stress |Q|/A + |M| D/(2I) (space model: the root of the two directions' squares), the axial
// part alone for a section with a moment-curvature law; the ratios 0 for a load case, demand
// over capacity over the reduction factor for a combination, 0 where a capacity is missing.
TEST_F(LateralOutput, StressAndRatiosByHand) {
    struct Case {
        const char* what;
        bool plane;
        int nonlinear, comb;
        double mn, vn; // capacities of bending and shear (each direction in space)
    };
    const double A = 100.0, Iz = 5000.0, Iy = 8000.0, D = 1.0, P = 2000.0;
    const double rfb = 0.9, rfs = 0.8;
    CONTRL.KFLAG = 1;
    for (const Case& c : {Case{"plane, load case", true, 0, 0, 3e6, 4e4},
                          Case{"plane, combination", true, 0, 2, 3e6, 4e4},
                          Case{"plane, moment-curvature section", true, 1, 2, 3e6, 0.0},
                          Case{"space, load case", false, 0, 0, 3e6, 4e4},
                          Case{"space, combination", false, 0, 1, 3e6, 4e4},
                          Case{"space, combination without shear capacity", false, 0, 1, 3e6, 0.0},
                          Case{"space, moment-curvature section", false, 1, 1, 0.0, 4e4}}) {
        SCOPED_TRACE(c.what);
        model(10.0 / beta(), 40);
        auto& t = PSECT;
        t.ISECNL(1, 1) = c.nonlinear;
        t.XMNT(1, 1) = t.XMNB(1, 1) = t.XMNZT(1, 1) = t.XMNZB(1, 1) = c.mn;
        t.XMNYT(1, 1) = t.XMNYB(1, 1) = 2.0 * c.mn;
        t.XVNT(1, 1) = t.XVNB(1, 1) = t.XVNZT(1, 1) = t.XVNZB(1, 1) = c.vn;
        t.XVNYT(1, 1) = t.XVNYB(1, 1) = 2.0 * c.vn;
        CURCAS.ICOMB = c.comb;
        CURCAS.RFBEND = c.comb ? rfb : 1.0;
        CURCAS.RFSHR = c.comb ? rfs : 1.0;
        CURCAS.IAXVAR = 0;
        const test::Lateral r = c.plane ? plane(kY0, 0.0, P) : space(kY0, 0.0, -0.3, 0.0, P);
        ASSERT_TRUE(r.r.closed());
        int wrong = 0;
        for (int s = 4; s <= n() + 4; ++s) {
            const double m1 = q(s, 9), m2 = q(s, 10), v1 = q(s, 12), v2 = q(s, 13);
            double bending = 0.0, mr = 0.0, vr = 0.0;
            if (c.nonlinear == 0)
                bending = c.plane ? std::fabs(m1) * D / (2.0 * Iz)
                                  : std::hypot(m1 * D / (2.0 * Iz), m2 * D / (2.0 * Iy));
            if (c.comb != 0 && c.mn > 0.0)
                mr = c.plane ? std::fabs(m1) / c.mn / rfb
                             : std::fabs(m1) / c.mn / rfb + std::fabs(m2) / (2.0 * c.mn) / rfb;
            if (c.comb != 0 && c.vn > 0.0)
                vr = c.plane ? std::fabs(v1) / c.vn / rfs
                             : std::fabs(v1) / c.vn / rfs + std::fabs(v2) / (2.0 * c.vn) / rfs;
            const double stress = P / A + bending;
            wrong += std::fabs(q(s, 19) - stress) > 1e-12 * stress;
            wrong += std::fabs(q(s, 24) - mr) > 1e-12 * (mr + 1e-300);
            wrong += std::fabs(q(s, 25) - vr) > 1e-12 * (vr + 1e-300);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(PILERES.PTRES(kPile, c.plane ? 7 : 13), q(4, 19));
        if (c.comb != 0 && c.mn > 0.0) {
            EXPECT_GT(q(4, 24), 0.01);
        }
    }
}

// With soil movement the space model reports the soil reaction along the movement where the
// soil moves and Es y where it does not, the resultant as the p-y routine returned it; the plane
// model that reaction itself. After the pass the load terms hold the distributed load alone.
TEST_F(LateralOutput, SoilMovementReactionAndTheLoadTermsAfterThePass) {
    const double length = 10.0 / beta();
    CONTRL.KFLAG = 1;
    for (const bool plane_model : {false, true}) {
        SCOPED_TRACE(plane_model ? "LLP2D" : "LLP");
        model(length, 40);
        auto& t = DLNOD;
        t.NSMNOD(kPile) = 2;
        t.SMNDEP(kPile, 1) = 0.0;
        t.SMNDEP(kPile, 2) = 0.5 * length;
        t.SMNODY(kPile, 1) = t.SMNODY(kPile, 2) = 0.1;
        t.SMNODZ(kPile, 1) = t.SMNODZ(kPile, 2) = -0.05;
        t.NDLNOD(kPile) = 2;
        t.DLNDEP(kPile, 1) = 0.0;
        t.DLNDEP(kPile, 2) = length;
        t.DLNODY(kPile, 1) = t.DLNODY(kPile, 2) = 5.0;
        t.DLNODZ(kPile, 1) = t.DLNODZ(kPile, 2) = 3.0;
        const test::Lateral r = plane_model ? plane(kY0, 0.0) : space(kY0, 0.0, 0.2, 0.0);
        ASSERT_TRUE(r.r.closed());
        int moving = 0, still = 0, wrong = 0;
        for (int s = 4; s <= n() + 4; ++s) {
            const int j = s - 3;
            const double pr = work.psoil(j);
            const double ys1 = work.dir[0].ys(j);
            const double ys2 = plane_model ? 0.0 : work.dir[1].ys(j);
            const double ys = std::hypot(ys1, ys2);
            for (int k = 0; k < (plane_model ? 1 : 2); ++k)
                wrong += work.dir[k].W(s) != work.dir[k].w(j);
            if (plane_model) {
                wrong += q(s, 15) != pr;
                continue;
            }
            wrong += q(s, 17) != pr;
            if (ys != 0.0) {
                ++moving;
                wrong += std::fabs(q(s, 15) + pr * ys1 / ys) > 1e-12 * std::fabs(pr);
                wrong += std::fabs(q(s, 16) + pr * ys2 / ys) > 1e-12 * std::fabs(pr);
            } else {
                ++still;
                wrong += q(s, 15) != work.Es(s) * work.dir[0].y(s);
                wrong += q(s, 16) != work.Es(s) * work.dir[1].y(s);
            }
            wrong += q(s, 22) != 5.0 || q(s, 23) != 3.0;
        }
        EXPECT_EQ(wrong, 0);
        if (!plane_model) {
            EXPECT_GT(moving, 5);
            EXPECT_GT(still, 5);
        }
    }
}

// KFLAG 2 on linear springs: the secant modulus of every node is the spring's, 0 where the
// node does not deflect; the head stiffness is force over displacement (the linear slope), the
// segment length in the last column. Nothing of the output pass is stored.
TEST_F(LateralOutput, EquivalentStiffnessesOfALinearPile) {
    const double b = beta();
    CONTRL.KFLAG = 2;
    const double kax = 2e5, ktr = 7e4;
    for (const bool plane_model : {true, false}) {
        SCOPED_TRACE(plane_model ? "LLP2D" : "LLP");
        model(40.0 / b, 100); // the deflection dies out to below 1e-14 in the lower part
        const double d1 = 0.01, d4 = 0.002;
        d3(1) = d6(1) = d1;
        d6(4) = d4;
        const double P = kax * d1;
        int status = 0;
        test::Lateral r;
        if (plane_model) {
            r.r = lateral::plane_pile(work, kPile, kY0, 0.0, P, r.V1, r.M1, status, d3, g3, axdisp,
                                      axforc);
        } else {
            r.r = lateral::space_pile(work, kPile, kY0, 0.0, -0.2, 0.0, P, ktr * d4, r.V1, r.V2,
                                      r.M1, r.M2, status, d6, t6, axdisp, axforc);
        }
        ASSERT_TRUE(r.r.closed());
        EXPECT_EQ(status, 0);
        const auto& e = EQKPILE;
        EXPECT_EQ(e.EQKTOP(kPile, 1), P);
        EXPECT_NEAR(e.EQKTOP(kPile, 2), kax, 1e-9 * kax);
        if (plane_model) {
            EXPECT_EQ(e.EQKTOP(kPile, 3), h());
            EXPECT_EQ(e.EQKTOP(kPile, 4), 0.0);
        } else {
            EXPECT_NEAR(e.EQKTOP(kPile, 3), ktr, 1e-9 * ktr);
            EXPECT_EQ(e.EQKTOP(kPile, 4), h());
        }
        int none = 0, some = 0, wrong = 0;
        for (int s = 4; s <= n() + 4; ++s) {
            wrong += std::fabs(e.EQKNOD(kPile, s, 1) - (s - 4) * h()) > 1e-12 * h() * s;
            for (int k = 0; k < (plane_model ? 1 : 2); ++k) {
                const double y = work.dir[k].y(s);
                const double es = e.EQKNOD(kPile, s, 2 + k);
                if (std::fabs(y) <= 1e-14) {
                    ++none;
                    wrong += es != 0.0;
                } else {
                    ++some;
                    wrong += std::fabs(es - kK) > 1e-12 * kK;
                }
            }
            if (plane_model) wrong += e.EQKNOD(kPile, s, 3) != 0.0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(none, 5);
        EXPECT_GT(some, 5);
        EXPECT_EQ(PILERES.PTRES(kPile, 15), 0.0);
        EXPECT_EQ(PILERES.PRRES(kPile, 4, 2), 0.0);

        // A head that does not move axially: 0 in the plane model; in space the initial slopes
        // of the pile's load-settlement and torque-rotation curves.
        d3(1) = d6(1) = 0.0;
        d6(4) = 1e-15;
        PILES.ILSCRV(kPile) = PILES.ITRCRV(kPile) = 1;
        LSUSR.NLSUPT(1) = TRUSR.NTRUPT(1) = 3;
        for (int k = 1; k <= 3; ++k) {
            LSUSR.LSUDSP(1, k) = TRUSR.TRUROT(1, k) = k - 2.0;
            LSUSR.LSULOD(1, k) = kax * (k - 2.0);
            TRUSR.TRUTOR(1, k) = ktr * (k - 2.0);
        }
        if (plane_model) {
            r.r = lateral::plane_pile(work, kPile, kY0, 0.0, P, r.V1, r.M1, status, d3, g3, axdisp,
                                      axforc);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(e.EQKTOP(kPile, 2), 0.0);
        } else {
            r.r = lateral::space_pile(work, kPile, kY0, 0.0, -0.2, 0.0, P, ktr * d4, r.V1, r.V2,
                                      r.M1, r.M2, status, d6, t6, axdisp, axforc);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(e.EQKTOP(kPile, 2), kax);
            EXPECT_EQ(e.EQKTOP(kPile, 3), ktr);
        }
    }
}

// Eight piles of different head displacements stored one after another and by four threads at
// once, space and plane model: every pile writes only its own slices, so the tables are bitwise
// the same.
TEST_F(LateralOutput, PilesStoredInParallelMatchThoseStoredOneByOne) {
    constexpr int kGroup = 8;
    CONTRL.KFLAG = 1;
    for (const bool plane_model : {false, true}) {
        SCOPED_TRACE(plane_model ? "LLP2D" : "LLP");
        model(10.0 / beta(), 40);
        for (int p = 2; p <= kGroup; ++p) {
            pile(p, 1e-3, -1e-3);
            PILES.ICONZ(p) = PILES.ICONY(p) = 2;
            PILES.PBETA(p) = std::acos(0.0) - 0.05 * p;
            PILES.PALPHA(p) = 0.4 * p;
            int status = 0;
            PILESEG(p, status);
            ASSERT_EQ(status, 0);
        }
        const auto run = [&](int p) {
            FArray2<double, 6, 6> tf{}, td{}, tl{}, tg{};
            PILETRAN(p, tf, td, tl, tg);
            FArray1<double, 6> d{};
            FArray1<double, 3> dp{};
            d(1) = dp(1) = 0.001 * p;
            d(2) = dp(2) = 0.1 * p;
            d(3) = -0.05 * p;
            int status = 0;
            double v1 = 0.0, v2 = 0.0, m1 = 0.0, m2 = 0.0;
            if (plane_model)
                LLP2D(p, dp(2), 0.0, 100.0 * p, v1, m1, status, dp, g3, axdisp, axforc);
            else
                LLP(p, d(2), 0.0, d(3), 0.0, 100.0 * p, 0.0, v1, v2, m1, m2, status, d, tl, axdisp,
                    axforc);
        };
        const auto snapshot = [&] {
            std::vector<double> v;
            for (int p = 1; p <= kGroup; ++p) {
                for (int k = 1; k <= kNumTopValues; ++k)
                    v.insert(v.end(),
                             {PILERES.PTRES(p, k), ENVMIN.ENVPTMN(p, k), ENVMAX.ENVPTMX(p, k)});
                for (int k = 1; k <= kNumResultCols; ++k)
                    for (int s = 1; s <= kNodeSlots; ++s)
                        v.insert(v.end(), {PILERES.PRRES(p, s, k), ENVMIN.ENVPRMN(p, s, k),
                                           ENVMAX.ENVPRMX(p, s, k)});
            }
            return v;
        };
        // Two passes of a series each time: the first sets the envelopes, the second widens.
        for (int pass = 1; pass <= 2; ++pass) {
            ENVFLG.IENVIN = pass;
            for (int p = 1; p <= kGroup; ++p)
                run(p);
        }
        const std::vector<double> serial = snapshot();
        PILES.NPILE = kGroup;
        if (plane_model)
            ENVRST2D();
        else
            ENVRST();
        for (int pass = 1; pass <= 2; ++pass) {
            ENVFLG.IENVIN = pass;
#pragma omp parallel for schedule(static, 1) num_threads(4) default(none) shared(run, kGroup)
            for (int p = 1; p <= kGroup; ++p)
                run(p);
        }
        const std::vector<double> parallel = snapshot();
        ASSERT_EQ(serial.size(), parallel.size());
        EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(double)), 0);
    }
}

} // namespace
} // namespace pc
