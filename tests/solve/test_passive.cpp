// Passive resistance on an embedded cap: the load model against the trapezoid by hand, the face
// springs of the spring model on a uniform elastic subgrade against their closed forms, the
// stiffnesses of both models against the analytic derivatives, a face below the deepest layer,
// and linear embedded caps in space and in the plane against (K_piles + K_cap)^-1 P.
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/soil/py_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec3 = FArray1<double, 3>;
using Vec6 = FArray1<double, 6>;
using Mat3 = FArray2<double, 3, 3>;
using Mat6 = FArray2<double, 6, 6>;

using test::vec;
constexpr int kCap = 2;         // one pile, then the cap's pseudo-pile
constexpr double kModK = 100.0; // subgrade modulus of the face's soil, pci
constexpr double kWidth = 60.0; // cap width, in
constexpr double kEs = kModK * kWidth;

// Sums over the face's nodes with the tributary weights w at their middles z (half segments at
// the ends, their middles a quarter segment in): the integrals of the face springs.
struct FaceSums {
    double w = 0.0, wd = 0.0, wz = 0.0, wzd = 0.0; // sum w, w d, w z, w z d (d the node depth)
};
FaceSums face_sums(double H, int n) {
    FaceSums s;
    const double h = H / n;
    for (int j = 1; j <= n + 1; ++j) {
        const double w = (j == 1 || j == n + 1) ? h / 2.0 : h;
        const double z = j == 1 ? h / 4.0 : (j == n + 1 ? (n - 0.25) * h : (j - 1) * h);
        const double d = (j - 1) * h;
        s.w += w;
        s.wd += w * d;
        s.wz += w * z;
        s.wzd += w * z * d;
    }
    return s;
}

class Passive : public test::PyModel {
  protected:
    void SetUp() override {
        PyModel::SetUp();
        open_memory(kChResults);
        open_memory(kChLog);
        PILES.NPILE = kCap - 1;
        PILES.PCORX(1) = PILES.PTOPX(1) = 5.0;
        PYMULT.PMULT(kCap) = PYMULT.YMULT(kCap) = 1.0;
        CONTRL.ICAPOP = 2;
        CAPDAT.ICAPSP = 1;
        solver_hooks().fvec = [this](Vec6& F, const Vec6&, int&) {
            ++pile_sums;
            F.fill(0.0);
        };
    }

    // An elastic subgrade without cut-off from `top` to `bottom` (ground at `top`) and the cap
    // face from `cap_top` down over `thick` in n segments.
    void face(double top, double bottom, double cap_top, double thick, int n) {
        layers({{12, top, bottom, 0.0, 0.08, 0.0, 0.0, kModK}});
        auto& t = PILES;
        t.IPPROP(kCap) = 2;
        t.PCORX(kCap) = t.PTOPX(kCap) = cap_top;
        t.PCORY(kCap) = t.PCORZ(kCap) = t.PTOPY(kCap) = 0.0;
        t.PALPHA(kCap) = t.PTHETA(kCap) = t.PBATT(kCap) = 0.0;
        t.PBETA(kCap) = std::numbers::pi / 2.0;
        t.PNUM(kCap) = 1.0;
        t.PGRND(kCap) = LAYERS.LAYTOP(1) - cap_top;
        t.HCAPP = thick;
        CAPDAT.CAPTHK = thick;
        CAPDAT.CAPWID = kWidth;
        CAPDAT.NCAPIN = n;
        auto& pp = PPROPS;
        pp.NSEGP(2) = n;
        pp.PLENG(2) = thick;
        pp.NPSEC(2) = 1;
        PSECT.SECTOP(2, 1) = 0.0;
        PSECT.SECBOT(2, 1) = thick;
        PSECT.DIAMT(2, 1) = PSECT.DIAMB(2, 1) = kWidth;
        // Row 1 (the piles' property, when the case has piles) keeps its own sections; a case
        // of the face alone gives it the face's, so that every row the sentinels reach is whole.
        if (pp.NPSEC(1) < 1) {
            pp.NPSEC(1) = 1;
            PSECT.SECTOP(1, 1) = 0.0;
            PSECT.SECBOT(1, 1) = thick;
            PSECT.DIAMT(1, 1) = PSECT.DIAMB(1, 1) = kWidth;
        }
        set_section_sentinels(2);
    }

