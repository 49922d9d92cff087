// The space cap solution on real piles: a group of linear piles lands on K^-1 P with K the sum
// of the head stiffnesses carried to the origin; symmetric groups of nonlinear piles in soft
// clay over sand share a symmetric load symmetrically, and their head forces carried to the
// origin balance the load.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;
using test::kHalfPi;
using test::times;
using test::vec;

class CapGroup : public test::CapPileModel {
  protected:
    void SetUp() override {
        test::CapPileModel::SetUp();
        CONTRL.IUNITS = 2;
        test::one_cap_case(1e-6, 30);
        report_hooks().envewr = [](int, int) {};
    }

    static void
    add_pile(int p, double x, double y, double z, double alpha = 0.0, double beta = kHalfPi) {
        test::add_cap_pile(p, {.x = x, .y = y, .z = z, .alpha = alpha, .beta = beta, .axf = 1.0});
    }

    // The displacement of the output pass; status of the solution.
    Vec6 solve(const Vec6& load, int& status) {
        int series = 0, word = 0;
        status = 0;
        Vec6 p = load, pres{}, ures{}, spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        Vec6 got{};
        solver_hooks().fvec = [&got](Vec6& F, const Vec6& U, int& st) {
            if (CONTRL.KFLAG == 1) got = U;
            FVEC(F, U, st);
        };
        CAPSOLV(series, word, status, pres, ures, p, spl, spd, loc, fl);
        reset_solver_hooks();
        return got;
    }

    // The head forces of pile p in its own axes for the cap displacement U.
    static Vec6 head_forces(int p, const Vec6& U) {
        Mat6 tforig, tdhead, tl, tg;
        PILETRAN(p, tforig, tdhead, tl, tg);
        Vec6 fh;
        int status = 0;
        PHEADF(p, fh, times(tdhead, U), status);
        EXPECT_EQ(status, 0);
        return fh;
    }

    int iterations() const {
        for (const auto& l : test::lines_of(memory_contents(kChResults)))
            if (l.find("NUMBER OF GLOBAL ITERATIONS =") != std::string::npos)
                return std::stoi(l.substr(l.find('=') + 1));
        return 0;
    }
};

// Linear piles of different positions and inclinations (elastic subgrade, straight head
// curves): one Newton step from the unloaded cap is the solution.
TEST_F(CapGroup, LinearPilesGiveTheInverseOfTheSummedHeadStiffnessesTimesTheLoad) {
    linear_group(1.0);
    CURCAS.TOLCAP = 1e-4;

    // K: the head tangents at the unloaded state, carried to the origin.
    Mat6 K;
    K.fill(0.0);
    Vec6 zero;
    zero.fill(0.0);
    for (int p = 1; p <= 4; ++p) {
        Mat6 tforig, tdhead, tl, tg, s;
        PILETRAN(p, tforig, tdhead, tl, tg);
        int status = 0;
        PHEADK(p, s, zero, zero, 1, 1, status);
        ASSERT_EQ(status, 0);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                for (int a = 1; a <= 6; ++a)
                    for (int b = 1; b <= 6; ++b)
                        K(i, j) -= tforig(i, a) * s(a, b) * tdhead(b, j);
    }
    const Vec6 P = vec({400.0, 300.0, -200.0, 2e4, -2e3, 1.5e3});
    Mat6 inv = K;
    int ising = 0;
    MATINV(inv.data(), 6, 6, ising);
    ASSERT_EQ(ising, 0);
    const Vec6 want = times(inv, P);

    int status = 0;
    const Vec6 U = solve(P, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(iterations(), 2);
    // Translations and rotations each to a part in 50000 of the largest.
    const double dmax = std::max({std::fabs(want(1)), std::fabs(want(2)), std::fabs(want(3))});
    const double rmax = std::max({std::fabs(want(4)), std::fabs(want(5)), std::fabs(want(6))});
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(U(i), want(i), 2e-5 * (i <= 3 ? dmax : rmax)) << i;
}

// Vertical piles on a square grid at three diameters in soft clay over sand, fixed heads.
class SymmetricGroup : public CapGroup, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        CapGroup::SetUp();
        clay_over_sand(40);
        side = GetParam();
        int p = 0;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                add_pile(++p, 0.0, 1.8 * (i - 0.5 * (side - 1)), 1.8 * (j - 0.5 * (side - 1)));
        set_pile_segments();
        THREAD.NTHRREQ = 3;
    }
    int side = 0;
};

