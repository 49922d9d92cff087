// The pile-head curve lookups: the axial head force and the torque on points, between them and
// beyond either end with the end value dropped or held, the warnings and their counts only while
// the force sum of an iteration is evaluated, the axial profile only on a generated curve, and
// the initial slopes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/pile.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

constexpr int kPile = 7;

// One curve of five points that does not pass through the origin (load 5 at zero).
const std::vector<double> kDisp = {-0.5, -0.1, 0.0, 0.2, 1.0};
const std::vector<double> kLoad = {-100.0, -40.0, 5.0, 60.0, 200.0};

class HeadCurveLookups : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        CONTRL.IANTYP = 3;
        PILES.NPILE = kPile;
        PILES.IPPROP(kPile) = 1;
        PILES.PAXF(kPile) = 1.0;
        PILES.ILSCRV(kPile) = 2;
        PILES.ITRCRV(kPile) = 3;
        user_curve(LSUSR.NLSUPT, LSUSR.LSUDSP, LSUSR.LSULOD, 2, kDisp, kLoad);
        user_curve(TRUSR.NTRUPT, TRUSR.TRUROT, TRUSR.TRUTOR, 3, kDisp, kLoad);
        open_memory(kChWarn);
        open_memory(kChLog);
    }

    template <class N, class A>
    static void user_curve(
        N& n, A& d, A& L, int c, const std::vector<double>& dv, const std::vector<double>& lv) {
        n(c) = static_cast<int>(dv.size());
        for (int k = 1; k <= n(c); ++k) {
            d(c, k) = dv[static_cast<std::size_t>(k - 1)];
            L(c, k) = lv[static_cast<std::size_t>(k - 1)];
        }
    }

    // Generated curve w of pile kPile: 19 points, the origin at 10, load = 1000 x + 10 x^3.
    void generated(int w) {
        PILES.ILSCRV(kPile) = -w;
        PILES.ITRCRV(kPile) = -w;
        GLSCRV.NGLSPT(w) = GTRCRV.NGTRPT(w) = 19;
        for (int k = 1; k <= 19; ++k) {
            const double x = 0.1 * (k - 10);
            GLSCRV.GLSDISP(w, k) = GTRCRV.GTRROT(w, k) = x;
            GLSCRV.GLSLOAD(w, k) = GTRCRV.GTRTORQ(w, k) = 1000.0 * x + 10.0 * x * x * x;
        }
    }

    double axial(double x, CurveEnd& end, bool plane = false) {
        double F = -1.0;
        int status = 0;
        SlotArray axdisp, axforc;
        axdisp.fill(9.0);
        axforc.fill(9.0);
        end = plane ? PAXIAL2D(kPile, F, x, axdisp, axforc, status)
                    : PAXIAL(kPile, F, x, axdisp, axforc, status);
        EXPECT_EQ(status, 0);
        for (int s = 1; s <= kNodeSlots; ++s) {
            EXPECT_EQ(axdisp(s), 0.0);
            EXPECT_EQ(axforc(s), 0.0);
        }
        return F;
    }

    double torque(double theta, CurveEnd& end) {
        FArray1<double, 6> u;
        u.fill(0.3); // only the twist u(4) counts
        u(4) = theta;
        double T = -1.0;
        end = PTORS(kPile, T, u);
        return T;
    }

    static int counts() {
        return SOLFLG.NWBEAR.load() * 100 + SOLFLG.NWPULL.load() * 10 + SOLFLG.NWTORS.load();
    }
};

struct LookupCase {
    double x;
    int iextls;
    double result;
    CurveEnd end;
    const char* warning; // the text of the warning line, "" for none
};

