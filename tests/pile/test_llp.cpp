// The laterally loaded pile against the closed forms of a beam on an elastic foundation, a
// modulus growing with depth, a rigid pile, a pile moving with the soil; closure and the
// conditions that end an analysis; a realistic pile in soft clay.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

enum class Model { Plane, SpaceZ, SpaceY, SpaceOblique };

const char* name_of(Model m) {
    switch (m) {
    case Model::Plane:
        return "LLP2D";
    case Model::SpaceZ:
        return "LLP direction 1";
    case Model::SpaceY:
        return "LLP direction 2";
    case Model::SpaceOblique:
        return "LLP oblique";
    }
    return "";
}

class Winkler : public test::LateralModel {
  protected:
    static constexpr double kK = 1000.0; // lb/in^2 (width 1 in)
    static constexpr double kEIz = 4e10; // lb in^2
    static constexpr double kEIy = 8e10; // beta 2^(-1/4) times as large
    static constexpr double kY0 = 0.5;   // in
    static double beta(double ei) { return std::pow(kK / (4.0 * ei), 0.25); }

    // Head 1e-3 in below the ground line, so that the head node has its modulus.
    void model(double length, int segments) {
        subgrade(0.0, 3.0 * length, kK, kK);
        section(length, segments, 1.0, kEIz, kEIy);
        lateral_pile(1e-3, -1e-3, 1, 1);
    }

    // Relative errors of the head force and moment against the long-pile closed forms, for each
    // direction the model loads (head connection code 1 pinned, 2 fixed).
    struct Errors {
        double force = 0.0, moment = 0.0;
    };
    Errors errors(Model m, int code) {
        PILES.ICONZ(kPile) = PILES.ICONY(kPile) = code;
        const double angle = 0.5;
        double y1 = kY0, y2 = 0.0;
        if (m == Model::SpaceY) std::swap(y1, y2);
        if (m == Model::SpaceOblique) {
            y1 = kY0 * std::cos(angle);
            y2 = kY0 * std::sin(angle);
        }
        const test::Lateral r = m == Model::Plane ? plane(y1, 0.0) : space(y1, 0.0, y2, 0.0);
        EXPECT_TRUE(r.r.closed());
        Errors e;
        const auto check = [&](double yt, double ei, double v, double mo) {
            if (yt == 0.0) {
                EXPECT_EQ(v, 0.0);
                EXPECT_EQ(mo, 0.0);
                return;
            }
            const double b = beta(ei);
            const double h = code == 2 ? 4.0 * ei * b * b * b * yt : 2.0 * ei * b * b * b * yt;
            e.force = std::max(e.force, std::fabs(v / h - 1.0));
            if (code == 2) {
                e.moment = std::max(e.moment, std::fabs(mo / (2.0 * ei * b * b * yt) - 1.0));
            } else {
                EXPECT_NEAR(mo, 0.0, 1e-9 * h);
            }
        };
        check(y1, kEIz, r.V1, r.M1);
        if (m != Model::Plane) check(y2, kEIy, r.V2, r.M2);
        return e;
    }
};

TEST_F(Winkler, LongPileHeadForceAndMomentConvergeToTheClosedForm) {
    // beta L = 10 for direction 1 (8.4 for direction 2); beta h 0.1 at 100 segments.
    const double length = 10.0 / beta(kEIz);
    for (const Model m : {Model::Plane, Model::SpaceZ, Model::SpaceY, Model::SpaceOblique}) {
        for (const int code : {2, 1}) {
            SCOPED_TRACE(testing::Message() << name_of(m) << " head code " << code);
            Errors e[3];
            const int segs[3] = {25, 50, 100};
            for (int i = 0; i < 3; ++i) {
                model(length, segs[i]);
                e[i] = errors(m, code);
            }
            EXPECT_LT(e[2].force, 0.003);
            EXPECT_LT(e[2].moment, 0.006);
            // Second order in the segment length.
            for (int i = 1; i < 3; ++i) {
                EXPECT_NEAR(e[i - 1].force / e[i].force, 4.0, 0.5) << segs[i];
                if (code == 2) {
                    EXPECT_NEAR(e[i - 1].moment / e[i].moment, 4.0, 0.5) << segs[i];
                }
            }
        }
    }
}

