// The pile heads coupled to the slab: the turn between slab and pile-head axes, linear piles
// against the same slab on spring records, a failing pile, and a very stiff slab on real piles
// against the rigid cap.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "slab/slab.hpp"
#include "solve/solve.hpp"
#include "tests/pile/lateral_fixture.hpp"
#include "tests/slab/slab_run.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

TEST(SlabAxes, TheTurnBetweenSlabAndPileHeadAxes) {
    const double d[6] = {1, 2, 3, 4, 5, 6};
    Vec6 p;
    slab_to_pile_head(d, p);
    // Head X = -UZ (down), Y = UY, Z = UX; RX = -ROTZ, RY = -ROTX, RZ = ROTY (slopes to rotations).
    const double want_p[6] = {-3, 2, 1, -6, -4, 5};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(p(i), want_p[i - 1]) << i;
    Vec6 f;
    for (int i = 1; i <= 6; ++i)
        f(i) = i;
    double fs[6];
    pile_head_to_slab(f, fs);
    const double want_f[6] = {3, 2, -1, -5, 6, -4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fs[i], want_f[i]) << i;
    // The stiffness as A^T K A: K2 d is the turned force of K p, for any K and d.
    Mat6 K, K2;
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            K(i, j) = 10.0 * i + j + (i == j ? 100.0 : 0.0);
    pile_stiffness_to_slab(K, K2);
    Vec6 Kp;
    for (int i = 1; i <= 6; ++i) {
        Kp(i) = 0.0;
        for (int j = 1; j <= 6; ++j)
            Kp(i) += K(i, j) * p(j);
    }
    double turned[6];
    pile_head_to_slab(Kp, turned);
    for (int i = 1; i <= 6; ++i) {
        double k2d = 0.0;
        for (int j = 1; j <= 6; ++j)
            k2d += K2(i, j) * d[j - 1];
        EXPECT_DOUBLE_EQ(k2d, turned[i - 1]) << i;
    }
}

// A slab deck of a grid of 4-node elements, nx by ny squares of side h from (x0, y0); nodes
// numbered along x first.
struct GridDeck {
    int nx = 2, ny = 2;
    double h = 2.0, x0 = 0.0, y0 = 0.0;
    double young = 3.0e6, poisson = 0.2, thick = 0.5;
    std::vector<std::array<double, 8>> loads;   // x, y, six values
    std::vector<std::array<double, 8>> springs; // x, y, six values
    std::vector<std::array<double, 2>> piles;   // x, y
    int kcoupl = 1;
    int maxiter = 10;

    std::string text() const {
        std::ostringstream o;
        o.precision(17);
        const int npoin = (nx + 1) * (ny + 1);
        const int nelem = nx * ny;
        o << "GRID OF FOUR-NODE ELEMENTS\n";
        o << npoin << ' ' << nelem << " 1 4 2 0 0 0 0 0 " << loads.size() << ' ' << springs.size()
          << " 0 0 " << piles.size() << ' ' << kcoupl << '\n';
        o << "1.0 0.0 1.0 0.01 " << maxiter << " 1.0e-4\n";
        auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int e = j * nx + i + 1;
                o << e << ' ' << e << " 1 " << node(i, j) << ' ' << node(i + 1, j) << ' '
                  << node(i + 1, j + 1) << ' ' << node(i, j + 1) << '\n';
            }
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                o << node(i, j) << ' ' << node(i, j) << ' ' << x0 + i * h << ' ' << y0 + j * h
                  << '\n';
        o << "1 " << young << ' ' << poisson << ' ' << thick << '\n';
        for (const auto* block : {&loads, &springs})
            for (const auto& r : *block) {
                for (const double v : r)
                    o << v << ' ';
                o << '\n';
            }
        for (const auto& r : piles)
            o << r[0] << ' ' << r[1] << '\n';
        return o.str();
    }
};

int iterations_of_last_step(const std::string& log) {
    int n = 0;
    for (const auto& l : test::lines_of(log)) {
        if (l.rfind("STEP ", 0) == 0) n = 0;
        if (l.rfind("ITER =", 0) == 0) n = std::stoi(l.substr(6, 5));
    }
    return n;
}

