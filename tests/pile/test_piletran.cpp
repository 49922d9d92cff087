// The pile transformations of the space model and the routines that apply a matrix to vectors.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "tests/rotations.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Mat6 = FArray2<double, 6, 6>;
using Vec3 = std::array<double, 3>;
using test::Mat3;
using test::rot_x;
using test::rot_z;

// The pile axis has X component sin(beta), so beta at this value sets the pile along global X and
// smaller angles lean it away.
constexpr double kHalfPi = std::numbers::pi / 2.0;

// Head coordinates followed by the three orientation angles in radians; the brace lists below
// depend on this order.
struct Pile {
    double x, y, z, alpha, beta, theta;
};

// The four outputs of PILETRAN in its argument order: head forces to origin, origin displacements
// to head, pile axes to global, global to pile axes.
struct Transforms {
    Mat6 forig{}, dhead{}, locgl{}, glloc{};
};

class PileTran : public test::RunFixture {
  protected:
    // Writes the geometry into entry p of the shared PILES block, from which PILETRAN takes it,
    // and returns the matrices by value, so a later call cannot change them.
    static Transforms of(int p, const Pile& g) {
        PILES.PCORX(p) = g.x;
        PILES.PCORY(p) = g.y;
        PILES.PCORZ(p) = g.z;
        PILES.PALPHA(p) = g.alpha;
        PILES.PBETA(p) = g.beta;
        PILES.PTHETA(p) = g.theta;
        Transforms t;
        // NaN compares unequal to everything, itself included, so an entry PILETRAN fails to write
        // cannot pass a later comparison by chance.
        for (Mat6* m : {&t.forig, &t.dhead, &t.locgl, &t.glloc})
            m->fill(std::numeric_limits<double>::quiet_NaN());
        PILETRAN(p, t.forig, t.dhead, t.locgl, t.glloc);
        return t;
    }
};

// Right-handed product, so the argument order sets the sign: X cross Y gives +Z.
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The matrix counts from 1 and the arrays from 0, hence the shifts by one.
std::array<double, 6> times(Mat6& m, const std::array<double, 6>& v) {
    std::array<double, 6> r{};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            r[i - 1] += m(i, j) * v[j - 1];
    return r;
}
double dot(const std::array<double, 6>& a, const std::array<double, 6>& b) {
    double s = 0.0;
    for (int i = 0; i < 6; ++i)
        s += a[i] * b[i];
    return s;
}

// Battered, turned and vertical piles, heads anywhere, the cap pseudo-pile's entry included.
const Pile kPiles[] = {
    {3.0, -40.0, 25.0, 0.3, 1.2, 0.7},     {0.0, 120.0, -80.0, -2.1, 0.9, -0.4},
    {-12.5, 0.0, 60.0, 1.0, kHalfPi, 0.5}, {48.0, 7.0, 7.0, 3.0, -0.3, 2.5},
    {1.5, -2.0, -3.0, 0.0, 0.0, 0.0},
};

TEST_F(PileTran, RotationIsTheProductOfThreeTurnsAndOrthonormal) {
    for (int n = 0; n < 5; ++n) {
        const Pile& g = kPiles[n];
        SCOPED_TRACE(n);
        // The last of the five piles goes into the highest entry of the tables, the others into
        // entries 1 to 4.
        const int p = n == 4 ? kMaxPileEntries : n + 1;
        Transforms t = of(p, g);
        // Read from the right as applied to a column vector: twist by theta about the pile's own
        // axis, lean by the complement of beta, then swing by alpha about global X.
        const Mat3 want =
            test::mul3(test::mul3(rot_x(g.alpha), rot_z(kHalfPi - g.beta)), rot_x(g.theta));
        Mat3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                r[i][j] = t.locgl(i + 1, j + 1);
                EXPECT_NEAR(r[i][j], want[i][j], 1e-15) << i << "," << j;
                // Both diagonal blocks, nothing off them.
                EXPECT_EQ(t.locgl(i + 4, j + 4), r[i][j]);
                EXPECT_EQ(t.locgl(i + 1, j + 4), 0.0);
                EXPECT_EQ(t.locgl(i + 4, j + 1), 0.0);
            }
        // The pile axis.
        EXPECT_NEAR(r[0][0], std::sin(g.beta), 1e-15);
        // Column 1 is the image of the pile's own x axis. Its squares sum to sin²(beta) +
        // cos²(beta) = 1 for any alpha, and theta does not enter.
        EXPECT_NEAR(r[1][0], std::cos(g.alpha) * std::cos(g.beta), 1e-15);
        EXPECT_NEAR(r[2][0], std::sin(g.alpha) * std::cos(g.beta), 1e-15);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Dot product of columns i and j: 1 for a column with itself, 0 for two different
                // ones.
                double s = 0.0;
                for (int k = 0; k < 3; ++k)
                    s += r[k][i] * r[k][j];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 2e-15);
            }
        // Orthonormal columns also allow a mirror image with determinant -1; the sign here proves
        // a proper rotation.
        const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                           r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        EXPECT_NEAR(det, 1.0, 2e-15);
    }
}