TEST_F(Winkler, HeadOnTheGroundLineLosesTheHalfSpringOfItsNode) {
    const double length = 10.0 / beta(kEIz);
    model(length, 100);
    PILES.PCORX(kPile) = PILES.PTOPX(kPile) = 0.0;
    PILES.PGRND(kPile) = 0.0;
    discretise(kPile);
    const test::Lateral at_ground = plane(kY0, 0.0);
    model(length, 100);
    const test::Lateral buried = plane(kY0, 0.0);
    const double h = length / 100.0;
    EXPECT_NEAR(buried.V1 - at_ground.V1, kK * kY0 * h / 2.0, 1e-3 * kK * kY0 * h);
}

// Es = k x below the ground line: the relative stiffness length T = (EI / k)^(1/5), L = 10 T.
TEST_F(Winkler, ModulusGrowingWithDepth) {
    const double k = 5.0; // lb/in^3
    const double T = std::pow(kEIz / k, 0.2);
    const double length = 10.0 * T;
    subgrade(0.0, 2.0 * length, 0.0, k * 2.0 * length);
    section(length, 100, 1.0, kEIz, kEIz);
    lateral_pile(0.0, 0.0, 1, 1);
    struct Case {
        int code;
        double deflection; // y0 EI / (H T^3)
        double moment;     // M / (H T)
    };
    for (const Case& c : {Case{1, 2.435, 0.0}, Case{2, 0.928, 0.927}}) {
        for (const Model m : {Model::Plane, Model::SpaceZ}) {
            SCOPED_TRACE(testing::Message() << name_of(m) << " head code " << c.code);
            PILES.ICONZ(kPile) = PILES.ICONY(kPile) = c.code;
            const test::Lateral r = m == Model::Plane ? plane(kY0, 0.0) : space(kY0, 0.0, 0.0, 0.0);
            ASSERT_TRUE(r.r.closed());
            EXPECT_NEAR(kY0 * kEIz / (r.V1 * T * T * T) / c.deflection, 1.0, 0.003);
            if (c.code == 2) {
                EXPECT_NEAR(r.M1 / (r.V1 * T) / c.moment, 1.0, 0.003);
            }
        }
    }
}

TEST_F(Winkler, ShortRigidPile) {
    // beta L = 0.2.
    const double length = 200.0;
    const double ei = kK / (4.0 * std::pow(0.2 / length, 4.0));
    subgrade(0.0, 1000.0, kK, kK);
    section(length, 100, 1.0, ei, ei);
    lateral_pile(1e-3, -1e-3, 1, 1);
    const test::Lateral pinned = plane(kY0, 0.0);
    EXPECT_NEAR(pinned.V1 / (kK * length * kY0 / 4.0), 1.0, 0.005);
    EXPECT_NEAR(work.dir[0].y(104) / kY0, -0.5, 0.005);
    PILES.ICONZ(kPile) = 2;
    const test::Lateral fixed = plane(kY0, 0.0);
    EXPECT_NEAR(fixed.V1 / (kK * length * kY0), 1.0, 0.005);

    // One segment: the head rows enter the tip system directly. The two end springs of k L / 2
    // leave a free head turning about its tip without bending.
    section(length, 1, 1.0, ei, ei);
    lateral_pile(1e-3, -1e-3, 1, 1);
    const test::Lateral one = plane(kY0, 0.0);
    ASSERT_TRUE(one.r.closed());
    EXPECT_NEAR(one.V1 / (kK * length * kY0 / 2.0), 1.0, 1e-6);
    EXPECT_NEAR(work.dir[0].y(5), 0.0, 1e-6 * kY0);
    PILES.ICONZ(kPile) = 2;
    EXPECT_NEAR(plane(kY0, 0.0).V1 / (kK * length * kY0), 1.0, 0.002); // a fixed head bends it
}