    // The spring model's force at the origin for the cap displacement U, by hand: the face (top
    // at depth xt) deflects by UY + d RZ and UZ - d RY at the depth d below its top.
    Vec6 face_force(const Vec6& U, double xt, double H, int n) const {
        const FaceSums s = face_sums(H, n);
        const double uy = U(2) + xt * U(6), uz = U(3) - xt * U(5);
        const double Fa = -kEs * (s.w * uy + s.wd * U(6));
        const double Ma = -kEs * (s.wz * uy + s.wzd * U(6));
        const double Fb = -kEs * (s.w * uz - s.wd * U(5));
        const double Mb = kEs * (s.wz * uz - s.wzd * U(5));
        return vec({0.0, Fa, Fb, 0.0, Mb - xt * Fb, Ma + xt * Fa});
    }
    Mat6 face_matrix(double xt, double H, int n) const {
        Mat6 A;
        for (int j = 1; j <= 6; ++j) {
            Vec6 e{};
            e(j) = 1.0;
            const Vec6 c = face_force(e, xt, H, n);
            for (int i = 1; i <= 6; ++i)
                A(i, j) = c(i);
        }
        return A;
    }

    int pile_sums = 0;
};

// ---- Load model

TEST_F(Passive, LoadModelIsTheTrapezoidAgainstTheMovement) {
    CAPDAT.ICAPSP = 0;
    CAPDAT.CAPTHK = 48.0;
    PILES.NPILE = 2;
    PILES.PCORX(1) = 99.0; // the moment is taken about the head of the last pile only
    PILES.PCORX(2) = 5.0;
    struct Case {
        const char* what;
        double xg1, xg2; // ground depths of the two piles
        double uy, uz;
        double C, B;   // resultant and moment term of the trapezoid, by hand
        double ry, rz; // expected FY = -C ry, FZ = -C rz; MZ = B ry, MY = -B rz
    };
    // Pc = 150. Ground 40 above: E = 40 <= T, triangle 150 x 40 / 2 = 3000 at E/3:
    // B = 3000 (40/3 - 5) = 25000. Ground 80 above: E capped at 48, f = 150 x 32 / 80 = 60,
    // C = (150 + 60) x 24 = 5040, B = 60 x 48 (24 - 5) + 90 x 24 (16 - 5) = 78480.
    const std::vector<Case> cases = {
        {"ground within the cap, +UY", -30.0, -50.0, 0.2, 0.0, 3000.0, 25000.0, 1.0, 0.0},
        {"ground within the cap, -UY", -30.0, -50.0, -0.2, 0.0, 3000.0, 25000.0, -1.0, 0.0},
        {"soil above the cap, +UZ", -60.0, -100.0, 0.0, 0.3, 5040.0, 78480.0, 0.0, 1.0},
        {"soil above the cap, -UZ", -60.0, -100.0, 0.0, -0.3, 5040.0, 78480.0, 0.0, -1.0},
        {"45 degrees: half on each axis", -30.0, -50.0, 0.1, 0.1, 3000.0, 25000.0, 0.5, 0.5},
        {"split by components", -30.0, -50.0, -0.3, 0.1, 3000.0, 25000.0, -0.75, 0.25},
        {"no horizontal movement", -30.0, -50.0, 1e-15, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"ground just below the origin level", -5e-7, -5e-7, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"ground below the origin", 10.0, 20.0, 0.2, 0.1, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PYPILE.XGRND(1) = c.xg1;
        PYPILE.XGRND(2) = c.xg2;
        PYPILE.PCAP(1) = 100.0;
        PYPILE.PCAP(2) = 200.0;
        Vec6 U = vec({0.7, c.uy, c.uz, 0.01, 0.02, 0.03}), F;
        int status = 0;
        pile_sums = 0;
        CAPPAS(F, U, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(pile_sums, 1);
        EXPECT_DOUBLE_EQ(SOLFLG.UCAPHOR, std::hypot(c.uy, c.uz));
        const double tol = 1e-12 * (c.C + c.B);
        EXPECT_EQ(F(1), 0.0);
        EXPECT_EQ(F(4), 0.0);
        EXPECT_NEAR(F(2), -c.C * c.ry, tol);
        EXPECT_NEAR(F(3), -c.C * c.rz, tol);
        EXPECT_NEAR(F(6), c.B * c.ry, tol);
        EXPECT_NEAR(F(5), -c.B * c.rz, tol);
    }
}

// The load model's stiffness: r = |UY| / (|UY| + |UZ|) varies with both components, so with
// UY, UZ > 0: dFY/dUY = -C UZ / s^2, dFY/dUZ = C UY / s^2, s = UY + UZ; the moments alike with B.
TEST_F(Passive, LoadModelStiffnessIsTheDerivativeOfTheSplit) {
    CAPDAT.ICAPSP = 0;
    CAPDAT.CAPTHK = 48.0;
    PYPILE.XGRND(1) = -40.0;
    PYPILE.PCAP(1) = 150.0;
    const double C = 3000.0, B = 25000.0;
    Vec6 U = vec({0.1, 0.3, 0.2, 0.01, 0.02, 0.03}), D = vec({1, 1, 1, 1, 1, 1});
    const Vec6 entry = U;
    Mat6 K;
    int it = 1, plain = 1, status = 0;
    pile_sums = 0;
    CAPPASK(K, U, D, it, plain, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pile_sums, 12);
    EXPECT_EQ(std::memcmp(&U, &entry, sizeof(U)), 0);
    const double s2 = 0.25, dry = 0.2 / s2, drz = -0.3 / s2;
    Mat6 want{};
    want(2, 2) = -C * dry;
    want(2, 3) = -C * drz;
    want(3, 2) = C * dry;
    want(3, 3) = C * drz;
    want(6, 2) = B * dry;
    want(6, 3) = B * drz;
    want(5, 2) = B * dry;
    want(5, 3) = B * drz;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_NEAR(K(i, j), want(i, j), 1e-6 * B) << i << "," << j;
}

// Both models' stiffnesses step as the pile heads do: 1e-7 in inches (and generic units), the
// same length in metres, the double product 2.539999998986295e-9 of the single-precision 0.0254
// and 1e-7, and 1e-11 radians as the product 9.999999864239723e-12 of 1e-7 and 1e-4; the plus
// steps of UX .. RZ, then the minus steps, each from the displacement as it came.
TEST_F(Passive, StiffnessStepsAreThoseOfThePileHeads) {
    std::vector<Vec6> seen;
    solver_hooks().fvec = [&seen](Vec6& F, const Vec6& U, int&) {
        seen.push_back(U);
        F.fill(0.0);
    };
    face(0.0, 600.0, 12.0, 48.0, 4);
    PYPILE.XGRND(1) = -40.0;
    PYPILE.PCAP(1) = 150.0;
    const Vec6 U = vec({0.1, 0.3, 0.2, 0.01, 0.02, 0.03});
    for (const int units : {1, 2, 3}) {
        for (const int model : {0, 1}) {
            SCOPED_TRACE(std::to_string(units) + (model == 0 ? " load model" : " spring model"));
            CONTRL.IUNITS = units;
            CAPDAT.ICAPSP = model;
            seen.clear();
            Vec6 u = U, D = vec({1, 1, 1, 1, 1, 1});
            Mat6 K;
            int it = 1, plain = 1, status = 0;
            if (model == 0)
                CAPPASK(K, u, D, it, plain, status);
            else
                CAPSPRK(K, u, D, it, plain, status);
            ASSERT_EQ(status, 0);
            ASSERT_EQ(seen.size(), 12u);
            const double h = units == 2 ? 2.539999998986295e-9 : 1.0000000116860974e-7;
            const double r = 9.999999864239723e-12;
            for (int j = 1; j <= 6; ++j) {
                SCOPED_TRACE(j);
                const double hj = j <= 3 ? h : r;
                Vec6 plus = U, minus = U;
                plus(j) = U(j) + hj;
                minus(j) = U(j) - hj;
                const auto k = static_cast<std::size_t>(j - 1);
                EXPECT_EQ(std::memcmp(&seen[k], &plus, sizeof(Vec6)), 0);
                EXPECT_EQ(std::memcmp(&seen[k + 6], &minus, sizeof(Vec6)), 0);
            }
        }
    }
}

// ---- Spring model
// ---- Spring model

// A rigid translation of a fully embedded face on a uniform modulus: F = -Es u H exactly, the
// moment about the top Es u H^2 / 2 (against the deflection in a, with it in b).
TEST_F(Passive, UniformModulusTranslationGivesTheFaceResultant) {
    face(0.0, 600.0, 12.0, 48.0, 4);
    int status = 0;
    CAPGEO(status);
    ASSERT_EQ(status, 0);
    const double H = 48.0;
    struct Case {
        double ua, ub;
    };
    for (const Case c : {Case{0.5, 0.0}, Case{0.0, -0.3}, Case{0.3, 0.4}}) {
        SCOPED_TRACE(c.ua);
        double Fa = 0, Fb = 0, Ma = 0, Mb = 0;
        CAPSPRPY(c.ua, 0.0, c.ub, 0.0, Fa, Fb, Ma, Mb, status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(Fa, -kEs * c.ua * H, 1e-12 * kEs * H);
        EXPECT_NEAR(Fb, -kEs * c.ub * H, 1e-12 * kEs * H);
        EXPECT_NEAR(Ma, -kEs * c.ua * H * H / 2.0, 1e-12 * kEs * H * H);
        EXPECT_NEAR(Mb, kEs * c.ub * H * H / 2.0, 1e-12 * kEs * H * H);
        EXPECT_EQ(SOLFLG.KCAPPY, 0);
    }
    // The plane twin, one direction.
    double F = 0, M = 0;
    CAPSPRPY2D(-0.25, 0.0, F, M, status);
    EXPECT_NEAR(F, kEs * 0.25 * H, 1e-12 * kEs * H);
    EXPECT_NEAR(M, kEs * 0.25 * H * H / 2.0, 1e-12 * kEs * H * H);
}

// One segment: two nodes, each standing for h/2, at h/4 and 3h/4 below the top.
TEST_F(Passive, OneSegmentWeighsHalfSegmentsAtQuarterPoints) {
    const double h = 40.0, u = 0.2, t = 0.004;
    face(0.0, 600.0, 10.0, h, 1);
    int status = 0;
    CAPGEO(status);
    double Fa = 0, Fb = 0, Ma = 0, Mb = 0;
    CAPSPRPY(u, t, 0.0, 0.0, Fa, Fb, Ma, Mb, status);
    ASSERT_EQ(status, 0);
    const double y2 = u + h * t;
    EXPECT_NEAR(Fa, -kEs * (h / 2.0 * u + h / 2.0 * y2), 1e-9);
    EXPECT_NEAR(Ma, -kEs * (h / 2.0 * u * h / 4.0 + h / 2.0 * y2 * 3.0 * h / 4.0), 1e-7);
    double F = 0, M = 0;
    CAPSPRPY2D(u, t, F, M, status);
    EXPECT_DOUBLE_EQ(F, Fa);
    EXPECT_DOUBLE_EQ(M, Ma);
}

// The cap's top 10 above the ground: nodes at -10, 0, 10, 20, 30; the node on the ground line
// and the one above it have no soil, the three below stand for 10, 10 and 5 at 20, 30, 37.5.
TEST_F(Passive, OnlyTheEmbeddedPartOfTheFaceResists) {
    face(0.0, 600.0, -10.0, 40.0, 4);
    const double u = 0.1;
    Vec6 U = vec({0.0, u, 0.0, 0.0, 0.0, 0.0}), F;
    int status = 0;
    CAPSPR(F, U, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(F(2), -kEs * u * 25.0, 1e-9);
    // About the origin: the face's own moment plus the top's depth times the force.
    EXPECT_NEAR(F(6), -kEs * u * 687.5 + (-10.0) * F(2), 1e-7);
    EXPECT_EQ(F(3), 0.0);
    Vec3 U2{}, F2;
    U2(2) = u;
    CAPSPR2D(F2, U2, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(F2(2), F(2), 1e-9);
    EXPECT_NEAR(F2(3), F(6), 1e-7);
}

// A face reaching below the deepest layer: the fatal message, status 3, no forces and no p-y
// lookup for the face (the dispatcher would leave the ground depth of the face).
TEST_F(Passive, FaceBelowTheDeepestLayerEndsWithStatusThree) {
    for (const bool plane : {false, true}) {
        SCOPED_TRACE(plane);
        face(0.0, 50.0, 12.0, 48.0, 4);
        PYPILE.XGRND(kCap) = 12345.0;
        int status = 0;
        if (plane) {
            Vec3 U{}, F;
            U(2) = 0.1;
            CAPSPR2D(F, U, status);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(F(i), 0.0);
        } else {
            Vec6 U = vec({0.0, 0.1, 0.1, 0.0, 0.0, 0.0}), F;
            CAPSPR(F, U, status);
            for (int i = 1; i <= 6; ++i)
                EXPECT_EQ(F(i), 0.0);
        }
        EXPECT_EQ(status, kStatusPileBelowLayers);
        EXPECT_EQ(PYPILE.XGRND(kCap), 12345.0);
        EXPECT_EQ(SOLFLG.KCAPPY, 0);
    }
    EXPECT_NE(memory_contents(kChResults).find("BOTTOM OF THE DEEPEST LAYER."), std::string::npos);
}

// The stiffness of linear face springs at the origin, with the piles evaluated at every
// perturbed state and the displacement given back bit for bit.
TEST_F(Passive, SpringModelStiffnessMatchesTheLinearFace) {
    const double xt = 12.0, H = 48.0;
    const int n = 6;
    face(0.0, 600.0, xt, H, n);
    Vec6 U = vec({0.05, 0.3, -0.2, 0.001, 0.002, -0.003}), D = vec({1, 1, 1, 1, 1, 1});
    const Vec6 entry = U;
    Mat6 K;
    int it = 1, plain = 1, status = 0;
    CAPSPRK(K, U, D, it, plain, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pile_sums, 12);
    EXPECT_EQ(std::memcmp(&U, &entry, sizeof(U)), 0);
    const Mat6 A = face_matrix(xt, H, n);
    double big = 0.0;
    for (int k = 0; k < 36; ++k)
        big = std::max(big, std::fabs(A.data()[k]));
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_NEAR(K(i, j), A(i, j), 1e-7 * big) << i << "," << j;
    // The force itself is the linear face's.
    Vec6 F;
    CAPSPR(F, U, status);
    const Vec6 want = face_force(U, xt, H, n);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(F(i), want(i), 1e-9 * big) << i;
}

// ---- Embedded caps in the cap solutions

class PassiveSolution : public Passive {
  protected:
    void SetUp() override {
        Passive::SetUp();
        test::one_cap_case(1e-8, 20);
        ANLPTS.NPOINT = 1;
        ANLPTS.IPOINT = 1;
        ENVFLG.IENVIN = 1;
        report_hooks().envewr = [](int, int) {};
        report_hooks().envewr2d = [](int, int) {};
    }
    // The plane cap solution of the load P (FX, FY, MZ) completes, and the cap displacement of
    // its envelope is `want`.
    static void expect_plane_solution(const double (&P)[3], const Vec3& want) {
        Vec6 load{}, pres{}, ures{}, spl{}, spd{};
        for (int i = 1; i <= 3; ++i)
            load(i) = P[i - 1];
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        int series = 0, work = 0, status = 0;
        CAPSOLV2D(series, work, status, pres, ures, load, spl, spd, loc, fl);
        ASSERT_EQ(status, 0);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(ENVMAX.ENVCAPMX(6 + i), want(i), 1e-6 * std::fabs(want(i)) + 1e-12) << i;
    }
    // The compact report's passive-resistance row.
    std::vector<double> passive_row() const {
        const auto lines = test::lines_of(memory_contents(kChCompact));
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (lines[k].find("* PASSIVE RESISTANCE IN PILE CAP *") == std::string::npos) continue;
            std::istringstream in(lines[k + 1]);
            std::vector<double> v;
            double x = 0.0;
            while (in >> x)
                v.push_back(x);
            return v;
        }
        return {};
    }
};

TEST_F(PassiveSolution, SpaceSpringModelSolvesPilesAndFaceTogether) {
    const double xt = 12.0, H = 48.0;
    const int n = 4;
    face(0.0, 600.0, xt, H, n);
    CONTRL.IANTYP = 3;
    const Mat6 K = test::spring_matrix();
    solver_hooks().fvec = [&K](Vec6& F, const Vec6& U, int&) { test::spring_forces(F, K, U); };
    solver_hooks().stiff = [&K](Mat6& S, const Vec6& U, const Vec6&, int, int, int&) {
        test::spring_tangent(S, K, U);
    };
    // Equilibrium P + (-K + A) U = 0, A the face's matrix.
    const Mat6 A = face_matrix(xt, H, n);
    Mat6 T;
    for (int k = 0; k < 36; ++k)
        T.data()[k] = K.data()[k] - A.data()[k];
    int ising = 0;
    MATINV(T.data(), 6, 6, ising);
    ASSERT_EQ(ising, 0);
    const Vec6 P = vec({8e3, -1.2e5, 7.5e4, 4e3, -3e4, 1.5e5});
    Vec6 want{};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            want(i) += T(i, j) * P(j);

    Vec6 load = P, pres{}, ures{}, spl{}, spd{};
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    int series = 0, work = 0, status = 0;
    CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
    ASSERT_EQ(status, 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(ENVMAX.ENVCAPMX(6 + i), want(i), 1e-9 * std::fabs(want(i)) + 1e-15) << i;
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
    // The passive table reports |FY|, |FZ| and the lever MZ / FY of the face's force.
    const Vec6 Fc = face_force(want, xt, H, n);
    const auto row = passive_row();
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0], std::fabs(Fc(2)), 1e-6 * std::fabs(Fc(2)));
    EXPECT_NEAR(row[1], std::fabs(Fc(3)), 1e-6 * std::fabs(Fc(3)));
    EXPECT_NEAR(row[2], Fc(6) / Fc(2) / 12.0, 1e-6); // in feet
}

// The plane model's force sum is the force on the piles: PCUR = K U - FC(U), FC the face's.
TEST_F(PassiveSolution, PlaneSpringModelSolvesPilesAndFaceTogether) {
    const double xt = 12.0, H = 48.0;
    const int n = 4;
    face(0.0, 600.0, xt, H, n);
    CONTRL.IANTYP = 2;
    const double k[3][3] = {{9e4, 0.0, 2e3}, {0.0, 4e4, 6e3}, {2e3, 6e3, 7e5}};
    solver_hooks().fvec2d = [&k](Vec3& F, const Vec3& U, int&) {
        for (int i = 1; i <= 3; ++i) {
            F(i) = 0.0;
            for (int j = 1; j <= 3; ++j)
                F(i) += k[i - 1][j - 1] * U(j);
        }
    };
    // The face's plane matrix: UY and RZ of the space face's force, FY and MZ.
    const Mat6 A = face_matrix(xt, H, n);
    const int map[3] = {1, 2, 6};
    Mat6 T{};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            T(i, j) = k[i - 1][j - 1] - A(map[i - 1], map[j - 1]);
    Mat3 S;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            S(i, j) = T(i, j);
    int ising = 0;
    MATINV(S.data(), 3, 3, ising);
    ASSERT_EQ(ising, 0);
    const double P[3] = {5e3, 9e4, -2e5};
    Vec3 want{};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            want(i) += S(i, j) * P[j - 1];

    ASSERT_NO_FATAL_FAILURE(expect_plane_solution(P, want));
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
}

// The plane load model over a linear foundation of stiffness k: ground 80 above the origin, a
// cap 48 thick, a soil resistance of 150 at the cap's level, the last pile's head at 5.
class PlaneLoadModel : public PassiveSolution {
  protected:
    void SetUp() override {
        PassiveSolution::SetUp();
        CONTRL.IANTYP = 2;
        CONTRL.ICAPOP = 1;
        CAPDAT.ICAPSP = 0;
        CAPDAT.CAPTHK = 48.0;
        PILES.PTOPX(1) = 5.0;
    }
    void foundation(const double (&k)[3][3]) {
        solver_hooks().fvec2d = [&k](Vec3& F, const Vec3& U, int&) {
            PYPILE.XGRND(1) = -80.0;
            PYPILE.PCAP(1) = 150.0;
            for (int i = 1; i <= 3; ++i) {
                F(i) = 0.0;
                for (int j = 1; j <= 3; ++j)
                    F(i) += k[i - 1][j - 1] * U(j);
            }
        };
    }
};

// A force of fixed size Fh against the horizontal movement with its moment about the last
// pile's head, PCUR = K U - (0, -Fh, M) for UY > 0: pt = 150 x 32 / 80 = 60,
// Fh = (150 + 60) x 24 = 5040, xr = 5: M = (19 x 60 + 90 x 0.5 x 11) x 48 = 78480; the position
// xr - (60 x 48 x 24 + 90 x 24 x 16) / 5040. The cap turns by -0.049 rad, within the small
// rotations of the analysis.
TEST_F(PlaneLoadModel, IsAFixedForceAgainstTheMovement) {
    static const double k[3][3] = {{9e4, 0.0, 2e3}, {0.0, 4e4, 6e3}, {2e3, 6e3, 7e5}};
    foundation(k);
    const double Fh = 5040.0, M = 78480.0;
    const double P[3] = {5e3, 9e4, -1e5};
    const double rhs[3] = {P[0], P[1] - Fh, P[2] + M};
    Mat3 S;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            S(i, j) = k[i - 1][j - 1];
    int ising = 0;
    MATINV(S.data(), 3, 3, ising);
    Vec3 want{};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            want(i) += S(i, j) * rhs[j - 1];
    ASSERT_GT(want(2), 0.0);
    ASSERT_LE(std::fabs(want(3)), kSmallRotation);

    ASSERT_NO_FATAL_FAILURE(expect_plane_solution(P, want));
    const auto row = passive_row();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[0], Fh, 1e-6);
    EXPECT_NEAR(row[1], 5.0 - (60.0 * 48.0 * 24.0 + 90.0 * 24.0 * 16.0) / Fh, 1e-6);
}

// A cap under a vertical load alone, on a foundation that does not turn it sideways, does not
// move sideways and pushes no soil: it settles by FX / k11 with no passive force, reported as 0
// at the last pile's head. A force of full size at UY = 0 would push it sideways, and no UY
// would balance it (the force flips with the movement): no convergence on the pile cap.
TEST_F(PlaneLoadModel, LeavesACapThatOnlySettlesWithoutPassiveForce) {
    static const double k[3][3] = {{9e4, 0.0, 0.0}, {0.0, 4e4, 6e3}, {0.0, 6e3, 7e5}};
    foundation(k);
    const double P[3] = {5e3, 0.0, 0.0};
    const Vec3 want = [] {
        Vec3 u{};
        u(1) = 5e3 / 9e4;
        return u;
    }();
    ASSERT_NO_FATAL_FAILURE(expect_plane_solution(P, want));
    EXPECT_EQ(ENVMAX.ENVCAPMX(8), 0.0);
    EXPECT_EQ(ENVMAX.ENVCAPMX(9), 0.0);
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
    const auto row = passive_row();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], 0.0);
    EXPECT_EQ(row[1], 5.0);
}

} // namespace
} // namespace pc