TEST_P(SymmetricGroup, AVerticalLoadIsSharedEquallyAndOnlySettles) {
    const int n = side * side;
    const Vec6 P = vec({600.0 * n, 0, 0, 0, 0, 0});
    int status = 0;
    const Vec6 U = solve(P, status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(U(1), 0.0);
    for (int i = 2; i <= 6; ++i)
        EXPECT_NEAR(U(i), 0.0, 1e-9 * U(1)) << i;
    const Vec6 f1 = head_forces(1, U);
    EXPECT_NEAR(std::fabs(f1(1)), 600.0, 600.0 * 1e-5);
    for (int p = 2; p <= n; ++p)
        EXPECT_NEAR(head_forces(p, U)(1), f1(1), 1e-9 * std::fabs(f1(1))) << p;
}

TEST_P(SymmetricGroup, ALateralLoadGivesEqualShearsAntisymmetricAxialForcesAndBalance) {
    // Head curves alike in compression and tension, so that the rocking leaves no settlement.
    test::head_curves({-0.1, -0.02, 0.0, 0.02, 0.1}, {-2500.0, -1500.0, 0.0, 1500.0, 2500.0},
                      {-0.01, 0.01}, {-50.0, 50.0});
    const int n = side * side;
    const Vec6 P = vec({0.0, 40.0 * n, 0, 0, 0, 0});
    int status = 0;
    const Vec6 U = solve(P, status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(std::fabs(U(2)), 0.0);
    EXPECT_NEAR(U(1), 0.0, 1e-9 * std::fabs(U(2)));
    std::vector<Vec6> f(static_cast<std::size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        f[static_cast<std::size_t>(p)] = head_forces(p, U);
    double vmax = 0.0, nmax = 0.0;
    for (int p = 1; p <= n; ++p) {
        vmax = std::max(vmax, std::fabs(f[static_cast<std::size_t>(p)](2)));
        nmax = std::max(nmax, std::fabs(f[static_cast<std::size_t>(p)](1)));
    }
    ASSERT_GT(vmax, 1.0);
    const auto pile = [this](int i, int j) { return i * side + j + 1; };
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const auto& a = f[static_cast<std::size_t>(pile(i, j))];
            const auto& b = f[static_cast<std::size_t>(pile(side - 1 - i, j))];
            // Equal shears: exactly across the load, and along it but for the axial force's
            // effect on the bending (compression softens, tension stiffens); mirrored rows carry
            // opposite axial forces.
            const auto& row0 = f[static_cast<std::size_t>(pile(i, 0))];
            EXPECT_NEAR(a(2), row0(2), 1e-9 * vmax) << i << " " << j;
            EXPECT_NEAR(std::fabs(a(2)), vmax, 1e-3 * vmax) << i << " " << j;
            EXPECT_NEAR(a(1), -b(1), 1e-6 * std::max(nmax, 1.0)) << i << " " << j;
        }
    // The pile-top forces carried to the origin balance the load.
    Vec6 F;
    int st = 0;
    FVEC(F, U, st);
    ASSERT_EQ(st, 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(F(i) + P(i), 0.0, 1e-4 * P(2)) << i;
}

// The solution is the same to the bit on any thread count, and so is every report line.
TEST_P(SymmetricGroup, TheSameBitsOnOneAndThreeThreads) {
    const int n = side * side;
    const Vec6 P = vec({500.0 * n, 30.0 * n, -20.0 * n, 5.0 * n, 40.0 * n, -60.0 * n});
    std::vector<Vec6> u;
    std::vector<std::string> results;
    for (const int threads : {1, 3}) {
        THREAD.NTHRREQ = threads;
        open_memory(kChResults);
        open_memory(kChLog);
        int status = 0;
        u.push_back(solve(P, status));
        ASSERT_EQ(status, 0);
        results.push_back(memory_contents(kChResults) + memory_contents(kChLog));
    }
    EXPECT_EQ(std::memcmp(u[0].data(), u[1].data(), 6 * sizeof(double)), 0);
    EXPECT_EQ(results[0], results[1]);
}

INSTANTIATE_TEST_SUITE_P(Sides, SymmetricGroup, testing::Values(2, 3));

} // namespace
} // namespace pc