TEST_F(Winkler, PileMovingWithTheSoilCarriesNoLoad) {
    const double length = 10.0 / beta(kEIz);
    model(length, 50);
    const double scale = kK * length * kY0;
    // The space model with the pile's nodal table of movement.
    PILES.ICONZ(kPile) = PILES.ICONY(kPile) = 2;
    DLNOD.NSMNOD(kPile) = 2;
    DLNOD.SMNDEP(kPile, 1) = 0.0;
    DLNOD.SMNDEP(kPile, 2) = length;
    DLNOD.SMNODY(kPile, 1) = DLNOD.SMNODY(kPile, 2) = kY0;
    const test::Lateral s = space(kY0, 0.0, 0.0, 0.0);
    ASSERT_TRUE(s.r.closed());
    EXPECT_NEAR(s.V1, 0.0, 1e-9 * scale);
    EXPECT_NEAR(s.M1, 0.0, 1e-9 * scale * length);
    EXPECT_EQ(s.V2, 0.0);
    // The plane model with the soil-movement profile.
    DLNOD.NSMNOD(kPile) = 0;
    CONTRL.IANTYP = 2;
    SOILMOV.NSMOV = 2;
    SOILMOV.SMDEP(1) = -10.0;
    SOILMOV.SMDEP(2) = 2.0 * length;
    SOILMOV.SMOVY(1) = SOILMOV.SMOVY(2) = kY0;
    const test::Lateral p = plane(kY0, 0.0);
    ASSERT_TRUE(p.r.closed());
    EXPECT_NEAR(p.V1, 0.0, 1e-9 * scale);
    EXPECT_NEAR(p.M1, 0.0, 1e-9 * scale * length);
}

// Input p-y curves that are straight lines p = k y give the same long pile as the subgrade.
TEST_F(Winkler, LinearInputCurvesGiveTheLongPile) {
    const double b = beta(kEIz);
    const double length = 10.0 / b;
    subgrade(0.0, 3.0 * length, kK, kK);
    section(length, 100, 1.0, kEIz, kEIy);
    CONTRL.IPYUSR = 1;
    PILES.IPYCRV(kPile) = 1;
    auto& u = PYUSR;
    u.NPYCRV(1) = 2;
    for (int c = 1; c <= 2; ++c) {
        u.NPYPT(1, c) = 2;
        u.PYY(1, c, 0) = c == 1 ? 0.0 : 2.0 * length;
        u.PYY(1, c, 1) = 0.0;
        u.PYP(1, c, 1) = 0.0;
        u.PYY(1, c, 2) = 10.0;
        u.PYP(1, c, 2) = 10.0 * kK;
    }
    lateral_pile(0.0, 0.0, 2, 2);
    EXPECT_EQ(PILENODE.KLAYND(kPile, 1), 0); // no layer ranges with input curves
    const double h = 4.0 * kEIz * b * b * b * kY0;
    const double m = 2.0 * kEIz * b * b * kY0;
    const test::Lateral p = plane(kY0, 0.0);
    const test::Lateral s = space(kY0, 0.0, 0.0, 0.0);
    for (const auto& r : {p, s}) {
        ASSERT_TRUE(r.r.closed());
        EXPECT_NEAR(r.V1 / h, 1.0, 0.003);
        EXPECT_NEAR(r.M1 / m, 1.0, 0.006);
    }
}

// A uniform distributed load w on a fixed head held at w / k: the pile rests on its springs at
// the deflection the load alone gives, and the head carries nothing.
TEST_F(Winkler, DistributedLoadCarriedByTheSprings) {
    const double length = 10.0 / beta(kEIz);
    model(length, 50);
    PILES.ICONZ(kPile) = PILES.ICONY(kPile) = 2;
    const double w = kK * kY0;
    auto& t = DLNOD;
    t.NDLNOD(kPile) = 2;
    t.DLNDEP(kPile, 1) = 0.0;
    t.DLNDEP(kPile, 2) = length;
    t.DLNODY(kPile, 1) = t.DLNODY(kPile, 2) = w;
    t.DLNODZ(kPile, 1) = t.DLNODZ(kPile, 2) = -w;
    const double scale = w * length;
    const test::Lateral p = plane(kY0, 0.0);
    const test::Lateral s = space(kY0, 0.0, -kY0, 0.0);
    for (const auto& r : {p, s}) {
        ASSERT_TRUE(r.r.closed());
        EXPECT_NEAR(r.V1, 0.0, 1e-9 * scale);
        EXPECT_NEAR(r.M1, 0.0, 1e-9 * scale * length);
    }
    EXPECT_NEAR(s.V2, 0.0, 1e-9 * scale);
    // Without the head held there, the head force is the load the springs do not take.
    const test::Lateral free = plane(0.0, 0.0);
    EXPECT_LT(free.V1, 0.0);
}

