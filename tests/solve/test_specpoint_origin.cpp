// A displacement prescribed at a point of the cap does not depend on where the origin lies: the
// clip of the tangent at the first iterate of a step is taken about the centroid of the pile
// heads, so that a tangent at any origin is cut alike; whole decks with their origin moved give
// the rigid-body transfer of one answer, in the plane and in space. And no solution of the rigid
// cap (a load case or combination, a specified point, a level of the estimation degree of freedom
// by degree of freedom, a trial of the search toward a target, an incremental point; in the
// plane and in space) accepts a step that converges to a rotation beyond the small rotations of
// the analysis, nor is reported as completed there.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
using Vec3 = FArray1<double, 3>;
using Mat3 = FArray2<double, 3, 3>;
using Mat6 = FArray2<double, 6, 6>;

using test::vec3;

// ---- The clip about the centroid of the pile heads

// The displacement at the point r of a rigid cap from that at the origin: in space u + theta x r
// (UX, UY, UZ, RX, RY, RZ), in the plane (UX - y RZ, UY + x RZ, RZ).
std::array<double, 6> moved_6(const std::array<double, 6>& u, const Vec3& r) {
    std::array<double, 6> p = u;
    p[0] += u[4] * r(3) - u[5] * r(2);
    p[1] += u[5] * r(1) - u[3] * r(3);
    p[2] += u[3] * r(2) - u[4] * r(1);
    return p;
}
std::array<double, 3> moved_3(const std::array<double, 3>& u, const Vec3& r) {
    return {u[0] - r(2) * u[2], u[1] + r(1) * u[2], u[2]};
}

// The matrix A of u_r = A u_o, column by column from the unit displacements at the origin.
template <int N, typename Move> FArray2<double, N, N> kinematics(Move move, const Vec3& r) {
    FArray2<double, N, N> A;
    for (int j = 1; j <= N; ++j) {
        std::array<double, N> e{};
        e[static_cast<std::size_t>(j - 1)] = 1.0;
        const auto c = move(e, r);
        for (int i = 1; i <= N; ++i)
            A(i, j) = c[static_cast<std::size_t>(i - 1)];
    }
    return A;
}

// B^T S B.
template <int N>
FArray2<double, N, N> congruent(const FArray2<double, N, N>& S, const FArray2<double, N, N>& B) {
    FArray2<double, N, N> out;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            double v = 0.0;
            for (int k = 1; k <= N; ++k)
                for (int l = 1; l <= N; ++l)
                    v += B(k, i) * S(k, l) * B(l, j);
            out(i, j) = v;
        }
    return out;
}

template <int N> double largest(const FArray2<double, N, N>& S) {
    double m = 0.0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            m = std::max(m, std::fabs(S(i, j)));
    return m;
}

// A symmetric tangent about the centroid, its diagonal and its upper terms row by row.
template <int N>
FArray2<double, N, N> symmetric(const std::array<double, N>& diag,
                                const std::vector<double>& upper) {
    FArray2<double, N, N> S;
    std::size_t k = 0;
    for (int i = 1; i <= N; ++i) {
        S(i, i) = diag[static_cast<std::size_t>(i - 1)];
        for (int j = i + 1; j <= N; ++j)
            S(i, j) = S(j, i) = upper[k++];
    }
    return S;
}

// Origins about the centroid c at (2.5, -1, 4) ft (in inches), as the decks below move theirs:
// the centroid seen from each.
const std::vector<Vec3>& centres_seen() {
    static const std::vector<Vec3> c = [] {
        std::vector<Vec3> out;
        const Vec3 c0 = vec3(30.0, -12.0, 48.0);
        for (const auto& o : {vec3(30.0, -12.0, 48.0), vec3(0.0, 0.0, 0.0), vec3(0.0, 36.0, 0.0),
                              vec3(24.0, 0.0, 0.0), vec3(-18.0, -24.0, 0.0),
                              vec3(12.0, -12.0, -18.0), vec3(-240.0, 600.0, 120.0)})
            out.push_back(vec3(c0(1) - o(1), c0(2) - o(2), c0(3) - o(3)));
        return out;
    }();
    return c;
}

// The tangents cut and alone about the centroid, seen from an origin that has the centroid at r:
// the clip there about r, brought back to the centroid, is want; alone is left to the bit.
template <int N, typename Clip, typename Move>
void expect_clip_from(const FArray2<double, N, N>& cut,
                      const FArray2<double, N, N>& want,
                      const FArray2<double, N, N>& alone,
                      Clip clip,
                      Move move,
                      const Vec3& r) {
    const auto A = kinematics<N>(move, r);
    const auto T = kinematics<N>(move, vec3(-r(1), -r(2), -r(3)));
    auto seen = congruent(cut, A);
    clip(seen, r);
    const auto back = congruent(seen, T);
    const double tol = 1e-12 * largest(seen);
    const auto left = congruent(alone, A);
    auto kept = left;
    clip(kept, r);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            EXPECT_NEAR(back(i, j), want(i, j), tol) << i << ", " << j;
            EXPECT_EQ(kept(i, j), left(i, j)) << i << ", " << j;
        }
}