class SlabCoupling : public test::SlabRunTest {
  protected:
    void SetUp() override {
        test::SlabRunTest::SetUp();
        reset_blocks();
        PILES.NPILE = 4;
    }
    void TearDown() override {
        test::SlabRunTest::TearDown();
        reset_blocks();
    }
    // Linear piles: the head force on the cap is -k p, k diagonal in pile-head axes.
    void linear_piles(const std::array<double, 6>& k) {
        slab_hooks().pile_stiffness = [k](int, Mat6& K, const Vec6&, int&) {
            K.fill(0.0);
            for (int i = 1; i <= 6; ++i)
                K(i, i) = -k[static_cast<std::size_t>(i - 1)];
        };
        slab_hooks().pile_forces = [k](int, Vec6& f, const Vec6& p, int&) {
            for (int i = 1; i <= 6; ++i)
                f(i) = -k[static_cast<std::size_t>(i - 1)] * p(i);
        };
    }
};

// Linear piles at mesh nodes act as the spring records of their turned stiffness: the same
// displacements, and Newton converges at the second iteration.
TEST_F(SlabCoupling, LinearPilesAtNodesAreTheSpringRecordsOfTheirTurnedStiffness) {
    const std::array<double, 6> k = {4.0e4, 1.0e4, 2.0e4, 3.0e5, 5.0e5, 7.0e5};
    Mat6 K, K2;
    K.fill(0.0);
    for (int i = 1; i <= 6; ++i)
        K(i, i) = k[static_cast<std::size_t>(i - 1)];
    pile_stiffness_to_slab(K, K2);
    GridDeck g;
    g.loads.push_back({2.0, 2.0, 300.0, -200.0, -1000.0, 400.0, -500.0, 250.0});
    const std::vector<std::array<double, 2>> at = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};

    GridDeck springs = g;
    for (const auto& a : at)
        springs.springs.push_back(
            {a[0], a[1], K2(1, 1), K2(2, 2), K2(3, 3), K2(4, 4), K2(5, 5), K2(6, 6)});
    ASSERT_EQ(run_text(springs.text()), 0) << runtime_log();
    const auto want = last_displacements();
    ASSERT_EQ(want.size(), 9u);

    GridDeck coupled = g;
    coupled.piles = at;
    linear_piles(k);
    ASSERT_EQ(run_text(coupled.text()), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);
    EXPECT_EQ(iterations_of_last_step(iteration_log()), 2);
    const auto got = last_displacements();
    ASSERT_EQ(got.size(), want.size());
    double scale = 0.0;
    for (const auto& n : want)
        for (const double v : n)
            scale = std::max(scale, std::fabs(v));
    ASSERT_GT(scale, 0.0);
    for (std::size_t n = 0; n < want.size(); ++n)
        for (std::size_t d = 0; d < 6; ++d)
            EXPECT_NEAR(got[n][d], want[n][d], 1e-4 * scale)
                << "node " << n + 1 << " dof " << d + 1;
}

// A pile that cannot be evaluated ends the slab analysis with its code; a word left non-zero
// by an earlier call does not make a sound pile fail.
TEST_F(SlabCoupling, APileThatFailsEndsTheSlabAnalysisWithItsStatus) {
    GridDeck g;
    g.loads.push_back({2.0, 2.0, 0.0, 0.0, -1000.0, 0.0, 0.0, 0.0});
    g.piles = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    linear_piles({1e4, 1e4, 1e4, 1e5, 1e5, 1e5});
    const auto forces = slab_hooks().pile_forces;
    int calls = 0;
    slab_hooks().pile_stiffness = [&calls](int, Mat6& K, const Vec6&, int& status) {
        EXPECT_EQ(status, 0);
        ++calls;
        K.fill(0.0);
        for (int i = 1; i <= 6; ++i)
            K(i, i) = i <= 3 ? -1e4 : -1e5;
        status = 0;
    };
    slab_hooks().pile_forces = [&, forces](int k, Vec6& f, const Vec6& p, int& status) {
        EXPECT_EQ(status, 0);
        forces(k, f, p, status);
        if (k == 3 && calls > 4) status = kStatusPileBelowLayers;
    };
    EXPECT_EQ(run_text(g.text()), kStatusPileBelowLayers);
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    const auto log = runtime_log();
    EXPECT_NE(log.find("COUPLED PILE 3"), std::string::npos) << log;
    EXPECT_NE(report().find("COUPLED PILE 3"), std::string::npos);
    EXPECT_EQ(steps().find("END_STEP_DATA"), std::string::npos);
}

} // namespace
} // namespace pc