// Axial compression P on a long fixed-head pile: the deflection decays as exp(-a x) with
// a^2 = beta^2 - P / (4 EI), so H = 4 EI beta^2 a y0, while the head moment stays 2 EI beta^2 y0.
TEST_F(Winkler, AxialCompressionSoftensTheHead) {
    const double b = beta(kEIz);
    model(10.0 / b, 100);
    PILES.ICONZ(kPile) = PILES.ICONY(kPile) = 2;
    const double P = std::sqrt(kK * kEIz); // half the buckling load on the foundation
    const double a = std::sqrt(b * b - P / (4.0 * kEIz));
    const double h = 4.0 * kEIz * b * b * a * kY0;
    const double m = 2.0 * kEIz * b * b * kY0;
    struct Case {
        const char* what;
        int iaxvar;
        int ilscrv;
    };
    for (const Case& c : {Case{"head force", 0, 0}, Case{"axial-force profile", 1, 0},
                          Case{"profile not used with a user curve", 1, 1}}) {
        SCOPED_TRACE(c.what);
        CURCAS.IAXVAR = c.iaxvar;
        PILES.ILSCRV(kPile) = c.ilscrv;
        const bool profile = c.iaxvar == 1 && c.ilscrv < 1;
        axforc.fill(profile ? P : 0.0);
        for (const Model md : {Model::Plane, Model::SpaceZ}) {
            const double head = profile ? 0.0 : P;
            const test::Lateral r =
                md == Model::Plane ? plane(kY0, 0.0, head) : space(kY0, 0.0, 0.0, 0.0, head);
            ASSERT_TRUE(r.r.closed());
            EXPECT_NEAR(r.V1 / h, 1.0, 0.004);
            EXPECT_NEAR(r.M1 / m, 1.0, 0.006);
        }
    }
}

// A section of moment capacity Mn below the elastic head moment: the fixed head holds Mn with
// its hinge flag set, whether the rigidity comes from the previous or the current solve.
TEST_F(Winkler, MomentCapacityLimitsTheHeadMoment) {
    const double b = beta(kEIz);
    model(10.0 / b, 100);
    PILES.ICONZ(kPile) = PILES.ICONY(kPile) = 2;
    const double elastic = 2.0 * kEIz * b * b * kY0;
    const double mn = 0.6 * elastic;
    auto& sec = PSECT;
    sec.ISECMN(1, 1) = 1;
    sec.XMNZT(1, 1) = sec.XMNZB(1, 1) = sec.XMNYT(1, 1) = sec.XMNYB(1, 1) = mn;
    sec.CURZT(1, 1) = sec.CURZB(1, 1) = mn / kEIz;
    sec.CURYT(1, 1) = sec.CURYB(1, 1) = mn / kEIy;
    CONTRL.IMCSET = 1;
    CURCAS.TOLPIL = 1e-7;
    for (const int eiprv : {0, 1}) {
        SCOPED_TRACE(eiprv);
        CURCAS.IEIPRV = eiprv;
        const test::Lateral r = plane(kY0, 0.0);
        ASSERT_TRUE(r.r.closed());
        EXPECT_NEAR(r.M1 / mn, 1.0, 1e-3);
        EXPECT_EQ(work.dir[0].flag(4), 1);
        EXPECT_EQ(work.dir[0].flag(60), 0);
        EXPECT_LT(r.V1, 4.0 * kEIz * b * b * b * kY0);
        EXPECT_GT(r.r.solves, 2);
    }
    // Without the moment-curvature option the section stays elastic.
    CONTRL.IMCSET = 0;
    const test::Lateral e = plane(kY0, 0.0);
    EXPECT_NEAR(e.M1 / elastic, 1.0, 0.006);
    // On a linear subgrade the plane model's first moduli are already the final ones.
    EXPECT_EQ(e.r.solves, 2);
}