// A tangent at the centroid with couplings that the clip cuts (in space FX-RY, FY-RY, FY-RZ and
// MX-MY; in the plane FX-FY and FY-RZ), and one that it leaves alone, seen from every origin: the
// clip of the tangent at the origin about the centroid, brought back to the centroid, is the clip
// of the tangent there; what the clip leaves alone stays as it was to the bit; a centroid at the
// origin clips as the clip at the origin does.
TEST(SpecifiedPointClip, AboutTheCentroidItCutsTheSameTangentFromEveryOrigin) {
    const Mat6 cut6 =
        symmetric<6>({4e5, 3e5, 9e6, 8e9, 6e9, 5e9}, {1e4, -2e4, 3e3, 4e6, -5e3, 2e3, -1e3, 2e6,
                                                      4e6, 1e4, -3e4, 3e2, 4.5e9, 1e8, -2e8});
    const Mat6 alone6 =
        symmetric<6>({4e5, 3e5, 9e6, 8e9, 6e9, 5e9}, {1e4, -2e4, 3e3, 4e4, -5e3, 2e3, -1e3, 2e4,
                                                      4e4, 1e4, -3e4, 3e2, 1e9, 1e8, -2e8});
    const Mat3 cut3 = symmetric<3>({2e6, 5e4, 3e8}, {4e4, -3e4, 2e5});
    const Mat3 alone3 = symmetric<3>({2e6, 5e4, 3e8}, {1e4, -3e4, 2e4});
    Mat6 want6 = cut6;
    clip_point_tangent(want6);
    ASSERT_NE(want6(2, 6), cut6(2, 6)); // the tangent at the centroid is cut
    Mat3 want3 = cut3;
    clip_point_tangent_2d(want3, vec3(0.0, 0.0, 0.0));
    const auto clip6 = [](Mat6& m, const Vec3& r) { clip_point_tangent(m, r); };
    const auto clip3 = [](Mat3& m, const Vec3& r) { clip_point_tangent_2d(m, r); };
    for (const Vec3& r : centres_seen()) {
        SCOPED_TRACE(::testing::Message()
                     << "centroid at " << r(1) << ", " << r(2) << ", " << r(3));
        expect_clip_from<6>(cut6, want6, alone6, clip6, moved_6, r);
        // The plane: X vertical, Y horizontal.
        expect_clip_from<3>(cut3, want3, alone3, clip3, moved_3, vec3(r(1), r(2), 0.0));
    }
    // The plane's clip row by row, on the matrix as already clipped: FX-FY is cut to half of
    // FY's 5e4 (after half of FX's 2e6 left it), FY-RZ to the same half.
    EXPECT_EQ(want3(1, 2), 2.5e4);
    EXPECT_EQ(want3(2, 1), 2.5e4);
    EXPECT_EQ(want3(2, 3), 2.5e4);
    EXPECT_EQ(want3(1, 3), -3e4);
    // At the origin the clip with a centre at the origin is the clip at the origin, to the bit.
    Mat6 at = cut6, plain = cut6;
    clip_point_tangent(at, vec3(0.0, 0.0, 0.0));
    clip_point_tangent(plain);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(at(i, j), plain(i, j)) << i << ", " << j;
}

// The centroid weighs each entry of the pile table by the like piles it stands for; without
// piles it is the origin.
TEST(SpecifiedPointClip, TheCentroidWeighsTheEntriesByTheirLikePiles) {
    reset_blocks();
    EXPECT_EQ(pile_head_centroid()(1), 0.0);
    EXPECT_EQ(pile_head_centroid()(2), 0.0);
    EXPECT_EQ(pile_head_centroid()(3), 0.0);
    auto& P = PILES;
    P.NPILE = 3;
    const double n[3] = {2.0, 1.0, 3.0};
    const double x[3] = {0.0, 12.0, -6.0}, y[3] = {-54.0, 0.0, 54.0}, z[3] = {6.0, -18.0, 0.0};
    for (int p = 1; p <= 3; ++p) {
        P.PNUM(p) = n[p - 1];
        P.PCORX(p) = x[p - 1];
        P.PCORY(p) = y[p - 1];
        P.PCORZ(p) = z[p - 1];
    }
    // An entry beyond NPILE (the cap's pseudo-pile) does not count.
    P.PNUM(4) = 5.0;
    P.PCORX(4) = 100.0;
    const Vec3 c = pile_head_centroid();
    EXPECT_DOUBLE_EQ(c(1), (0.0 + 12.0 - 18.0) / 6.0);
    EXPECT_DOUBLE_EQ(c(2), (-108.0 + 0.0 + 162.0) / 6.0);
    EXPECT_DOUBLE_EQ(c(3), (12.0 - 18.0 + 0.0) / 6.0);
    reset_blocks();
}

// ---- The bound on the rotation of a converged specified-point step

class SmallRotations : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        open_memory(kChLog);
        open_memory(kChResults);
        CURCAS.ICUR = 2;
    }
};