TEST_F(PileTran, TransposesAreExactAndEveryEntryIsWritten) {
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        Transforms t = of(n + 1, kPiles[n]);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) {
                // NaN survives addition, so one test of the sum covers the same entry of all four
                // matrices.
                EXPECT_FALSE(
                    std::isnan(t.forig(i, j) + t.dhead(i, j) + t.locgl(i, j) + t.glloc(i, j)));
                // Compared without tolerance: the transposed pairs must agree to the last bit.
                EXPECT_EQ(t.dhead(i, j), t.forig(j, i)) << i << "," << j;
                EXPECT_EQ(t.glloc(i, j), t.locgl(j, i)) << i << "," << j;
            }
    }
}

// A head force (f, m) is the origin force (f, m + r x f); an origin displacement (u, w) moves the
// head by (u + w x r, w); so the work of the head forces on the head displacement is the work of
// the origin forces on the origin displacement, in any axes.
TEST_F(PileTran, CarriesForcesAndDisplacementsWithTheirWork) {
    // The fixed seed makes a failing trial repeatable with the same standard library.
    std::mt19937 gen(20261215);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const Pile& g = kPiles[n];
        Transforms t = of(n + 1, g);
        const Vec3 r{g.x, g.y, g.z};
        for (int trial = 0; trial < 20; ++trial) {
            std::array<double, 6> fh{}, uo{}, fl{}, ul{};
            for (int i = 0; i < 6; ++i) {
                fh[i] = 1000.0 * u(gen);
                // Translations reach 1 but rotations only 0.01; forces reach 1000, which is why
                // the force tolerances below are wider than the displacement ones.
                uo[i] = i < 3 ? u(gen) : 0.01 * u(gen);
                fl[i] = 1000.0 * u(gen);
                ul[i] = u(gen);
            }
            const auto fo = times(t.forig, fh);
            const auto uh = times(t.dhead, uo);
            // For the first pile, r = (3, -40, 25), a unit force along X adds the moment (0, 25,
            // 40).
            const Vec3 rf = cross(r, {fh[0], fh[1], fh[2]});
            // The rotation comes first here. With r = (3, -40, 25) a turn of 0.01 about Z moves
            // the head by (0.4, 0.03, 0).
            const Vec3 wr = cross({uo[3], uo[4], uo[5]}, r);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(fo[i], fh[i], 1e-12);
                EXPECT_NEAR(fo[i + 3], fh[i + 3] + rf[i], 1e-10);
                EXPECT_NEAR(uh[i], uo[i] + wr[i], 1e-14);
                EXPECT_NEAR(uh[i + 3], uo[i + 3], 1e-16);
            }
            const double work = dot(fh, uh);
            // The terms of the work can cancel to nearly zero, so the added 1000 keeps the
            // tolerance from falling below 1e-9.
            EXPECT_NEAR(dot(fo, uo), work, 1e-12 * (std::abs(work) + 1000.0));
            // Pile axes to global and back.
            const auto fg = times(t.locgl, fl);
            const auto ug = times(t.locgl, ul);
            // A rotation keeps dot products, so the work is the same in pile axes and in global
            // axes.
            EXPECT_NEAR(dot(fg, ug), dot(fl, ul), 1e-11);
            const auto back = times(t.glloc, fg);
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(back[i], fl[i], 1e-12);
        }
    }
}

