// The in-place Gauss-Jordan inverse of the cap solutions and the displacement norms.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "solve/solve.hpp"

namespace pc {
namespace {

// A matrix of order n stored by columns with leading dimension np; entries outside the leading
// block hold a sentinel that the inverse must not touch.
struct Stored {
    int n, np;
    std::vector<double> a;
    static constexpr double kSentinel = -777.0;
    Stored(int order, int lead)
        : n(order), np(lead), a(static_cast<std::size_t>(lead) * lead, kSentinel) {}
    double& operator()(int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * np)]; }
    int invert() {
        int ising = -5;
        MATINV(a.data(), n, np, ising);
        return ising;
    }
    void expect_outside_untouched() const {
        for (int j = 1; j <= np; ++j)
            for (int i = 1; i <= np; ++i) {
                if (i > n || j > n) {
                    EXPECT_EQ(a[static_cast<std::size_t>((i - 1) + (j - 1) * np)], kSentinel);
                }
            }
    }
};

Stored by_rows(const std::vector<std::vector<double>>& rows, int np = 0) {
    const int n = static_cast<int>(rows.size());
    Stored m(n, np > 0 ? np : n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return m;
}

TEST(Matinv, TwoByTwo) {
    Stored m = by_rows({{4, 7}, {2, 6}});
    ASSERT_EQ(m.invert(), 0);
    const double want[2][2] = {{0.6, -0.7}, {-0.2, 0.4}};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(m(i, j), want[i - 1][j - 1], 1e-15);
}

double binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// The Hilbert matrix of order 5 (condition about 4.8e5) has an inverse of integers, up to 179200.
TEST(Matinv, HilbertFive) {
    constexpr int n = 5;
    Stored m(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m(i, j) = 1.0 / (i + j - 1);
    ASSERT_EQ(m.invert(), 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double c = binomial(i + j - 2, i - 1);
            const double want = ((i + j) % 2 == 0 ? 1.0 : -1.0) * (i + j - 1) *
                                binomial(n + i - 1, n - j) * binomial(n + j - 1, n - i) * c * c;
            EXPECT_NEAR(m(i, j), want, 1e-9 * std::abs(want)) << i << "," << j;
        }
    EXPECT_NEAR(m(3, 3), 79380.0, 1e-4);
    EXPECT_NEAR(m(4, 4), 179200.0, 2e-4);
}

// Diagonally dominant random systems of the orders the solutions use, stored with and without a
// larger leading dimension: A times its inverse is the identity.
TEST(Matinv, RandomDominantSystems) {
    std::mt19937 gen(12);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    struct Case {
        int n, np;
    };
    for (const Case c : {Case{12, 12}, Case{6, 6}, Case{6, 9}, Case{3, 3}, Case{1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.n << " in " << c.np);
        Stored m(c.n, c.np);
        for (int i = 1; i <= c.n; ++i) {
            double row = 0.0;
            for (int j = 1; j <= c.n; ++j) {
                m(i, j) = 1e3 * u(gen);
                row += std::abs(m(i, j));
            }
            m(i, i) = (u(gen) < 0 ? -1.0 : 1.0) * (row + 1.0);
        }
        const Stored a = m;
        ASSERT_EQ(m.invert(), 0);
        m.expect_outside_untouched();
        double worst = 0.0;
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j) {
                double s = 0.0;
                for (int k = 1; k <= c.n; ++k)
                    s += a.a[static_cast<std::size_t>((i - 1) + (k - 1) * c.np)] * m(k, j);
                worst = std::max(worst, std::abs(s - (i == j ? 1.0 : 0.0)));
            }
        EXPECT_LT(worst, 1e-12);
    }
}

// Permutations scaled by powers of two are inverted exactly, through the row exchanges of the
// elimination and the column exchanges undone at the end.
TEST(Matinv, ExchangesAreExact) {
    struct Case {
        std::vector<std::vector<double>> a, inverse;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, 0, 4}, {-2, 0, 0}, {0, 0.5, 0}}, {{0, -0.5, 0}, {0, 0, 2}, {0.25, 0, 0}}},
        {{{0, 0, 0, 8}, {0, -1, 0, 0}, {0.25, 0, 0, 0}, {0, 0, 2, 0}},
         {{0, 0, 4, 0}, {0, -1, 0, 0}, {0, 0, 0, 0.5}, {0.125, 0, 0, 0}}},
        // Lower triangular: each step pivots on the last entry of equal magnitude met.
        {{{2, 0}, {2, 2}}, {{0.5, 0}, {-0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        Stored m = by_rows(c.a, static_cast<int>(c.a.size()) + 1);
        ASSERT_EQ(m.invert(), 0);
        m.expect_outside_untouched();
        for (std::size_t i = 0; i < c.a.size(); ++i)
            for (std::size_t j = 0; j < c.a.size(); ++j)
                EXPECT_EQ(m(static_cast<int>(i) + 1, static_cast<int>(j) + 1), c.inverse[i][j])
                    << i << "," << j;
    }
}

TEST(Matinv, SingularAndNaNMatricesAreFlagged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<std::vector<double>>> singular = {
        {{1, 2}, {1, 2}},
        {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}},
        {{1, 0, 3}, {2, 0, 5}, {4, 0, 6}},
        {{0, 0}, {0, 0}},
        // NaN: no entry compares as a pivot, at once or once it has spread.
        {{nan, nan}, {nan, nan}},
        {{1, 2}, {3, nan}},
        {{nan, 1, 0}, {1, 1, 0}, {0, 0, 1}},
    };
    for (std::size_t k = 0; k < singular.size(); ++k) {
        SCOPED_TRACE(k);
        Stored m = by_rows(singular[k], static_cast<int>(singular[k].size()) + 2);
        EXPECT_EQ(m.invert(), 1);
        m.expect_outside_untouched();
    }
    // Order 0: nothing changes, and the flag is cleared.
    Stored empty(0, 0);
    EXPECT_EQ(empty.invert(), 0);
    Stored none = by_rows({{3.0}});
    none.n = 0;
    EXPECT_EQ(none.invert(), 0);
    EXPECT_EQ(none(1, 1), 3.0);
}

TEST(Matinv, NamesOfTheSpaceSolutionInvertAlike) {
    for (auto f : {&INVGJ, &INVGJ12}) {
        double a[4] = {4, 2, 7, 6};
        int ising = 1;
        f(a, 2, 2, ising);
        EXPECT_EQ(ising, 0);
        EXPECT_NEAR(a[2], -0.7, 1e-15);
    }
}

TEST(DisplacementNorms, Table) {
    struct Case {
        double v[6];
        double dnorm, rnorm, dmax, rmax;
    };
    const Case six[] = {
        {{3, 4, 0, 0, 0, 2}, 5, 2, 4, 2},
        {{-7, 1, 2, 0.5, -0.25, 0}, std::sqrt(54.0), std::sqrt(0.3125), 7, 0.5},
        {{0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {{0, 0, -1e-9, -2, 0, 2}, 1e-9, std::sqrt(8.0), 1e-9, 2},
    };
    for (const Case& c : six) {
        double d = -1, r = -1, dm = -1, rm = -1;
        VNORM6(c.v, d, r);
        MAXABS6(c.v, dm, rm);
        EXPECT_DOUBLE_EQ(d, c.dnorm);
        EXPECT_DOUBLE_EQ(r, c.rnorm);
        EXPECT_EQ(dm, c.dmax);
        EXPECT_EQ(rm, c.rmax);
    }
    const Case three[] = {
        {{3, -4, -2}, 5, 2, 4, 2},
        {{0, 0, 0}, 0, 0, 0, 0},
        {{-1, 0, 1e-3}, 1, 1e-3, 1, 1e-3},
    };
    for (const Case& c : three) {
        double d = -1, r = -1, dm = -1, rm = -1;
        VNORM3(c.v, d, r);
        MAXABS3(c.v, dm, rm);
        EXPECT_DOUBLE_EQ(d, c.dnorm);
        EXPECT_DOUBLE_EQ(r, c.rnorm);
        EXPECT_EQ(dm, c.dmax);
        EXPECT_EQ(rm, c.rmax);
    }
}

} // namespace
} // namespace pc
