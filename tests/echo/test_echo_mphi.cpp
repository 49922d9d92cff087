// The moment-curvature sets filed into MPHI (user sets with their bilinear test, the sets of the
// nonlinear cross sections with their key-point copies), the copy of the moment-curvature
// listing, and the reduction factors of closely spaced piles in every mode of both models.
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "echo/echo.hpp"
#include "tests/echo/echo_curves_fixture.hpp"

namespace pc {
namespace {

using test::contains;
using Curve = std::vector<std::pair<double, double>>; // (curvature, moment) points

// Tests of the moment-curvature half of echo_mphi_and_factors. Each test fills the input blocks
// directly, runs the routine and then reads either MPHI, where the sets are filed, or the echo
// text. The blocks are shared by all tests, so a test that loops over several cases has to renew
// the fixture between them.
class EchoMphi : public test::EchoCurvesFixture {
  protected:
    // Files one user set in TABLEJ. Index 0 has a special role: MCINNC(s, 0) holds the number of
    // curves and MCINM(s, c, 0) the axial load, while points count from 1. A Curve pair is
    // (curvature, moment), so first goes to MCINC and second to MCINM.
    static void user_set(int s, const std::vector<Curve>& curves) {
        auto& j = TABLEJ;
        // The set count is only raised, so filing set 1 after set 2 would not drop set 2.
        if (j.NMCSET < s) j.NMCSET = s;
        j.MCINNC(s, 0) = static_cast<int>(curves.size());
        for (int c = 1; c <= j.MCINNC(s, 0); ++c) {
            const auto& pts = curves[static_cast<std::size_t>(c - 1)];
            j.MCINNC(s, c) = static_cast<int>(pts.size());
            // The load depends on the curve number, 1000 for curve 1 and 2000 for curve 2, so that
            // a load filed under the wrong curve is noticed.
            j.MCINM(s, c, 0) = 1000.0 * c; // axial load
            for (int k = 1; k <= j.MCINNC(s, c); ++k) {
                j.MCINC(s, c, k) = pts[static_cast<std::size_t>(k - 1)].first;
                j.MCINM(s, c, k) = pts[static_cast<std::size_t>(k - 1)].second;
            }
        }
    }
};

// Checks the flag KMCSYM together with what it governs. The full curves must reach MPHI whether or
// not the set passes, but the key-point arrays MCMOMK and MCCURK are filled only if every curve of
// the set passes.
TEST_F(EchoMphi, AUserSetIsBilinearOnlyWhenEveryCurveIsEnteredAsSuch) {
    const Curve plain{{0, 0}, {0.001, 50}, {0.01, 50}};
    const Curve sym{{-0.01, -40}, {-0.001, -40}, {0, 0}, {0.001, 50}, {0.01, 50}};
    struct Case {
        const char* name;
        int insym;
        std::vector<Curve> curves;
        int kmcsym;
    };
    // Without INSYM a curve passes with three points, the first at the origin and the last two of
    // equal moment. With INSYM it needs five, the middle one at the origin and equal moments in
    // the first pair and in the last pair. The comparison has no tolerance: a first curvature of
    // 1e-9 or a last moment of 50.000001 against 50 already fails. A set without curves passes,
    // because nothing in it fails.
    const std::vector<Case> cases{
        {"origin, yield, plateau", 0, {plain}, 1},
        {"two passing curves", 0, {plain, {{0, 0}, {0.002, 70}, {0.02, 70}}}, 1},
        {"four points", 0, {{{0, 0}, {0.001, 50}, {0.005, 50}, {0.01, 50}}}, 0},
        {"last moment differs", 0, {{{0, 0}, {0.001, 50}, {0.01, 50.000001}}}, 0},
        {"first point off the origin", 0, {{{1e-9, 0}, {0.001, 50}, {0.01, 50}}}, 0},
        {"one failing curve fails the set", 0, {plain, {{0, 0}, {0.001, 50}}}, 0},
        {"a set without curves", 0, {}, 1},
        {"both sides", 1, {sym}, 1},
        {"both sides, middle off the origin",
         1,
         {{{-0.01, -40}, {-0.001, -40}, {0, 1}, {0.001, 50}, {0.01, 50}}},
         0},
        {"both sides, negative plateau slopes",
         1,
         {{{-0.01, -41}, {-0.001, -40}, {0, 0}, {0.001, 50}, {0.01, 50}}},
         0},
        {"three points with non-symmetric sections", 1, {plain}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up by hand because all cases use set 1. A copy left by
        // a passing case would otherwise spoil a later failing case, which expects zeros in the
        // same places.
        TearDown();
        SetUp();
        CONTRL.IMCSET = 1;
        CONTRL.INSYM = c.insym;
        user_set(1, c.curves);
        echo_mphi_and_factors();
        const auto& m = MPHI;
        EXPECT_EQ(m.KMCSYM(1), c.kmcsym);
        ASSERT_EQ(m.NMCCRV(1), static_cast<int>(c.curves.size()));
        for (int cv = 1; cv <= m.NMCCRV(1); ++cv) {
            const auto& pts = c.curves[static_cast<std::size_t>(cv - 1)];
            EXPECT_EQ(m.MCAXL(1, cv), 1000.0 * cv);
            for (int k = 1; k <= static_cast<int>(pts.size()); ++k) {
                // Exact equality is right here, since the values are copied and not computed.
                EXPECT_EQ(m.MCCUR(1, cv, k), pts[static_cast<std::size_t>(k - 1)].first);
                EXPECT_EQ(m.MCMOM(1, cv, k), pts[static_cast<std::size_t>(k - 1)].second);
                // The key-point copy is compared only up to kMaxBilinearPoints. Points beyond that
                // are checked in the full curve alone.
                if (k > kMaxBilinearPoints) continue;
                // The copy exists only for a passing set.
                EXPECT_EQ(m.MCMOMK(1, cv, k), c.kmcsym ? m.MCMOM(1, cv, k) : 0.0);
                EXPECT_EQ(m.MCCURK(1, cv, k), c.kmcsym ? m.MCCUR(1, cv, k) : 0.0);
            }
        }
    }
}

// In these units forces are printed in kips, so the axial load of 1000 appears as 0.100E+01 and
// the moment of 50000 as 50.0000. The curvature is printed as entered. The whole echo is compared,
// blank lines included, so any added or lost line fails the test.
TEST_F(EchoMphi, UserSetsAreEchoedWithTheirAxialLoads) {
    CONTRL.IMCSET = 1;
    user_set(1, {{{0, 0}, {0.001, 50000}, {0.01, 50000}}});
    echo_mphi_and_factors();
    const auto l = test::lines_of(echo());
    const std::vector<std::string> want{
        "",
        "",
        "",
        "     * TABLE J *   MOMENT CURVATURE SETS    ",
        "",
        "",
        "       USER DEFINED MOMENT CURVATURE",
        "",
        "       NUM OF SETS :  1",
        "",
        "",
        "       CURVE SET  1          NUM OF CURVES  1",
        "",
        "",
        "        CURVE  1              AXIAL LOAD     0.100E+01KIPS",
        "",
        "            POINT              MOMENT             CURVATURE",
        "                              KIPS-IN             RADIAN/IN",
        "              1                0.00000              0.00000 ",
        "              2                50.0000          1.00000E-03 ",
        "              3                50.0000          1.00000E-02 "};
    EXPECT_EQ(l, want);
}

// The sets of the nonlinear cross sections follow the user sets (which count even when they are
// not used), z then y in space, none for elastic sections and for type 10.
TEST_F(EchoMphi, NonlinearCrossSectionsMakeTheirSetsAfterTheUserSets) {
    // Both models and both settings of INSYM are run, because the model decides how many sets a
    // section makes and INSYM decides which key points are copied.
    for (const int model : {2, 3}) {
        for (const int insym : {0, 1}) {
            SCOPED_TRACE(std::to_string(model) + " " + std::to_string(insym));
            TearDown();
            SetUp();
            CONTRL.IANTYP = model;
            CONTRL.INSYM = insym;
            CONTRL.IMCSET = 0;
            // Two user sets are counted but no curves are entered for them and IMCSET is 0. They
            // still occupy numbers 1 and 2, so the first generated set must be number 3.
            TABLEJ.NMCSET = 2;
            auto& x = XSECT;
            x.NSECT = 4;
            // Section 1 makes sets with key points, section 2 is elastic, section 3 has type 10,
            // and section 4 makes sets but has NLKEYP at 0, so it must end without a bilinear
            // copy.
            x.IXSNL(1) = 1, x.NLTYPE(1) = 1, x.NLKEYP(1) = 1;
            x.IXSNL(2) = 0;
            x.IXSNL(3) = 1, x.NLTYPE(3) = 10, x.NLKEYP(3) = 1;
            x.IXSNL(4) = 1, x.NLTYPE(4) = 4, x.NLKEYP(4) = 0;
            auto& g = MCSECT;
            auto& k = MCKEYP;
            g.NMCGZ = k.NMCKZ = 4;
            // All four entries are filled, even those of sections 2 and 3, which must make no set.
            // A set wrongly made from one of them would shift the numbers of section 4. Moments
            // are built from section, curve and point, as 414 for section 4, curve 1, point 4, so
            // a mixed-up index shows in the value.
            for (int e = 1; e <= 4; ++e) {
                // Entry e: two curves about z (axial loads 10e, 10e + 1) of 3 + j points, and
                // one curve about y of 4 points; the key-point curves have 6 points.
                g.MGZNC(e, 0) = k.MKZNC(e, 0) = 2;
                g.MGYNC(e, 0) = k.MKYNC(e, 0) = model == 3 ? 1 : 0;
                for (int j = 1; j <= 2; ++j) {
                    g.MGZAX(e, j) = 10.0 * e + j - 1;
                    g.MGZNC(e, j) = 3 + j;
                    for (int p = 1; p <= 3 + j; ++p) {
                        g.MGZM(e, j, p) = 100.0 * e + 10.0 * j + p;
                        g.MGZC(e, j, p) = 0.001 * p;
                    }
                    k.MKZNC(e, j) = 6;
                    // Index 0 of the key-point moments is used by the copy only with INSYM, where
                    // it becomes the first of five points. The values -7 and -14 differ by curve,
                    // so the right one can be recognised.
                    k.MKZM(e, j, 0) = -7.0 * j;
                    // These two indices name the points that the copy picks out of the six: point
                    // 2 in both settings, and point 4 only with INSYM.
                    k.MKZIX(e, j) = 2;
                    k.MKZIX2(e, j) = 4;
                    for (int p = 1; p <= 6; ++p) {
                        k.MKZM(e, j, p) = 1000.0 * e + 10.0 * j + p;
                        k.MKZC(e, j, p) = 0.01 * p;
                    }
                }
                g.MGYAX(e, 1) = -5.0;
                g.MGYNC(e, 1) = 4;
                for (int p = 1; p <= 4; ++p) {
                    g.MGYM(e, 1, p) = -p;
                    g.MGYC(e, 1, p) = -0.002 * p;
                }
                k.MKYNC(e, 1) = 5;
                k.MKYM(e, 1, 0) = -9.0;
                k.MKYIX(e, 1) = 3;
                k.MKYIX2(e, 1) = 4;
                for (int p = 1; p <= 5; ++p) {
                    k.MKYM(e, 1, p) = 2000.0 + p;
                    k.MKYC(e, 1, p) = 0.02 * p;
                }
            }
            open_memory(kChMPhi, "listing\n");
            echo_mphi_and_factors();

            const auto& m = MPHI;
            // Numbers run section by section, z before y. In the plane model section 1 gives set 3
            // and section 4 gives set 4. In space section 1 gives sets 3 and 4, and section 4
            // gives sets 5 and 6.
            const int z1 = 3;                    // cross section 1 about z
            const int z4 = model == 3 ? 5 : 4;   // cross section 4 about z
            const int last = model == 3 ? 6 : 4; // the last set made
            EXPECT_EQ(m.NMCCRV(1), 0);           // user sets are filed only with IMCSET
            EXPECT_EQ(m.NMCCRV(z1), 2);
            EXPECT_EQ(m.NMCPT(z1, 2), 5);
            EXPECT_EQ(m.MCAXL(z1, 2), 11.0);
            EXPECT_EQ(m.MCMOM(z1, 2, 5), 125.0);
            EXPECT_EQ(m.MCCUR(z1, 2, 5), 0.005);
            EXPECT_EQ(m.MCAXL(z4, 1), 40.0);
            EXPECT_EQ(m.MCMOM(z4, 1, 4), 414.0);
            // The place after the last expected set must be empty, which shows that the elastic
            // section and the type 10 section added nothing.
            EXPECT_EQ(m.NMCCRV(last + 1), 0);
            // The bilinear copy of cross section 1 from its key points.
            EXPECT_EQ(m.KMCSYM(z1), 1);
            EXPECT_EQ(m.KMCSYM(z4), 0);
            EXPECT_EQ(m.MCMOMK(z4, 1, 2), 0.0);
            // Curve 2 of section 1 has key moments 1020 + p and curvatures 0.01p. Without INSYM
            // the copy is the origin, point 2 (1022, 0.02) and the last point 6 (1026, 0.06). With
            // INSYM it is the index 0 moment of -14, point 2, the origin, point 4 (1024, 0.04) and
            // point 6.
            const std::vector<std::pair<double, double>> want =
                insym ? std::vector<std::pair<double, double>>{{-14, 0},
                                                               {1022, 0.02},
                                                               {0, 0},
                                                               {1024, 0.04},
                                                               {1026, 0.06}}
                      : std::vector<std::pair<double, double>>{{0, 0}, {1022, 0.02}, {1026, 0.06}};
            for (int p = 1; p <= static_cast<int>(want.size()); ++p) {
                EXPECT_EQ(m.MCMOMK(z1, 2, p), want[static_cast<std::size_t>(p - 1)].first) << p;
                EXPECT_EQ(m.MCCURK(z1, 2, p), want[static_cast<std::size_t>(p - 1)].second) << p;
            }
            if (model == 3) {
                EXPECT_EQ(m.NMCCRV(4), 1); // cross section 1 about y
                EXPECT_EQ(m.MCAXL(4, 1), -5.0);
                EXPECT_EQ(m.MCCUR(4, 1, 4), -0.008);
                EXPECT_EQ(m.KMCSYM(4), 1);
                EXPECT_EQ(m.MCMOMK(4, 1, 2), 2003.0);
                // The last key point, number 5 of this curve, lands in slot 5 of the copy with
                // INSYM and in slot 3 without it.
                EXPECT_EQ(m.MCMOMK(4, 1, insym ? 5 : 3), 2005.0);
                if (insym) {
                    EXPECT_EQ(m.MCMOMK(4, 1, 1), -9.0);
                }
            }
            // With IMCSET at 0 the heading of the user table is left out, yet the generated
            // listing still appears.
            EXPECT_FALSE(contains(echo(), "TABLE J"));
            EXPECT_TRUE(
                contains(echo(), "     INTERNALLY GENERATED MOMENT CURVATURE\n\nlisting \n"));
        }
    }
}

// The listing is text for the reader of the report: copied line by line as it stands, cut at 256
// characters and without trailing blanks, whatever it holds.
TEST_F(EchoMphi, TheListingIsCopiedAsData) {
    XSECT.NSECT = 1;
    XSECT.IXSNL(1) = 1;
    XSECT.NLTYPE(1) = 2;
    MCSECT.NMCGZ = 1;
    const std::string longline(300, 'x');
    // The text holds things that could be mistaken for a format, such as a Fortran edit list and
    // percent signs, and they must come through unchanged. Each output line ends in one blank
    // after trimming, so an empty line becomes a single blank, and the carriage return is dropped.
    // The line of 300 characters is cut to 256 before its blank is added.
    open_memory(kChMPhi, "  SET 1   \n(A,'$',I5) %d %s\n\n\t tab\r\n" + longline + "\n");
    echo_mphi_and_factors();
    const auto l = test::lines_of(echo());
    const std::vector<std::string> want{
        "",  "",         "       INTERNALLY GENERATED MOMENT CURVATURE",
        "",  "  SET 1 ", "(A,'$',I5) %d %s ",
        " ", "\t tab ",  std::string(256, 'x') + " "};
    EXPECT_EQ(l, want);
}

// One elastic section and one of type 10 make no set. The listing channel does hold text, but
// neither it nor its heading may be written.
TEST_F(EchoMphi, NoNonlinearSetNoListing) {
    XSECT.NSECT = 2;
    XSECT.IXSNL(1) = 0;
    XSECT.IXSNL(2) = 1;
    XSECT.NLTYPE(2) = 10;
    MCSECT.NMCGZ = 2;
    open_memory(kChMPhi, "must not appear\n");
    echo_mphi_and_factors();
    EXPECT_EQ(echo(), "");
}

// Depths are kept in inches and printed in feet: 24 becomes 2, 120 becomes 10 and 36 becomes 3.
// Soil movements stay in inches, and the factors have no unit. KRFSET(s, 2) is the number of
// points in set s.
TEST_F(EchoMphi, DepthFactorSetsAndTheSoilMovementProfile) {
    CONTRL.IANTYP = 2;
    CONTRL.IRFDEP = 1;
    CONTRL.ISMOVE = 1;
    auto& r = RFDEPTH;
    r.NRFSET = 2;
    r.KRFSET(1, 2) = 1;
    r.RFDEP(1, 1) = 24.0; // 2 ft
    r.RFP(1, 1) = 0.5;
    r.RFY(1, 1) = 1.0;
    r.KRFSET(2, 2) = 2;
    r.RFDEP(2, 1) = 0.0;
    r.RFP(2, 1) = 0.75;
    r.RFY(2, 1) = 2.0;
    r.RFDEP(2, 2) = 120.0;
    r.RFP(2, 2) = 1.0;
    r.RFY(2, 2) = 1.0;
    auto& s = SOILMOV;
    s.NSMOV = 1;
    s.SMDEP(1) = 36.0;
    s.SMOVY(1) = 0.25;
    s.SMOVZ(1) = 9.0; // not printed in the plane model
    echo_mphi_and_factors();
    const auto l = test::lines_of(echo());
    const std::vector<std::string> want{
        "",
        "",
        "",
        "     * TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  ",
        "",
        "       NUM OF SETS :  2",
        "",
        "          SET  1          NUM OF POINTS  1",
        "",
        "                 DEPTH,FT          P-FACTOR             Y-FACTOR   ",
        "                2.00000              0.50000              1.00000 ",
        "",
        "          SET  2          NUM OF POINTS  2",
        "",
        "                 DEPTH,FT          P-FACTOR             Y-FACTOR   ",
        "                0.00000              0.75000              2.00000 ",
        "                10.0000              1.00000              1.00000 ",
        "",
        "",
        "",
        "     * TABLE J2 *  SOIL MOVEMENT DATA       ",
        "            POINT         DEPTH             MOVE Y-DIR",
        "                            FT                  IN",
        "              1                3.00000              0.25000 "};
    EXPECT_EQ(l, want);
}

// ---- Table K

// Doubles of the factor routines: factors that tell the direction, the sense and the pile apart.
double py_of(int p, double sign) { return (sign > 0 ? 0.5 : 0.4) + 0.1 * p; }
double pz_of(int p, double sign) { return (sign > 0 ? 0.3 : 0.2) + 0.05 * p; }

// Tests of echo_reduction_factors with the two factor routines replaced by doubles. The doubles
// note each call in senses and write known factors to PYMULT, so a test can check which sense was
// asked for, what was printed and how the directions were combined.
class TableK : public test::EchoCurvesFixture {
  protected:
    // The base SetUp runs first, and the hooks, piles, factors and load case are laid over the
    // state it leaves. The hooks capture this, so they may be called only while the test object
    // lives.
    void SetUp() override {
        test::EchoCurvesFixture::SetUp();
        auto& h = solver_hooks();
        // The Y routine delivers its result in PMULT and YMULT, not in PMULTY and YMULTY. In space
        // the echo must therefore save it to the Y arrays before the combination overwrites PMULT.
        h.redfacy = [this](double sign) {
            senses.push_back({'Y', sign});
            for (int p = 1; p <= PILES.NPILE; ++p) {
                PYMULT.PMULT(p) = py_of(p, sign);
                PYMULT.YMULT(p) = 1.0;
            }
        };
        h.redfacz = [this](double sign) {
            senses.push_back({'Z', sign});
            for (int p = 1; p <= PILES.NPILE; ++p) {
                PYMULT.PMULTZ(p) = pz_of(p, sign);
                PYMULT.YMULTZ(p) = 1.0;
            }
        };
        piles({{1}, {1}});
        PSECT.DIAMT(1, 1) = 0.6;
        // The factors of the pile table, which the user modes print.
        for (int p = 1; p <= 2; ++p) {
            PYMULT.PMULT(p) = PYMULT.PMULTY(p) = 0.7;
            PYMULT.YMULT(p) = PYMULT.YMULTY(p) = 0.8;
            PYMULT.PMULTZ(p) = 0.6;
            PYMULT.YMULTZ(p) = 0.9;
        }
        LCASES.NLCASE = 1;
        LCASES.LCSCAL(1) = 1.0;
        LCASES.NCLOAD(1) = 1;
    }
    // Load 1 of case 1: FY, FZ and MZ at the origin.
    static void case1(double fy, double fz, double mz) {
        // The last index selects the load component, and its order differs from that of the
        // arguments: 2 is the Y force, 3 the moment about z and 4 the Z force.
        LCASES.CLOAD(1, 1, 2) = fy;
        LCASES.CLOAD(1, 1, 4) = fz;
        LCASES.CLOAD(1, 1, 3) = mz;
    }
    // Direction and sign of each factor routine call, in call order. SetUp does not empty it, so
    // tests that loop clear it themselves.
    std::vector<std::pair<char, double>> senses;
};

// In mode 1 senses and weights come from the loads, in mode 3 from PYMOVE, and the other source is
// given values that must have no effect. When the deciding source is all zero, both senses are
// positive and both weights equal.
TEST_F(TableK, SpaceComputedModesCombineBothDirections) {
    struct Case {
        const char* name;
        int mode;
        int iavdia;
        double fy, fz, mz; // loads of case 1
        double my1, my2;   // predefined movement
        double sy, sz;     // senses handed to the factor routines
        double a, b;       // weights of the combination
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"mode 1, both forces",
         1,
         0,
         -3,
         4,
         0,
         1,
         1,
         -1,
         1,
         3,
         4,
         {"       PILE DIAMETER =      0.600  IN",
          "       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Y-FORCE (-)",
          "       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Z-FORCE (+)"}},
        {"mode 1, a moment about z alone",
         1,
         1,
         0,
         0,
         5,
         1,
         1,
         1,
         1,
         1,
         0,
         {"       AVERAGE DIAMETER IS USED TO GET RATIO S/B",
          "       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Y-FORCE (+)"}},
        {"mode 1, no load", 1, 0, 0, 0, 0, -1, -1, 1, 1, 1, 1, {}},
        {"mode 3, no movement",
         3,
         0,
         -3,
         -4,
         0,
         0,
         0,
         1,
         1,
         1,
         1,
         {"       PILE DIAMETER =      0.600  IN",
          "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Y-DIRECTION OF (+)",
          "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Z-DIRECTION OF (+)"}},
        {"mode 3, a movement",
         3,
         1,
         0,
         0,
         0,
         2,
         -1,
         1,
         -1,
         2,
         1,
         {"       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Z-DIRECTION OF (-)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        senses.clear();
        TearDown();
        SetUp();
        CONTRL.PYMODE = c.mode;
        CONTRL.IAVDIA = c.iavdia;
        CONTRL.PYMOVE(1) = c.my1;
        CONTRL.PYMOVE(2) = c.my2;
        case1(c.fy, c.fz, c.mz);
        echo_reduction_factors();
        // Both routines are called once, Y before Z, even where the weight of Z is zero.
        EXPECT_EQ(senses, (std::vector<std::pair<char, double>>{{'Y', c.sy}, {'Z', c.sz}}));
        // The weights are scaled to unit length. For forces -3 and 4 they become 0.6 and 0.8, so
        // pile 1 with 0.5 in Y and 0.35 in Z gets the root of 0.3² + 0.28², about 0.410. The
        // Y-factors of 1 combine to 1 again.
        const double len = std::sqrt(c.a * c.a + c.b * c.b);
        for (int p = 1; p <= 2; ++p) {
            const double py = py_of(p, c.sy);
            const double pz = pz_of(p, c.sz);
            EXPECT_EQ(PYMULT.PMULTY(p), py);
            EXPECT_EQ(PYMULT.YMULTY(p), 1.0);
            EXPECT_NEAR(PYMULT.PMULT(p),
                        std::sqrt(std::pow(c.a / len * py, 2) + std::pow(c.b / len * pz, 2)),
                        1e-15);
            EXPECT_NEAR(PYMULT.YMULT(p), std::sqrt(std::pow(c.a / len, 2) + std::pow(c.b / len, 2)),
                        1e-15);
        }
        // With a moment about z alone Z has no weight, and the combined factor must equal the Y
        // factor exactly, without rounding.
        if (c.b == 0.0) {
            EXPECT_EQ(PYMULT.PMULT(2), PYMULT.PMULTY(2));
        }
        const std::string e = echo();
        EXPECT_TRUE(contains(e, "     * TABLE K *   REDUCTION FACTORS        \n"));
        // The diameter line depends on IAVDIA alone here, but the line about the average belongs
        // to mode 1 only. Mode 3 with IAVDIA set prints neither.
        EXPECT_EQ(contains(e, "PILE DIAMETER"), c.iavdia == 0);
        EXPECT_EQ(contains(e, "AVERAGE DIAMETER"), c.mode == 1 && c.iavdia != 0);
        for (const auto& t : c.texts)
            EXPECT_TRUE(contains(e, t + "\n")) << t << "\n" << e;
        // The rows show the factors of each direction, before the combination.
        EXPECT_TRUE(contains(e, "                1           " + fmt_f(py_of(1, c.sy), 6, 4).text +
                                    "       1.0000 \n"));
    }
}

// In modes 2 and 4 the factors are the user's: no routine is called, nothing is combined and PMULT
// keeps its 0.7.
TEST_F(TableK, SpaceUserModesPrintThePileTableFactors) {
    for (const int mode : {2, 4}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        CONTRL.PYMODE = mode;
        echo_reduction_factors();
        EXPECT_TRUE(senses.empty());
        EXPECT_EQ(PYMULT.PMULT(1), 0.7);
        const auto l = test::lines_of(echo());
        const std::vector<std::string> want{
            "",
            "",
            "",
            "     * TABLE K *   REDUCTION FACTORS        ",
            "",
            "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE VARNOS ALONG Y-DIRECTION",
            std::string(40, ' '),
            "            VARNO NO     P-FACTOR     Y-FACTOR        ",
            "",
            "                1           0.7000       0.8000 ",
            "                2           0.7000       0.8000 ",
            "",
            "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE VARNOS ALONG Z-DIRECTION",
            std::string(40, ' '),
            "            VARNO NO     P-FACTOR     Y-FACTOR        ",
            "",
            "                1           0.6000       0.9000 ",
            "                2           0.6000       0.9000 "};
        EXPECT_EQ(l, want);
    }
}

// The plane model prints one block without a direction in its heading. Modes 1 and 3 call the Y
// routine once, the remaining modes not at all, and mode 0 writes nothing.
TEST_F(TableK, PlaneModesUseTheYDirectionAlone) {
    struct Case {
        int mode;
        int iavdia;
        double fy;
        double move;
        std::vector<double> senses; // handed to REDFACY
        double pmult1;              // the printed factor of pile 1
        bool diameter;
    };
    const std::vector<Case> cases{
        {1, 0, -2, 1, {-1}, py_of(1, -1), true},
        {1, 1, 2, -1, {1}, py_of(1, 1), false},
        // Mode 3 takes its sense from the movement, whatever the loads.
        {3, 0, 2, -1, {-1}, py_of(1, -1), true},
        {2, 0, -2, -1, {}, 0.7, false},
        {4, 0, -2, -1, {}, 0.7, false},
        {0, 0, -2, -1, {}, 0.7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.iavdia));
        senses.clear();
        TearDown();
        SetUp();
        // SI units make the diameter of 0.6 print as 600.000 MM.
        units(2, 0);
        CONTRL.IANTYP = 2;
        CONTRL.PYMODE = c.mode;
        CONTRL.IAVDIA = c.iavdia;
        CONTRL.PYMOVE(1) = c.move;
        // The Z movement of 5 and the Z force of 7 below must have no effect in the plane model.
        CONTRL.PYMOVE(2) = 5.0;
        case1(c.fy, 7.0, 0.0);
        echo_reduction_factors();
        std::vector<double> got;
        for (const auto& s : senses) {
            EXPECT_EQ(s.first, 'Y');
            got.push_back(s.second);
        }
        EXPECT_EQ(got, c.senses);
        EXPECT_EQ(PYMULT.PMULTY(1), 0.7); // no combination in the plane
        const std::string e = echo();
        if (c.mode == 0) {
            EXPECT_EQ(e, "");
            continue;
        }
        EXPECT_EQ(contains(e, "       PILE DIAMETER =    600.000  MM\n"), c.diameter);
        // Unlike the space model, mode 1 with IAVDIA set prints no line about the average diameter
        // here.
        EXPECT_FALSE(contains(e, "AVERAGE"));
        EXPECT_TRUE(contains(e, "\n       REDUCTION FACTORS FOR CLOSELY-SPACED PILE VARNOS\n" +
                                    std::string(40, ' ') + "\n"));
        // The Y-factor may be 0.8, as set up for the user modes, or 1.0, as written by the double
        // in the computed modes.
        EXPECT_TRUE(contains(e, "                1           " + fmt_f(c.pmult1, 6, 4).text +
                                    "       0.8000 \n") ||
                    contains(e, "                1           " + fmt_f(c.pmult1, 6, 4).text +
                                    "       1.0000 \n"));
    }
}

// The factor routines of the build: two piles 3 diameters apart along Y, the loads of case 1
// moving the cap toward -Y (pile 1 leads) and +Z (the two stand side by side).
TEST_F(TableK, TheComputedFactorsAreEchoedAndCombined) {
    // Removes the doubles installed by SetUp, so that the real factor routines run.
    reset_solver_hooks();
    CONTRL.PYMODE = 1;
    // A spacing of 1.8 is three times the diameter of 0.6, which gives the ratio 3.0 in the
    // formulas below.
    PILES.PCORY(2) = 1.8;
    case1(-3, 4, 0);
    echo_reduction_factors();
    // The coefficients are float literals on purpose: 0.70f differs from 0.70 by about 1e-8, far
    // more than the 1e-15 allowed below. The three factors come to about 0.931, 0.729 and 0.930.
    const double lead = 0.70f * std::pow(3.0, 0.26f);
    const double trail = 0.48f * std::pow(3.0, 0.38f);
    const double side = 0.64f * std::pow(3.0, 0.34f);
    const std::string e = echo();
    EXPECT_TRUE(contains(e, "THE DIRECTION OF Y-FORCE (-)\n")) << e;
    EXPECT_TRUE(contains(e, "                1           " + fmt_f(lead, 6, 4).text +
                                "       1.0000 \n"
                                "                2           " +
                                fmt_f(trail, 6, 4).text + "       1.0000 \n"));
    EXPECT_TRUE(
        contains(e, "                2           " + fmt_f(side, 6, 4).text + "       1.0000 \n"));
    // Combined with the weights |FY| = 3 and |FZ| = 4.
    EXPECT_NEAR(PYMULT.PMULT(1), std::hypot(0.6 * lead, 0.8 * side), 1e-15);
    EXPECT_NEAR(PYMULT.PMULT(2), std::hypot(0.6 * trail, 0.8 * side), 1e-15);
    EXPECT_EQ(PYMULT.YMULT(1), 1.0);
}

// SetUp has left a diameter of 0.6 in the section table, but without piles the echo must print
// zero and not take that value.
TEST_F(TableK, NoPilesNoDiameterToRead) {
    piles({});
    CONTRL.PYMODE = 1;
    echo_reduction_factors();
    EXPECT_TRUE(contains(echo(), "       PILE DIAMETER =      0.000  IN\n"));
}

} // namespace
} // namespace pc