// The rotation is the angle of the rotation vector, of either sign: each rotation of the bound or
// below is accepted without a word; above it the step is not accepted, and the warning names
// the case or combination, the step, its share of the load and the angle, on the log and the
// results.
TEST_F(SmallRotations, AStepBeyondTheBoundIsNotAcceptedAndSaysSo) {
    // The point of its case that the solution runs: an incremental point (IPUSH), a level of the
    // estimation degree of freedom by degree of freedom (IPTMOD 2), a trial of the search toward
    // a target (KESTIM 1); none for the solution under the full loads.
    struct Point {
        int push = 0, mode = 0, estimation = 0, point = 0, level = 0, trial = 0;
    };
    struct Case {
        int series;
        std::vector<double> rotation;
        bool within;
        const char* says;
        Point point{};
    };
    const std::vector<Case> cases{
        {0, {0.0, 0.0, 0.1}, true, ""},
        {0, {-0.1}, true, ""},
        {0, {0.05, -0.05, 0.05}, true, ""},
        {0,
         {-0.1000001},
         false,
         "LOAD CASE 2, LOAD STEP 3 AT 62.50 % OF THE LOAD: THE CAP TURNS "
         "0.10000 RAD, ABOVE 0.10000 RAD"},
        {0,
         {0.06, -0.06, 0.06},
         false,
         "LOAD CASE 2, LOAD STEP 3 AT 62.50 % OF THE LOAD: THE CAP "
         "TURNS 0.10392 RAD, ABOVE 0.10000 RAD"},
        {1,
         {0.0, 0.0, -1.01939},
         false,
         "LOAD COMBINATION 2, LOAD STEP 3 AT 62.50 % OF THE LOAD: "
         "THE CAP TURNS 1.0194 RAD, ABOVE 0.10000 RAD"},
        {0,
         {0.2},
         false,
         "LOAD CASE 2, DEGREE OF FREEDOM 3, LEVEL 2, LOAD STEP 3 AT 62.50 % OF THE LOAD",
         {0, 2, 0, 3, 2, 0}},
        {0,
         {0.2},
         false,
         "LOAD CASE 2, ESTIMATION POINT 1, TRIAL 4, LOAD STEP 3",
         {0, 0, 1, 1, 1, 4}},
        {0, {0.2}, false, "LOAD CASE 2, INCREMENTAL POINT 2, LOAD STEP 3", {1, 0, 0, 2, 1, 0}},
        {0, {0.1}, true, "", {1, 0, 0, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        open_memory(kChLog);
        open_memory(kChResults);
        ANLPTS.IPUSH = c.point.push;
        ANLPTS.IPTMOD = c.point.mode;
        TGTSRC.KESTIM = c.point.estimation;
        ANLPTS.IPOINT = c.point.point;
        ANLPTS.ITERC = c.point.level;
        TGTSRC.NFACH = c.point.trial;
        EXPECT_EQ(within_small_rotations(c.series, 3, 0.625, c.rotation), c.within);
        for (const int u : {kChLog, kChResults}) {
            const std::string text = memory_contents(u);
            if (c.within) {
                EXPECT_EQ(text, "") << u;
                continue;
            }
            EXPECT_NE(text.find("**** WARNING ****"), std::string::npos) << u;
            EXPECT_NE(text.find("THE CAP SOLUTION CONVERGED TO A ROTATION BEYOND THE SMALL "
                                "ROTATIONS OF THE ANALYSIS"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find("THE STEP IS NOT ACCEPTED"), std::string::npos) << text;
        }
    }
}

// ---- Whole decks with the origin moved

// A real of a deck: always with its decimal point.
std::string real(double v) {
    std::ostringstream s;
    s << std::setprecision(12) << v;
    std::string t = s.str();
    if (t.find_first_of(".eE") == std::string::npos) t += ".0";
    return t;
}

// Replaces the lines after the line that begins with `after` up to the line that begins with
// `until` by block (whole lines, each ended by a newline); false when either is missing.
bool replace_after(std::string& text,
                   const std::string& after,
                   const std::string& until,
                   const std::string& block) {
    const auto a = text.find("\n" + after);
    if (a == std::string::npos) return false;
    const auto from = text.find('\n', a + 1);
    const auto to = text.find("\n" + until, from);
    if (from == std::string::npos || to == std::string::npos) return false;
    text.replace(from + 1, to - from, block);
    return true;
}

// The plane example's group and soil as three rows, the outer rows battered: the first row of n1
// fixed piles at Y -4.5 ft, two like piles on a rotational spring at 0, n3 pinned piles at +4.5.
// One case of kind 1: FX 300,000 lb and MZ 1E5 lb-in given, UY 0.4 in prescribed at the point
// (0, point_y) ft. The origin lies at (dx, dy) ft of the example's: every head, the point, and
// the soil layers' and printed curves' X less dx, Y less dy.
struct PlaneGroup {
    int n1 = 2;
    int n3 = 2;
    double point_y = 3.0;
    double smallest_factor = 0.01;
};

std::string plane_deck(const PlaneGroup& g, double dx, double dy) {
    std::string text = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    const std::string ones = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    const std::string cases =
        "1 1 0 1 0\n" + ones + "0 0 0 1 100 100 100\n1.0E-5 1.0E-5 1.0 " + real(g.smallest_factor) +
        "\nSPECIFIED DISPLACEMENT\n0 0 0 0 0 0 0 1\n"
        "1 1 1.0 0 0.0 0.0 0 0 0 0 0\n0\n" +
        ones +
        "0\n0\n0\n1 0 1 1 1 1\n0.0 300000.0 0.4 0.0 0.0 100000.0\n"
        "0.0 0.0 0.0 0.0 0.0 0.0\n" +
        real(-dx) + " " + real(g.point_y - dy) + " 0.0\n0\n0\nLOAD COMBINATIONS\n0 0 0 1 0\n";
    EXPECT_TRUE(replace_after(text, "LOAD CASES", "SETS OF DISTRIBUTED LOAD", cases));
    const auto row = [&](const std::string& head, double spring, double y, double batter) {
        return head + "\n" + real(spring) + " 3.0 1.0 1.0 1.0\n" + real(-dx) + " " + real(y - dy) +
               " " + real(batter) + " 0.0\n";
    };
    const std::string piles = "3\n" +
                              row("2 " + std::to_string(g.n1) + " 1 0 0 0 1", 0.0, -4.5, -14.036) +
                              row("3 2 1 0 0 0 1", 1e8, 0.0, 0.0) +
                              row("1 " + std::to_string(g.n3) + " 1 0 0 0 1", 0.0, 4.5, 14.036);
    EXPECT_TRUE(replace_after(text, "PILE TABLE", "PILE PROPERTIES", piles));
    EXPECT_EQ(test::replace_lines(text, {{"0.0 15.0", real(-dx) + " " + real(15.0 - dx)},
                                         {"15.0 80.0", real(15.0 - dx) + " " + real(80.0 - dx)},
                                         {"2 5.0", "2 " + real(5.0 - dx)},
                                         {"2 20.0", "2 " + real(20.0 - dx)}}),
              "");
    return text;
}

// The plane group turned into space: each row of two piles at Z -1.5 and +1.5 ft, a row of one
// at Z 0, the outer rows battered in the X-Y plane, on the same soil, the origin at (dx, dy, dz)
// ft of the first's; cases and combinations: the records after the headings "LOAD CASES" and
// "LOAD COMBINATIONS".
std::string space_group(
    const std::string& cases, const std::string& combinations, double dx, double dy, double dz) {
    std::ostringstream d;
    d << "SPACE VERSION OF THE PLANE GROUP\nENGLISH UNITS\nCONTROL PARAMETERS\n"
      << "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\nPILE CAP (TABLE B)\n"
      << "12.0 6.0 3.0 0.0 0.0 0\nLOAD CASES\n"
      << cases << "LOAD COMBINATIONS\n"
      << combinations << "SETS OF DISTRIBUTED LOAD\n0\nSETS OF SOIL MOVEMENT\n0\n"
      << "PILE TABLE (TABLE D)\n6\n";
    struct Row {
        int connection;
        double spring, y;
        const char* angles;
    };
    for (const Row& r : {Row{2, 0.0, -4.5, "180.0 75.964 0.0"}, Row{3, 1e8, 0.0, "0.0 90.0 0.0"},
                         Row{1, 0.0, 4.5, "0.0 75.964 0.0"}})
        for (const double z : {-1.5, 1.5})
            d << r.connection << " " << r.connection << " 1 0 0 0 0 0 1 1\n"
              << real(r.spring) << " " << real(r.spring) << " 1.0 1.0 1.0 1.0 1.0\n"
              << real(-dx) << " " << real(r.y - dy) << " " << real(z - dz) << " " << r.angles
              << " 0.0\n";
    d << "PILE PROPERTIES (TABLE E)\n1\n1 1\n100 60.0 1\n0.0 60.0 1\nCROSS SECTIONS\n1\n1 1 1 0\n"
      << "'STEEL PIPE 16 IN X 0.5 IN'\n16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0\n"
      << "50.27 0 4.326E6 2.63E5 0\n12 0 0.5 1 0 0\nNONE\nSOIL LAYERS (TABLE F)\n2\n1 1\n"
      << real(-dx) << " " << real(15.0 - dx) << "\n2 10\n"
      << "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0\n"
      << "50.0 700.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0\n2 4\n"
      << real(15.0 - dx) << " " << real(80.0 - dx) << "\n2 10\n"
      << "60.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "62.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES\n1\n1\n"
      << "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n1\n1\n"
      << "MOMENT-CURVATURE SETS (TABLE J)\n0\n"
      << "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS\n0\n"
      << "KEY POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
    return d.str();
}

const std::string kColumnFlags = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

// The load cases of the space group: one case by its name, its record 4, its record 5 and its
// records from 8 on.
std::string space_case(const std::string& name,
                       const std::string& record4,
                       const std::string& record5,
                       const std::string& from8) {
    return "1 1 0 1 0\n" + kColumnFlags + "\n0 0 0 1 100 100 100\n1.0E-5 1.0E-5 1.0 0.01\n" + name +
           "\n" + record4 + "\n" + record5 + "\n0\n" + kColumnFlags + "\n" + from8;
}

// The space group's specified-point case: FX 300,000 lb and MZ 1E5 lb-in given, UY 0.4 in
// prescribed at (0, 1.5, 0) ft of the first origin.
std::string space_deck(double dx, double dy, double dz) {
    const std::string point = real(-dx) + " " + real(1.5 - dy) + " " + real(-dz);
    return space_group(space_case("SPECIFIED DISPLACEMENT", "0 0 0 0 0 0 0 1",
                                  "1 1 1.0 0 0.0 0.0 0 0 0 0 0",
                                  "0\n0\n0\n1 0 1 1 1 1\n0.0 300000.0 0.4 0.0 0.0 100000.0\n"
                                  "0.0 0.0 0.0 0.0 0.0 0.0\n" +
                                      point + "\n0\n0\n"),
                       "0 0 0 1 0\n", dx, dy, dz);
}

// What a run of a deck leaves: its exit status, what the front end prints, the status file and
// load case 1's line in it, the log, and from the load case's part of the compact report the
// load and the displacement at the origin and each pile's head row in global axes.
struct Outcome {
    int rc = -1;
    std::string out;
    std::vector<std::string> status_file;
    std::string status;
    std::string log;
    std::vector<double> load, origin;
    std::vector<std::vector<double>> piles;
};

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;)
        v.push_back(x);
    return v;
}

Outcome run_deck(const std::string& text) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    test::write_file(deck, text);
    Outcome r;
    r.out = test::command_output(
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>/dev/null", r.rc);
    const fs::path run = tmp.path() / "deck.run";
    const auto status = test::lines_of(test::read_file(run / "deck.status"));
    r.status_file = status;
    for (std::size_t k = 0; k + 2 < status.size(); ++k)
        if (status[k] == "LOAD CASE :     1") r.status = status[k + 2];
    r.log = test::read_file(run / "deck.log");
    const auto compact = test::lines_of(test::read_file(run / "deck.compact"));
    for (std::size_t k = 0; k + 1 < compact.size(); ++k) {
        const std::string& l = compact[k];
        if (l.rfind("LOAD CASE ENV", 0) == 0) break;
        if (l.find("* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") != std::string::npos)
            r.load = numbers(compact[k + 1]);
        if (l.find("* DISPLACEMENT OF PILE CAP AT ORIGIN *") != std::string::npos)
            r.origin = numbers(compact[k + 1]);
        if (l.find("* PILE TOP DISP. AND REACT. GLOBAL") != std::string::npos)
            r.piles.push_back(numbers(compact[k + 1]));
    }
    return r;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// a and b alike to a part in a million, or below floor.
void expect_close(double a, double b, double floor, const std::string& what) {
    EXPECT_NEAR(a, b, 1e-6 * std::max(std::fabs(a), std::fabs(b)) + floor) << what;
}

// The answer of a moved origin against the first's: the pile heads' displacements and forces the
// same, the displacement at the origin the transfer of the first's (r the new origin from the
// first, in inches; n the cap's degrees of freedom: 3 plane, 6 space).
void expect_transfer(const Outcome& first, const Outcome& moved, const Vec3& r, int n) {
    ASSERT_EQ(moved.origin.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(first.origin.size(), static_cast<std::size_t>(n));
    std::vector<double> want = first.origin;
    if (n == 3) {
        const auto m = moved_3({want[0], want[1], want[2]}, r);
        want.assign(m.begin(), m.end());
    } else {
        const auto m = moved_6({want[0], want[1], want[2], want[3], want[4], want[5]}, r);
        want.assign(m.begin(), m.end());
    }
    for (int i = 0; i < n; ++i)
        expect_close(moved.origin[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)],
                     1e-9, "displacement at the origin " + std::to_string(i + 1));
    ASSERT_EQ(moved.piles.size(), first.piles.size());
    for (std::size_t p = 0; p < first.piles.size(); ++p) {
        ASSERT_EQ(moved.piles[p].size(), first.piles[p].size()) << p;
        for (std::size_t i = 0; i < first.piles[p].size(); ++i)
            expect_close(moved.piles[p][i], first.piles[p][i],
                         i < static_cast<std::size_t>(n) ? 1e-9 : 1e-3,
                         "pile " + std::to_string(p + 1) + " value " + std::to_string(i + 1));
    }
}

// The moves of the origin, in feet.
const std::vector<std::array<double, 3>> kMoves{
    {0.0, 0.0, 0.0},  {0.0, 3.0, 0.0}, {2.0, 0.0, 0.0}, {-1.5, -2.0, 0.0},
    {0.0, -3.0, 0.0}, {1.0, 1.0, 0.0}, {-2.0, 4.5, 0.0}};

// The plane group's specified-point case from every origin, for the point at 3 ft and at 1.5 ft:
// the first steps converge to the cap turned beyond the small rotations and are halved, alike
// from every origin (the same first iterates, the same steps of the tangent's differences).
// With the point at 3 ft the case then completes within the small rotations; at 1.5 ft it ends
// short of its load, its accepted state within them. Either way every origin gives the rigid-body
// transfer of one answer: the load at the origin is the first's moved there (M - x FY + y FX), the
// point holds its prescribed UY.
TEST(SpecifiedPointOrigin, APlaneGroupGivesOneAnswerFromEveryOrigin) {
    struct Case {
        double point_y;
        int rc;
        const char* status;
    };
    for (const Case& c :
         {Case{3.0, kStatusOk, "    1 ANALYSIS COMPLETED"}, Case{1.5, 1, "    2 SOLUTION AT"}}) {
        PlaneGroup g;
        g.point_y = c.point_y;
        const Outcome first = run_deck(plane_deck(g, 0.0, 0.0));
        for (const auto& m : kMoves) {
            SCOPED_TRACE(::testing::Message() << "point at " << c.point_y << " ft, origin moved by "
                                              << m[0] << ", " << m[1] << " ft");
            const Outcome r = run_deck(plane_deck(g, m[0], m[1]));
            EXPECT_EQ(r.rc, c.rc);
            EXPECT_EQ(r.status.rfind(c.status, 0), 0u) << r.status;
            EXPECT_EQ(r.status, first.status);
            EXPECT_EQ(count_of(r.log, "**** WARNING ****"),
                      count_of(first.log, "**** WARNING ****"));
            EXPECT_GE(count_of(r.log, "THE STEP IS NOT ACCEPTED"), 2);
            ASSERT_EQ(r.origin.size(), 3u);
            EXPECT_LE(std::fabs(r.origin[2]), kSmallRotation);
            const Vec3 at = vec3(12.0 * m[0], 12.0 * m[1], 0.0);
            expect_transfer(first, r, at, 3);
            ASSERT_EQ(r.load.size(), 3u);
            ASSERT_EQ(first.load.size(), 3u);
            expect_close(r.load[0], first.load[0], 0.01, "FX");
            expect_close(r.load[1], first.load[1], 0.01, "FY");
            const double moment = first.load[2] - at(1) * first.load[1] + at(2) * first.load[0];
            expect_close(r.load[2], moment,
                         1e-7 * (std::fabs(first.load[2]) + std::fabs(moment)) + 1.0, "MZ");
            // The prescribed UY of the point (0, point_y) ft of the first origin.
            EXPECT_NEAR(r.origin[1] + (-at(1)) * r.origin[2], 0.4, 1e-7);
        }
    }
}

// The same group in space, from origins moved in Y, X, both, and Z too: completed, within the
// small rotations, and one answer.
TEST(SpecifiedPointOrigin, ASpaceGroupGivesOneAnswerFromEveryOrigin) {
    const Outcome first = run_deck(space_deck(0.0, 0.0, 0.0));
    std::vector<std::array<double, 3>> moves(kMoves.begin(), kMoves.begin() + 4);
    moves.push_back({0.0, 0.0, 2.0});
    moves.push_back({1.0, -1.0, -1.5});
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message()
                     << "origin moved by " << m[0] << ", " << m[1] << ", " << m[2] << " ft");
        const Outcome r = run_deck(space_deck(m[0], m[1], m[2]));
        EXPECT_EQ(r.rc, kStatusOk);
        EXPECT_EQ(r.status, "    1 ANALYSIS COMPLETED");
        ASSERT_EQ(r.origin.size(), 6u);
        EXPECT_LE(std::hypot(r.origin[3], r.origin[4], r.origin[5]), kSmallRotation);
        expect_transfer(first, r, vec3(12.0 * m[0], 12.0 * m[1], 12.0 * m[2]), 6);
    }
}