// ---- Closure and the conditions that end an analysis.

class Closure : public Winkler {
  protected:
    void SetUp() override {
        Winkler::SetUp();
        model(10.0 / beta(kEIz), 40);
    }
};

TEST_F(Closure, ZeroHeadDisplacementClosesAfterTwoSolvesWithZeroResults) {
    for (const int code : {1, 2, 3}) {
        PILES.ICONZ(kPile) = PILES.ICONY(kPile) = code;
        PILES.PSPRZ(kPile) = PILES.PSPRY(kPile) = 1e9;
        const test::Lateral p = plane(0.0, 0.0);
        const test::Lateral s = space(0.0, 0.0, 0.0, 0.0);
        for (const auto& r : {p, s}) {
            EXPECT_TRUE(r.r.closed());
            EXPECT_EQ(r.r.solves, 2);
            EXPECT_EQ(r.V1, 0.0);
            EXPECT_EQ(r.M1, 0.0);
            EXPECT_EQ(r.V2, 0.0);
            EXPECT_EQ(r.M2, 0.0);
        }
    }
}

TEST_F(Closure, IterationLimitEndsWithTheWarningAndTheConditionWithoutResults) {
    CURCAS.MAXITP = 1;
    const std::string line = "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS"
                             "          PILE VARNO    1\n";
    struct Case {
        int ianopt, ipush;
        bool results_report;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.ianopt << " " << c.ipush);
        open_memory(kChResults);
        open_memory(kChLog);
        CURCAS.IANOPT = c.ianopt;
        ANLPTS.IPUSH = c.ipush;
        SOLFLG.ICOND = 0;
        test::Lateral r;
        r.V1 = r.M1 = 7.0;
        int status = 0;
        r.r = LLP2D(kPile, kY0, 0.0, 0.0, r.V1, r.M1, status, d3, g3, axdisp, axforc);
        EXPECT_EQ(r.r.cond, LateralCond::NoClosure);
        EXPECT_EQ(r.r.solves, 1);
        EXPECT_EQ(SOLFLG.ICOND.load(), 1);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(r.V1, 7.0);
        EXPECT_EQ(r.M1, 7.0);
        EXPECT_EQ(memory_contents(kChLog), line);
        EXPECT_EQ(memory_contents(kChResults), c.results_report ? line : "");
    }
    SOLFLG.ICOND = 0;
    const test::Lateral s = space(kY0, 0.0, kY0, 0.0);
    EXPECT_EQ(s.r.cond, LateralCond::NoClosure);
    EXPECT_EQ(SOLFLG.ICOND.load(), 1);
}

TEST_F(Closure, HeadSpringBetweenPinnedAndFixed) {
    const double h = PPROPS.HSEG(1);
    struct Case {
        double spring; // times EI / h
        int equals;    // connection code it reproduces
        double tol;    // relative
    };
    for (const Case& c : {Case{0.0, 1, 2e-15}, Case{1e12, 2, 1e-10}}) {
        for (const Model m : {Model::Plane, Model::SpaceOblique}) {
            SCOPED_TRACE(testing::Message() << name_of(m) << " spring " << c.spring);
            const double t = 2e-3; // a head rotation
            const auto run = [&](int code) {
                PILES.ICONZ(kPile) = PILES.ICONY(kPile) = code;
                PILES.PSPRZ(kPile) = c.spring * kEIz / h;
                PILES.PSPRY(kPile) = c.spring * kEIy / h;
                return m == Model::Plane ? plane(kY0, t) : space(kY0, t, 0.3, -t);
            };
            const test::Lateral spring = run(3);
            const test::Lateral ref = run(c.equals);
            const auto near = [&](double a, double b, double scale) {
                EXPECT_NEAR(a, b, c.tol * scale);
            };
            near(spring.V1, ref.V1, std::fabs(ref.V1));
            near(spring.V2, ref.V2, std::fabs(ref.V2));
            const double mscale = std::fabs(ref.V1) / beta(kEIz);
            near(spring.M1, ref.M1, mscale);
            near(spring.M2, ref.M2, mscale);
        }
    }
}