TEST_F(HeadCurveLookups, AxialAndTorqueLookupOnBetweenAndBeyondTheCurve) {
    // clang-format off
    const LookupCase axial_cases[] = {
        {0.0,   0, 0.0,    CurveEnd::Inside,     ""},  // no lookup: not the curve's 5 at zero
        {0.2,   0, 60.0,   CurveEnd::Inside,     ""},
        {-0.1,  1, -40.0,  CurveEnd::Inside,     ""},
        {-0.5,  0, -100.0, CurveEnd::Inside,     ""},
        {1.0,   0, 200.0,  CurveEnd::Inside,     ""},
        {0.6,   0, 130.0,  CurveEnd::Inside,     ""},
        {-0.3,  0, -70.0,  CurveEnd::Inside,     ""},
        {1.5,   0, 0.0,    CurveEnd::BeyondLast, "APPARENT FAILURE IN BEARING    ,"},
        {1.5,   1, 200.0,  CurveEnd::BeyondLast, "REACHED MAXIMUM LOAD IN BEARING  "},
        {-0.8,  0, 0.0,    CurveEnd::BelowFirst, "APPARENT FAILURE IN PULL OUT    "},
        {-0.8,  1, -100.0, CurveEnd::BelowFirst, "REACHED MAXIMUM LOAD IN PULLOUT  "},
    };
    const LookupCase torque_cases[] = {
        {0.0,   0, 5.0,    CurveEnd::Inside,     ""},  // a zero twist is looked up
        {0.2,   0, 60.0,   CurveEnd::Inside,     ""},
        {0.6,   1, 130.0,  CurveEnd::Inside,     ""},
        {1.5,   0, 0.0,    CurveEnd::BeyondLast, "APPARENT FAILURE IN TORSION     "},
        {1.5,   1, 200.0,  CurveEnd::BeyondLast, "MAXIMUM MOMENT REACHED IN TORSION "},
        {-0.8,  0, 0.0,    CurveEnd::BelowFirst, "APPARENT FAILURE IN TORSION     "},
        {-0.8,  1, -100.0, CurveEnd::BelowFirst, "MAXIMUM MOMENT REACHED IN TORSION "},
    };
    // clang-format on
    for (const bool is_torque : {false, true}) {
        for (const LookupCase& c :
             is_torque ? std::vector<LookupCase>(std::begin(torque_cases), std::end(torque_cases))
                       : std::vector<LookupCase>(std::begin(axial_cases), std::end(axial_cases))) {
            for (const int kwarn : {0, 1}) {
                SCOPED_TRACE(testing::Message() << (is_torque ? "PTORS" : "PAXIAL") << " x " << c.x
                                                << " IEXTLS " << c.iextls << " KWARN " << kwarn);
                CONTRL.IEXTLS = c.iextls;
                SOLFLG.KWARN = kwarn;
                SOLFLG.NWBEAR = SOLFLG.NWPULL = SOLFLG.NWTORS = 0;
                open_memory(kChWarn);
                CurveEnd end = CurveEnd::Inside;
                const double v = is_torque ? torque(c.x, end) : axial(c.x, end);
                EXPECT_EQ(v, c.result);
                EXPECT_EQ(end, c.end);
                const bool warned = *c.warning != '\0' && kwarn == 1;
                const auto lines = test::lines_of(memory_contents(kChWarn));
                if (!warned) {
                    EXPECT_TRUE(lines.empty());
                    EXPECT_EQ(counts(), 0);
                    continue;
                }
                ASSERT_EQ(lines.size(), 3u);
                EXPECT_EQ(lines[0], "");
                EXPECT_EQ(lines[1],
                          std::string("     ** WARNING **  ") + c.warning + "  PILE VARNO    7");
                const int expected = is_torque ? 1 : c.end == CurveEnd::BeyondLast ? 100 : 10;
                EXPECT_EQ(counts(), expected);
            }
        }
    }
}