// A group that cannot take the case within the small rotations (its first row of two piles, its
// last of one, the point at 1.5 ft): its steps converge to the cap turned by half a radian. The
// step is not accepted, on the log; halved as far as allowed the case ends short of its load
// (status 2, its accepted state within the bound), and with no halving left it is given up on the
// rotation (status 3); the run ends with 1, never as a completed analysis, from every origin.
TEST(SpecifiedPointOrigin, ACapTurnedBeyondTheSmallRotationsIsNotReportedAsCompleted) {
    struct Case {
        double smallest_factor;
        const char* status;
        const char* gives_up;
    };
    for (const Case& c : {Case{0.01, "    2 SOLUTION AT", nullptr},
                          Case{0.5, "    3 NO CONVERGENCE ON PILE CAP", kTurnedText}}) {
        for (const auto& m : {kMoves[0], kMoves[1]}) {
            SCOPED_TRACE(::testing::Message() << "smallest factor " << c.smallest_factor
                                              << ", origin moved by " << m[0] << ", " << m[1]);
            PlaneGroup g;
            g.n3 = 1;
            g.point_y = 1.5;
            g.smallest_factor = c.smallest_factor;
            const Outcome r = run_deck(plane_deck(g, m[0], m[1]));
            EXPECT_EQ(r.rc, 1);
            EXPECT_EQ(r.status.rfind(c.status, 0), 0u) << r.status;
            EXPECT_NE(r.log.find("THE CAP SOLUTION CONVERGED TO A ROTATION BEYOND THE SMALL "
                                 "ROTATIONS OF THE ANALYSIS"),
                      std::string::npos);
            EXPECT_NE(r.log.find("THE STEP IS NOT ACCEPTED"), std::string::npos);
            if (c.gives_up != nullptr) {
                EXPECT_NE(r.log.find(std::string("** WARNING **  ") + c.gives_up),
                          std::string::npos)
                    << r.log;
            } else {
                ASSERT_EQ(r.origin.size(), 3u);
                EXPECT_LE(std::fabs(r.origin[2]), kSmallRotation);
            }
        }
    }
}