TEST_F(Closure, HeadRotationSignsOfTheTwoModels) {
    // Plane model: t is the slope dy/dx; space model: t is its negative.
    PILES.ICONZ(kPile) = PILES.ICONY(kPile) = 2;
    const test::Lateral p = plane(0.0, 1e-3);
    const double slope_p = (work.dir[0].y(5) - work.dir[0].y(3)) / (2.0 * PPROPS.HSEG(1));
    const test::Lateral s = space(0.0, 1e-3, 0.0, 0.0);
    const double slope_s = (work.dir[0].y(5) - work.dir[0].y(3)) / (2.0 * PPROPS.HSEG(1));
    EXPECT_NEAR(slope_p, 1e-3, 1e-15);
    EXPECT_NEAR(slope_s, -1e-3, 1e-15);
    EXPECT_NEAR(p.V1, -s.V1, 1e-9 * std::fabs(p.V1));
    EXPECT_NEAR(p.M1, -s.M1, 1e-9 * std::fabs(p.M1));
    // A positive head slope without deflection pushes the soil the positive way and bends the
    // head the same way as a positive deflection of a fixed head (2 EI beta theta, 2 EI beta^2
    // theta on a long pile).
    EXPECT_GT(p.V1, 0.0);
    EXPECT_GT(p.M1, 0.0);
}

TEST_F(Closure, SoilLookupFailureRaisesTheStatusAndEndsAtOnce) {
    // The soil profile ends above the pile tip, while the layer reaches below it.
    SOILPR.SPDEP(2) = SOILPR.SPDEPG(2) = 100.0;
    for (const Model m : {Model::Plane, Model::SpaceZ}) {
        SCOPED_TRACE(name_of(m));
        double v = 7.0, mo = 7.0, v2 = 7.0, m2 = 7.0;
        int status = 0;
        const LateralResult r =
            m == Model::Plane ? LLP2D(kPile, kY0, 0.0, 0.0, v, mo, status, d3, g3, axdisp, axforc)
                              : LLP(kPile, kY0, 0.0, 0.0, 0.0, 0.0, 0.0, v, v2, mo, m2, status, d6,
                                    t6, axdisp, axforc);
        EXPECT_EQ(r.cond, LateralCond::SoilStatus);
        EXPECT_NE(status, 0);
        EXPECT_EQ(v, 7.0);
        EXPECT_EQ(mo, 7.0);
    }
}

TEST_F(Closure, RigidityThatIsNotFiniteEndsThePileWithItsCondition) {
    struct Case {
        const char* what;
        bool origin_twice; // a moment-curvature curve whose first two points are the origin
        double ei;
        int solves;
    };
    for (const Case& c : {Case{"curve with a repeated origin", true, kEIz, 0},
                          Case{"section without rigidity", false, 0.0, 1}}) {
        SCOPED_TRACE(c.what);
        open_memory(kChLog);
        SOLFLG.ICOND = 0;
        PSECT.EIZT(1, 1) = PSECT.EIZB(1, 1) = c.ei;
        CONTRL.IMCSET = c.origin_twice ? 1 : 0;
        if (c.origin_twice) {
            MPHI.NMCCRV(1) = 1;
            MPHI.NMCPT(1, 1) = 3;
            MPHI.MCCUR(1, 1, 3) = 1e-4;
            MPHI.MCMOM(1, 1, 3) = 1e3;
            PSECT.IEIZ(1, 1) = 1;
        }
        double v = 7.0, mo = 7.0;
        int status = 0;
        const LateralResult r = LLP2D(kPile, kY0, 0.0, 0.0, v, mo, status, d3, g3, axdisp, axforc);
        EXPECT_EQ(r.cond, LateralCond::NotFinite);
        EXPECT_EQ(r.solves, c.solves);
        EXPECT_EQ(SOLFLG.ICOND.load(), 1);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(v, 7.0);
        EXPECT_EQ(mo, 7.0);
        EXPECT_NE(memory_contents(kChLog).find("NO FINITE SOLUTION OF A LLP"), std::string::npos);
    }
}