// The value line: the displacement, the end point it passed (the first point's displacement
// below the curve, although the displacement is the smaller number) and the result, E12.4.
TEST_F(HeadCurveLookups, WarningValueLineAndThePlaneModelsWording) {
    SOLFLG.KWARN = 1;
    CONTRL.IEXTLS = 0;
    CurveEnd end;
    axial(-0.8, end);
    CONTRL.IEXTLS = 1;
    axial(1.5, end, true);
    axial(-0.8, end, true);
    torque(-0.8, end);
    const auto lines = test::lines_of(memory_contents(kChWarn));
    const std::vector<std::string> expected = {
        "",
        "     ** WARNING **  APPARENT FAILURE IN PULL OUT      PILE VARNO    7",
        "                    AX. DISP.= -0.8000E+00 >  -0.5000E+00     AX. FORCE=  0.0000E+00",
        "",
        "     ** WARNING **  MAXIMUM LOAD REACHED IN BEARING    PILE VARNO    7",
        "                    AX. DISP.=  0.1500E+01 >   0.1000E+01     AX. FORCE=  0.2000E+03",
        "",
        "     ** WARNING **  MAXIMUM LOAD REACHED IN PULLOUT    PILE VARNO    7",
        "                    AX. DISP.= -0.8000E+00 >  -0.5000E+00     AX. FORCE= -0.1000E+03",
        "",
        "     ** WARNING **  MAXIMUM MOMENT REACHED IN TORSION   PILE VARNO    7",
        "                    ROTATION = -0.8000E+00 >  -0.5000E+00     T. MOMENT= -0.1000E+03",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(counts(), 121);

    CONTRL.IEXTLS = 0;
    open_memory(kChWarn);
    axial(1.5, end, true);
    EXPECT_EQ(test::lines_of(memory_contents(kChWarn))[1],
              "     ** WARNING **  APPARENT FAILURE IN BEARING       PILE VARNO    7");
}

// The axial profile is asked for only with IAXVAR 1 on a generated curve, and not when the
// force dropped to zero beyond the curve.
TEST_F(HeadCurveLookups, AxialProfileOnlyOnAGeneratedCurveInsideOrHeld) {
    CURCAS.IAXVAR = 1;
    CurveEnd end;
    EXPECT_EQ(axial(0.6, end), 130.0); // a user curve
    generated(4);
    CONTRL.IEXTLS = 0;
    EXPECT_EQ(axial(2.5, end), 0.0);
    EXPECT_EQ(axial(0.0, end), 0.0);
    CURCAS.IAXVAR = 0;
    EXPECT_NEAR(axial(0.35, end), 0.5 * (300.27 + 400.64), 1e-9);
    // Inside a generated curve the profile is built: its side curves come first, and a pile
    // without soil layers stops there with the status of a node below the soil profile.
    CURCAS.IAXVAR = 1;
    PPROPS.NSEGP(1) = 10;
    PPROPS.PLENG(1) = 240.0;
    PPROPS.NPSEC(1) = 1;
    PSECT.SECBOT(1, 1) = 240.0;
    PSECT.DIAMT(1, 1) = PSECT.DIAMB(1, 1) = 12.0;
    double F = 0.0;
    int status = 0;
    SlotArray axdisp{}, axforc{};
    PAXIAL(kPile, F, 0.35, axdisp, axforc, status);
    EXPECT_EQ(status, 25);
}

TEST_F(HeadCurveLookups, InitialSlopes) {
    double K = 0.0;
    // The segment that ends at the first point at or beyond zero: (5 - -40) / 0.1.
    KAXINI(kPile, K);
    EXPECT_DOUBLE_EQ(K, 450.0);
    KTRINI(kPile, K);
    EXPECT_DOUBLE_EQ(K, 450.0);
    // A curve wholly in pull-out: its last segment.
    user_curve(LSUSR.NLSUPT, LSUSR.LSUDSP, LSUSR.LSULOD, 2, {-0.5, -0.25}, {-10.0, -4.0});
    KAXINI(kPile, K);
    EXPECT_DOUBLE_EQ(K, 24.0);
    // A generated curve: point 9 over its displacement, the initial pull-out stiffness.
    generated(4);
    KAXINI(kPile, K);
    EXPECT_DOUBLE_EQ(K, GLSCRV.GLSLOAD(4, 9) / GLSCRV.GLSDISP(4, 9));
    KTRINI(kPile, K);
    EXPECT_DOUBLE_EQ(K, GTRCRV.GTRTORQ(4, 9) / GTRCRV.GTRROT(4, 9));
    // No segment: 0 rather than a division by zero.
    GLSCRV.NGLSPT(4) = 1;
    KAXINI(kPile, K);
    EXPECT_EQ(K, 0.0);
}

} // namespace
} // namespace pc