// ---- Every solution of the cap within the small rotations

// The line of the status file after the first line that begins with `heading` under the
// analysis' own heading (and before the next analysis), and the line after it; empty when the
// file holds none.
std::array<std::string, 2> solution_lines(const std::vector<std::string>& status,
                                          const std::string& analysis,
                                          const std::string& heading) {
    auto at = std::find(status.begin(), status.end(), analysis);
    if (at == status.end()) return {};
    for (++at; at != status.end() && at->rfind("LOAD C", 0) != 0; ++at) {
        if (at->rfind(heading, 0) != 0) continue;
        const auto next = at + 1;
        if (next == status.end()) return {};
        return {*next, next + 1 == status.end() ? std::string() : *(next + 1)};
    }
    return {};
}

// Whether the text holds a line that begins with `begins` and ends with `ends`.
bool holds_line(const std::string& text, const std::string& begins, const std::string& ends) {
    for (const auto& l : test::lines_of(text))
        if (l.rfind(begins, 0) == 0 && l.size() >= begins.size() + ends.size() &&
            l.compare(l.size() - ends.size(), ends.size(), ends) == 0)
            return true;
    return false;
}

// Every kind of solution of the rigid cap, in the plane (the plane example) and in space (the
// plane group turned into space), each driven where its iterations converge to the cap turned
// beyond the small rotations: a moment of 1E9 lb-in (a case, a combination of a case not
// analysed, a specified point), a level of 100 times 1E7 lb-in (the estimation degree of freedom
// by degree of freedom), the search's second trial toward a lateral target far past what the
// foundation can carry, an incremental point at 100 times 1E7 lb-in. Each step beyond the bound
// is refused with the warning that names the solution; the solution ends short of its load and
// never as a completed analysis; the run ends with 1 where such a solution counts, with 0 where
// it does not (an incremental point steps to failure by design), and the terminal names it.
// Without a rotation beyond the bound, a trial of the search whose iterations run out before its
// full load ends its point without its factor as well: it holds no displacement of its factor.
TEST(CapSolutionsBeyondSmallRotations, NoneIsAcceptedNorReportedAsCompleted) {
    const std::string plane = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    const std::string dead = "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string dead_case = "DEAD LOAD\n0 0 0 0 0 0 0 0";
    const std::string dead_records = dead_case + "\n1 1 1.0 0 0.0 0.0 0 0 0 0 0";
    const auto plane_deck = [&plane](const std::vector<std::pair<std::string, std::string>>& e) {
        std::string deck = plane;
        EXPECT_EQ(test::replace_lines(deck, e), "");
        return deck;
    };
    const std::string ordinary = "1 1 1.0 0 0.0 0.0 0 0 0 0 0";
    const auto load = [](const char* fx, const char* fy, const char* mz) {
        return "1\n" + std::string(fx) + " " + fy + " " + mz + " 0.0 0.0 0.0 0.0 0.0 0.0\n0\n";
    };
    // The target records: level 1.0, a search toward the Y displacement given, 20 trials.
    const auto target = [](const char* y) {
        return "13\n1.0\n1\n2\n0.0\n" + std::string(y) + "\n0.0\n0.0\n0.0\n0.0\n5.0\n20\n0\n1";
    };
    const std::string incremental = "2\n1.0\n100.0\n1 0 0 0 0 0 0 0";
    const std::string not_analysed = "1 1 1.0 0 0.0 0.0 0 1 0 0 0";
    const std::string one_combination =
        "1 0 0 1 0\n0 0 0 1 100 100 100\n1.0E-5 1.0E-5 1.0 0.01\nTHE CASE ALONE\n1.0 1.0 1\n"
        "1 1 0 0.0 0.0 0 0 0\n0\n" +
        kColumnFlags + "\n1\n1 1.0\n";
    const auto space = [](const std::string& r4, const std::string& r5, const std::string& from8,
                          const std::string& combinations = "0 0 0 1 0\n") {
        return space_group(space_case("HEAVY", r4, r5, from8), combinations, 0.0, 0.0, 0.0);
    };

    const std::string full = "      ANALYSIS DUE TO TOTAL LOAD";
    const std::string counted_level = " (a level of the stiffness estimation: counted)";
    const std::string counted_point = " (a point of the stiffness estimation: counted)";
    const std::string not_counted =
        " (a point before the solution under the full load: not counted)";
    const std::string short_of_load = " % of the total load";
    const std::string trial2 = "load case 1, estimation point 1 of 1 at factor 1.00000: solution "
                               "not achieved; last trial 2 at factor ";
    const std::string point2 =
        "load case 1, incremental point 2 of 2 at factor 100.00000: solution at ";
    struct Row {
        const char* what;
        std::string deck;
        std::string analysis; // its heading in the status file
        std::string heading;  // the heading of the solution under it
        std::string line;     // the beginning of the solution's line
        std::string next;     // the beginning of the line after it (empty: not read)
        const char* where;    // how the warning names the step (null: no rotation beyond)
        int rc;
        std::string says, ends; // a line of the terminal: its beginning and its end
    };
    const std::string case1 = "LOAD CASE :     1", comb1 = "LOAD COMB. :     1";
    const std::string partial = "    2 SOLUTION AT",
                      point_short = "    2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED";
    const std::vector<Row> rows{
        {"plane, a load case", plane_deck({{dead, "400000.0 0.0 1.0E9 0.0 0.0 0.0 0.0 0.0 0.0"}}),
         case1, full, partial, "", "LOAD CASE 1, LOAD STEP ", 1, "load case 1: solution at",
         short_of_load},
        {"plane, a load combination",
         plane_deck({{dead_records, dead_case + "\n" + not_analysed},
                     {dead, "400000.0 0.0 1.0E9 0.0 0.0 0.0 0.0 0.0 0.0"}}),
         comb1, full, partial, "", "LOAD COMBINATION 1, LOAD STEP ", 1,
         "load combination 1: solution at", short_of_load},
        {"plane, a specified point",
         plane_deck({{dead_case, "DEAD LOAD\n0 0 0 0 0 0 0 1"},
                     {"1\n" + dead + "\n0\n0\n0\n0",
                      "0\n0\n0\n1 0 1 1 1 1\n0.0 400000.0 0.4 0.0 0.0 1.0E9\n"
                      "0.0 0.0 0.0 0.0 0.0 0.0\n0.0 0.0 0.0\n0\n0"}}),
         case1, full, partial, "", "LOAD CASE 1, LOAD STEP ", 1, "load case 1: solution at",
         short_of_load},
        {"plane, a level of the estimation degree of freedom by degree of freedom",
         plane_deck({{dead_case, "DEAD LOAD\n0 1 0 0 0 0 0 0"},
                     {"1\n" + dead + "\n0\n0", load("4000.0", "0.0", "1.0E7") + "1\n100.0"}}),
         case1, "      DOF :     3 POINT :     1", partial, "",
         "LOAD CASE 1, DEGREE OF FREEDOM 3, LEVEL 1, LOAD STEP ", 1,
         "load case 1, degree of freedom 3, level 1: solution at", counted_level},
        {"plane, a trial of the search toward a target",
         plane_deck(
             {{dead_case, "DEAD LOAD\n0 11 0 0 0 0 0 0"},
              {"1\n" + dead + "\n0\n0", load("400000.0", "60000.0", "0.0") + target("1.0")}}),
         case1, "      STIFFNESS ESTIMATION, ITER :     2", partial, point_short,
         "LOAD CASE 1, ESTIMATION POINT 1, TRIAL 2, LOAD STEP ", 1, trial2, counted_point},
        {"plane, an incremental point",
         plane_deck({{dead_records, dead_case + "\n1 1 1.0 0 0.0 0.0 0 0 0 1 2"},
                     {"1\n" + dead + "\n0\n0\n0",
                      load("400000.0", "0.0", "1.0E7") + "0\n" + incremental}}),
         case1, "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2", partial, "",
         "LOAD CASE 1, INCREMENTAL POINT 2, LOAD STEP ", 0, point2, not_counted},
        {"plane, a trial short of its load for want of iterations",
         plane_deck(
             {{"0 0 0 1 100 100 100\n1.0E-5 1.0E-5 1.0 0.01\n" + dead_case,
               "0 0 0 1 100 3 100\n1.0E-5 1.0E-5 0.5 0.125\nDEAD LOAD\n0 11 0 0 0 0 0 0"},
              {"1\n" + dead + "\n0\n0", load("400000.0", "60000.0", "0.0") + target("0.2")}}),
         case1, "      STIFFNESS ESTIMATION, ITER :     0", partial, point_short, nullptr, 1,
         "load case 1, estimation point 1 of 1 at factor 1.00000: solution not achieved; last "
         "trial 0 at factor 0.00000: solution at",
         counted_point},
        {"space, a load case",
         space("0 0 0 0 0 0 0 0", ordinary, load("300000.0", "0.0", "1.0E9") + "0\n0\n0\n"), case1,
         full, partial, "", "LOAD CASE 1, LOAD STEP ", 1, "load case 1: solution at",
         short_of_load},
        {"space, a load combination",
         space("0 0 0 0 0 0 0 0", not_analysed, load("300000.0", "0.0", "1.0E9") + "0\n0\n0\n",
               one_combination),
         comb1, full, partial, "", "LOAD COMBINATION 1, LOAD STEP ", 1,
         "load combination 1: solution at", short_of_load},
        {"space, a specified point",
         space("0 0 0 0 0 0 0 1", ordinary,
               "0\n0\n0\n1 0 1 1 1 1\n0.0 300000.0 0.4 0.0 0.0 1.0E9\n0.0 0.0 0.0 0.0 0.0 0.0\n"
               "0.0 1.5 0.0\n0\n0\n"),
         case1, full, partial, "", "LOAD CASE 1, LOAD STEP ", 1, "load case 1: solution at",
         short_of_load},
        {"space, a level of the estimation degree of freedom by degree of freedom",
         space("0 1 0 0 0 0 0 0", ordinary, load("3000.0", "0.0", "1.0E7") + "1\n100.0\n0\n0\n"),
         case1, "      DOF :     6 POINT :     1", partial, "",
         "LOAD CASE 1, DEGREE OF FREEDOM 6, LEVEL 1, LOAD STEP ", 1,
         "load case 1, degree of freedom 6, level 1: solution at", counted_level},
        {"space, a trial of the search toward a target",
         space("0 11 0 0 0 0 0 0", ordinary,
               load("300000.0", "60000.0", "0.0") + target("2.0") + "\n0\n0\n"),
         case1, "      STIFFNESS ESTIMATION, ITER :     2", partial, point_short,
         "LOAD CASE 1, ESTIMATION POINT 1, TRIAL 2, LOAD STEP ", 1, trial2, counted_point},
        {"space, an incremental point",
         space("0 0 0 0 0 0 0 0", "1 1 1.0 0 0.0 0.0 0 0 0 1 2",
               load("300000.0", "0.0", "1.0E7") + "0\n" + incremental + "\n0\n"),
         case1, "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2", partial, "",
         "LOAD CASE 1, INCREMENTAL POINT 2, LOAD STEP ", 0, point2, not_counted},
    };
    const std::string beyond =
        "THE CAP SOLUTION CONVERGED TO A ROTATION BEYOND THE SMALL ROTATIONS OF THE ANALYSIS";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Outcome o = run_deck(r.deck);
        EXPECT_EQ(o.rc, r.rc) << o.out;
        const auto lines = solution_lines(o.status_file, r.analysis, r.heading);
        EXPECT_EQ(lines[0].rfind(r.line, 0), 0u) << lines[0];
        if (!r.next.empty()) {
            EXPECT_EQ(lines[1].rfind(r.next, 0), 0u) << lines[1];
        }
        EXPECT_TRUE(holds_line(o.out, r.says, r.ends)) << o.out;
        if (r.where == nullptr) {
            EXPECT_EQ(o.log.find(beyond), std::string::npos);
            continue;
        }
        // The warning, its second line naming the step and the rotation beyond the bound.
        const auto at = o.log.find(beyond);
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos) continue;
        const auto second = o.log.find('\n', at) + 1;
        EXPECT_EQ(
            o.log.compare(second, 5 + std::string(r.where).size(), "     " + std::string(r.where)),
            0)
            << o.log.substr(second, 120);
        EXPECT_NE(o.log.find("THE STEP IS NOT ACCEPTED", second), std::string::npos);
    }
}

} // namespace
} // namespace pc