// ---- Soft clay: a 0.6 m pile, 20 m long, c = 25 kPa (SI units: kN, m).

class SoftClayPile : public test::LateralModel {
  protected:
    void SetUp() override {
        LateralModel::SetUp();
        CONTRL.IUNITS = 2;
        CURCAS.TOLPIL = 1e-6;
        layers({{1, 0.0, 30.0, 25.0, 8.0, 0.01}});
        const double ei = 3e7 * 3.14159265358979 * std::pow(0.6, 4.0) / 64.0; // kN m^2
        section(20.0, 100, 0.6, ei, ei);
    }
};

TEST_F(SoftClayPile, HeadLoadDeflectionMonotoneAndMaximumMomentBelowTheGround) {
    for (const int code : {1, 2}) {
        SCOPED_TRACE(code);
        lateral_pile(0.0, 0.0, code, code);
        double previous = 0.0;
        for (const double y0 : {0.002, 0.005, 0.01, 0.02, 0.05, 0.1}) {
            SCOPED_TRACE(y0);
            const test::Lateral r = plane(y0, 0.0);
            ASSERT_TRUE(r.r.closed());
            EXPECT_LT(r.r.solves, CURCAS.MAXITP);
            EXPECT_GT(r.V1, previous);
            previous = r.V1;
            // The largest positive (sagging) moment lies below the ground line, in the upper
            // part of the pile; a fixed head carries the largest moment of opposite sign.
            int at = 4;
            for (int s = 4; s <= 104; ++s)
                if (-lateral::moment_at(work, 0, s) > -lateral::moment_at(work, 0, at)) at = s;
            EXPECT_GT(at, 4);
            EXPECT_LT(at, 54);
            if (code == 2) {
                EXPECT_GT(r.M1, 0.0);
            }
        }
    }
}

// A round pile in soft clay answers a deflection in any direction alike: the two directions
// share the modulus of the resultant deflection.
TEST_F(SoftClayPile, ObliqueDeflectionIsTheInLineOneTurned) {
    lateral_pile(0.0, 0.0, 2, 2);
    const double y0 = 0.02;
    const test::Lateral line = space(y0, 0.0, 0.0, 0.0);
    ASSERT_TRUE(line.r.closed());
    for (const double angle : {0.3, 1.2}) {
        SCOPED_TRACE(angle);
        const double c = std::cos(angle), s = std::sin(angle);
        const test::Lateral r = space(y0 * c, 0.0, y0 * s, 0.0);
        ASSERT_TRUE(r.r.closed());
        EXPECT_EQ(r.r.solves, line.r.solves);
        EXPECT_NEAR(r.V1, line.V1 * c, 1e-9 * line.V1);
        EXPECT_NEAR(r.V2, line.V1 * s, 1e-9 * line.V1);
        EXPECT_NEAR(r.M1, line.M1 * c, 1e-9 * line.M1);
        EXPECT_NEAR(r.M2, line.M1 * s, 1e-9 * line.M1);
    }
}

// The same piles analysed one after the other and on four worker threads give the same bits.
TEST_F(SoftClayPile, WorkerThreadsGiveTheSerialResults) {
    constexpr int kN = 12;
    for (int p = 1; p <= kN; ++p) {
        pile(p, 0.0, 0.0);
        PILES.ICONZ(p) = 1 + p % 2;
        PILES.ICONY(p) = 2 - p % 2;
        discretise(p);
    }
    struct Out {
        double v[4];
        LateralResult r;
    };
    const auto run = [&](int p, Out& o) {
        int status = 0;
        o.r = LLP(p, 0.004 * p, 0.0, 0.002 * p, 1e-4, 50.0, 0.0, o.v[0], o.v[1], o.v[2], o.v[3],
                  status, d6, t6, axdisp, axforc);
    };
    std::vector<Out> serial(kN + 1), parallel(kN + 1);
    for (int p = 1; p <= kN; ++p)
        run(p, serial[p]);
#pragma omp parallel for schedule(static) num_threads(4) default(none) shared(parallel, run, kN)
    for (int p = 1; p <= kN; ++p)
        run(p, parallel[p]);
    for (int p = 1; p <= kN; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(serial[p].r.closed());
        EXPECT_EQ(serial[p].r.solves, parallel[p].r.solves);
        EXPECT_EQ(std::memcmp(serial[p].v, parallel[p].v, sizeof serial[p].v), 0);
    }
}