TEST_F(PileTran, SpecialPiles) {
    // A head at the origin: nothing to carry.
    {
        // The angles are nonzero on purpose: the carrying matrices must be the identity whatever
        // the orientation.
        Transforms t = of(1, {0.0, 0.0, 0.0, 0.4, 0.8, 1.6});
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) {
                // Exact comparison still accepts a negative zero, which a sign change of a zero
                // coordinate produces.
                EXPECT_EQ(t.forig(i, j), i == j ? 1.0 : 0.0);
                EXPECT_EQ(t.dhead(i, j), i == j ? 1.0 : 0.0);
            }
    }
    struct Case {
        double alpha, beta, theta;
        Mat3 r; // by rows
    };
    // 0.9 is the sum 0.6 + 0.3 of the second case and the alpha of the third, so both expect the
    // same matrix.
    const double c = std::cos(0.9), s = std::sin(0.9);
    const Case cases[] = {
        // Vertical, untwisted: the global axes.
        {0.0, kHalfPi, 0.0, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        // Vertical: alpha and theta act together, y at alpha + theta from +Y toward +Z.
        {0.6, kHalfPi, 0.3, {{{1, 0, 0}, {0, c, -s}, {0, s, c}}}},
        {0.9, kHalfPi, 0.0, {{{1, 0, 0}, {0, c, -s}, {0, s, c}}}},
        // Horizontal along +Y.
        {0.0, 0.0, 0.0, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        // Horizontal along +Z.
        {kHalfPi, 0.0, 0.0, {{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.alpha << " " << k.beta << " " << k.theta);
        // The head is away from the origin, which must not affect the rotation.
        Transforms t = of(7, {10.0, 20.0, 30.0, k.alpha, k.beta, k.theta});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(t.locgl(i + 1, j + 1), k.r[i][j], 1e-15) << i << "," << j;
    }
}

TEST(MatrixApply, ProductsInPlaceAndNone) {
    // T = [[1, 2, 3], [4, 5, 6], [7, 8, 10]] by columns; two vectors one after the other.
    const double t3[9] = {1, 4, 7, 2, 5, 8, 3, 6, 10};
    // Row 1 on the first vector gives 1 - 2 + 6 = 5; the second vector picks out column 2, which
    // is 2, 5, 8.
    const double in3[6] = {1, -1, 2, 0, 1, 0};
    const double want3[6] = {5, 11, 19, 2, 5, 8};
    for (auto f : {&TRANS3, &TRANS3B}) {
        double out[6] = {};
        f(out, t3, in3, 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[i], want3[i]);
        // Output and input share one array. If row 1 stored its 5 before row 2 had read the old
        // value, row 2 would give 20 - 5 + 12 = 27 instead of 11.
        double v[6] = {1, -1, 2, 0, 1, 0};
        f(v, t3, v, 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(v[i], want3[i]);
        double keep[3] = {9, 9, 9};
        f(keep, t3, in3, 0);
        // A zero or negative vector count must leave the output as it was.
        f(keep, t3, in3, -1);
        for (double x : keep)
            EXPECT_EQ(x, 9.0);
    }
    // Order 6: T(i, j) = 10 i + j; with N = 6 the matrix product T T.
    double t6[36], sq[36];
    // Stored by columns: T(2, 3) = 23 sits at index 1 + 6 * 2 = 13. No two entries are equal, so a
    // swap of rows and columns shows.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            t6[(i - 1) + 6 * (j - 1)] = 10.0 * i + j;
    for (auto f : {&TRANS6, &MULT6}) {
        f(sq, t6, t6, 6);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) {
                // All terms are small whole numbers, which doubles hold exactly, so the sums can
                // be compared without tolerance.
                double s = 0.0;
                for (int k = 1; k <= 6; ++k)
                    s += (10.0 * i + k) * (10.0 * k + j);
                EXPECT_EQ(sq[(i - 1) + 6 * (j - 1)], s) << i << "," << j;
            }
        double v[12] = {1, 0, 0, 0, 0, -1, 0, 2, 0, 0, 0, 0};
        f(v, t6, v, 2);
        for (int i = 1; i <= 6; ++i) {
            // The first vector takes column 1 minus column 6, which is -5 in every row; the second
            // takes twice column 2, 24 in row 1.
            EXPECT_EQ(v[i - 1], (10.0 * i + 1) - (10.0 * i + 6));
            EXPECT_EQ(v[i + 5], 2.0 * (10.0 * i + 2));
        }
        double keep[6] = {9, 9, 9, 9, 9, 9};
        f(keep, t6, t6, 0);
        for (double x : keep)
            EXPECT_EQ(x, 9.0);
    }
}

} // namespace
} // namespace pc