// Inside a head-stiffness scope the analyses after the first take the section rigidity and
// the first soil modulus from the first: a run of analyses of other deflections and axial
// forces, with another pile (its ground line deeper) in between, gives the bits, the outcomes
// and the log of the same analyses outside a scope.
class DepthTerms : public SoftClayPile {
  protected:
    struct Run {
        LateralResult r;
        int status = 0;
        double v[4] = {};
        SlotArray y[2];
    };

    std::vector<Run> runs(bool scoped, std::string& log) {
        open_memory(kChLog);
        std::vector<Run> out;
        std::optional<lateral::DepthTermsScope> scope;
        if (scoped) scope.emplace(kPile);
        const double cases[][3] = {
            {1, 0.01, 0.0}, {1, 0.0101, 50.0}, {2, 0.02, 0.0}, {1, -0.004, 300.0}, {1, 0.01, 0.0}};
        for (const auto& c : cases) {
            const int p = static_cast<int>(c[0]);
            Run r;
            r.r = lateral::space_pile(work, p, c[1], 0.0, 0.5 * c[1], 1e-4, c[2], 0.0, r.v[0],
                                      r.v[1], r.v[2], r.v[3], r.status, d6, t6, axdisp, axforc);
            r.y[0] = work.dir[0].y;
            r.y[1] = work.dir[1].y;
            out.push_back(r);
        }
        log = memory_contents(kChLog);
        return out;
    }

    void expect_the_bits_of_fresh_analyses() {
        for (const int p : {1, 2}) {
            pile(p, 0.0, p == 1 ? 0.0 : 1.0);
            PILES.ICONZ(p) = 2;
            PILES.ICONY(p) = p;
            discretise(p);
        }
        std::string fresh_log, kept_log;
        const std::vector<Run> fresh = runs(false, fresh_log);
        const std::vector<Run> kept = runs(true, kept_log);
        ASSERT_EQ(kept.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i].r.cond, fresh[i].r.cond);
            EXPECT_EQ(kept[i].r.solves, fresh[i].r.solves);
            EXPECT_EQ(kept[i].status, fresh[i].status);
            EXPECT_EQ(std::memcmp(kept[i].v, fresh[i].v, sizeof kept[i].v), 0);
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(std::memcmp(kept[i].y[k].data(), fresh[i].y[k].data(), sizeof(SlotArray)),
                          0)
                    << k;
        }
        EXPECT_EQ(kept_log, fresh_log);
    }
};

TEST_F(DepthTerms, ElasticSection) {
    expect_the_bits_of_fresh_analyses();
    EXPECT_EQ(memory_contents(kChLog), "");
}

// A section whose rigidity follows the moment (capacity 150 kN m): the kept rigidity is the
// section's, before the moment-curvature law.
TEST_F(DepthTerms, MomentCapacity) {
    const double ei = PSECT.EIZT(1, 1);
    auto& sec = PSECT;
    sec.ISECMN(1, 1) = 1;
    sec.XMNZT(1, 1) = sec.XMNZB(1, 1) = sec.XMNYT(1, 1) = sec.XMNYB(1, 1) = 150.0;
    sec.CURZT(1, 1) = sec.CURZB(1, 1) = sec.CURYT(1, 1) = sec.CURYB(1, 1) = 150.0 / ei;
    CONTRL.IMCSET = 1;
    expect_the_bits_of_fresh_analyses();
}

// The soil profile ends above the tip: below it the subgrade modulus warns, and each analysis
// in the scope warns as a fresh one does.
TEST_F(DepthTerms, ProfileEndingAboveTheTip) {
    SOILPR.SPDEP(SOILPR.NSPPT) = 15.0;
    expect_the_bits_of_fresh_analyses();
    EXPECT_NE(memory_contents(kChLog), "");
}

} // namespace
} // namespace pc
