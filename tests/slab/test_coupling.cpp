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
#include "tests/slab/dense_solver.hpp"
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

// A slab deck of a grid of 4 or 9-node elements, nx by ny squares of side h from (x0, y0); nodes
// numbered along x first (9-node elements on the grid of half the side).
struct GridDeck {
    int nx = 2, ny = 2;
    int nnode = 4, ngaus = 2;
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
        const int m = nnode == 9 ? 2 : 1; // node intervals per element side
        const int npoin = (m * nx + 1) * (m * ny + 1);
        const int nelem = nx * ny;
        o << "GRID OF " << nnode << "-NODE ELEMENTS\n";
        o << npoin << ' ' << nelem << " 1 " << nnode << ' ' << ngaus << " 0 0 0 0 0 "
          << loads.size() << ' ' << springs.size() << " 0 0 " << piles.size() << ' ' << kcoupl
          << '\n';
        o << "1.0 0.0 1.0 0.01 " << maxiter << " 1.0e-4\n";
        auto node = [&](int i, int j) { return j * (m * nx + 1) + i + 1; };
        // Corners counter-clockwise, then the mid-sides from the side of corners 1 and 2, then
        // the centre.
        constexpr int kDi[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
        constexpr int kDj[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int e = j * nx + i + 1;
                o << e << ' ' << e << " 1";
                for (int k = 0; k < nnode; ++k)
                    o << ' ' << node(m * i + kDi[k] * m / 2, m * j + kDj[k] * m / 2);
                o << '\n';
            }
        for (int j = 0; j <= m * ny; ++j)
            for (int i = 0; i <= m * nx; ++i)
                o << node(i, j) << ' ' << node(i, j) << ' ' << x0 + i * h / m << ' '
                  << y0 + j * h / m << '\n';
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

// The corrections of the iterations of the last step in the iteration log: the norms D of
// their translations and R of their rotations.
struct Corrections {
    std::vector<double> D, R;
};
Corrections corrections_of_last_step(const std::string& log) {
    Corrections c;
    for (const auto& l : test::lines_of(log)) {
        if (l.rfind("STEP ", 0) == 0) c = {};
        const auto d = l.find(" D = ");
        if (l.rfind("ITER =", 0) == 0 && d != std::string::npos)
            c.D.push_back(std::stod(l.substr(d + 5, 11)));
        const auto r = l.find(" R = ");
        if (l.find(" ERR2 =") != std::string::npos && r != std::string::npos)
            c.R.push_back(std::stod(l.substr(r + 5, 11)));
    }
    return c;
}

// Where (x, y) lies in the regular grid: the element and the local coordinates in it.
struct GridPoint {
    int e;
    double s, t;
};
GridPoint locate(const GridDeck& g, double x, double y) {
    const int i = std::min(g.nx - 1, static_cast<int>(std::floor((x - g.x0) / g.h)));
    const int j = std::min(g.ny - 1, static_cast<int>(std::floor((y - g.y0) / g.h)));
    return {j * g.nx + i + 1, 2.0 * (x - g.x0 - (i + 0.5) * g.h) / g.h,
            2.0 * (y - g.y0 - (j + 0.5) * g.h) / g.h};
}

// The grid's slab solved directly: its element matrices at rest summed into one dense system,
// the loads at their points and each linear pile's turned stiffness K2 spread over the nodes of
// its element. Consistent: N^T K2 N, the pile acting on the displacement interpolated at it.
// Lumped: N_a K2 on the diagonal block of each node, a spring on the node's own displacement.
std::vector<std::array<double, 6>>
dense_grid_solution(const GridDeck& g, const Mat6& K2, bool consistent) {
    reset_slab_blocks();
    open_memory(kChSlabStress);
    open_memory(kChSlabReport);
    auto& C = SLABCTL;
    C.NPOIN = (g.nx + 1) * (g.ny + 1);
    C.NELEM = g.nx * g.ny;
    C.NNODE = 4;
    C.NGAUS = 2;
    C.NMATS = 1;
    set_slab_sizes();
    allocate_slab_arrays();
    GAUSPT();
    auto& W = SLABWK;
    W.PRMAT(1, 1) = g.young;
    W.PRMAT(2, 1) = g.poisson;
    W.PRMAT(3, 1) = g.thick;
    auto node = [&](int i, int j) { return j * (g.nx + 1) + i + 1; };
    for (int j = 0; j <= g.ny; ++j)
        for (int i = 0; i <= g.nx; ++i) {
            const int n = node(i, j);
            W.XYNOD(1, n) = g.x0 + i * g.h;
            W.XYNOD(2, n) = g.y0 + j * g.h;
            W.LABELN(n) = n;
        }
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const int e = j * g.nx + i + 1;
            W.NODEL(1, e) = node(i, j);
            W.NODEL(2, e) = node(i + 1, j);
            W.NODEL(3, e) = node(i + 1, j + 1);
            W.NODEL(4, e) = node(i, j + 1);
            W.MATEL(e) = 1;
            W.LABELE(e) = e;
        }
    int status = 0;
    SLABSTF(W.XYNOD, W.PRMAT, W.ASDIS, W.TSDIS, W.ELRHS, W.VALNST, W.VALDST, W.VALCST, W.XYCTS,
            W.ELSTIF, W.VALEST, W.XYCST, W.LOCNST, W.LOCDST, W.LOCCST, W.LOCCTS, W.LOCEST, W.NODEL,
            W.MATEL, status);
    EXPECT_EQ(status, 0);
    auto sys = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);

    auto weights = [&](double x, double y, int nodes[4], double w[4]) {
        const GridPoint at = locate(g, x, y);
        SHAPEQ(at.s, at.t, 4);
        for (int a = 1; a <= 4; ++a) {
            nodes[a - 1] = W.NODEL(a, at.e);
            w[a - 1] = SLABEL.SHPFN(a);
        }
    };
    for (const auto& l : g.loads) {
        int n[4];
        double w[4];
        weights(l[0], l[1], n, w);
        for (int a = 0; a < 4; ++a)
            for (int d = 1; d <= 6; ++d)
                sys.F[static_cast<std::size_t>(test::global_dof(n[a], d) - 1)] +=
                    w[a] * l[static_cast<std::size_t>(d + 1)];
    }
    for (const auto& pile : g.piles) {
        int n[4];
        double w[4];
        weights(pile[0], pile[1], n, w);
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                if (!consistent && b != a) continue;
                const double wab = consistent ? w[a] * w[b] : w[a];
                for (int i = 1; i <= 6; ++i)
                    for (int j = 1; j <= 6; ++j)
                        sys.k(test::global_dof(n[a], i), test::global_dof(n[b], j)) +=
                            wab * K2(i, j);
            }
    }
    const std::vector<char> fixed(static_cast<std::size_t>(sys.n), 0);
    const std::vector<double> value(static_cast<std::size_t>(sys.n), 0.0);
    std::vector<double> u, reaction;
    EXPECT_TRUE(test::solve_dense(sys, fixed, value, u, reaction));
    std::vector<std::array<double, 6>> out(static_cast<std::size_t>(C.NPOIN));
    for (int n = 1; n <= C.NPOIN; ++n)
        for (int d = 1; d <= 6; ++d)
            out[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] =
                u.empty() ? 0.0 : u[static_cast<std::size_t>(test::global_dof(n, d) - 1)];
    close_channel(kChSlabStress);
    close_channel(kChSlabReport);
    reset_slab_blocks();
    return out;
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

// The head stiffness of the linear piles: diagonal, in the pile-head axes.
constexpr std::array<double, 6> kLinearPile = {1.0e5, 3.0e4, 5.0e4, 1.0e3, 1.0e5, 1.5e5};

// A diagonal pile-head stiffness k turned into the slab's axes.
Mat6 turned_diagonal(const std::array<double, 6>& k) {
    Mat6 K, K2;
    K.fill(0.0);
    for (int i = 1; i <= 6; ++i)
        K(i, i) = k[static_cast<std::size_t>(i - 1)];
    pile_stiffness_to_slab(K, K2);
    return K2;
}

// Linear piles at mesh nodes act as the spring records of their turned stiffness: the same
// displacements, and Newton converges at the second iteration.
TEST_F(SlabCoupling, LinearPilesAtNodesAreTheSpringRecordsOfTheirTurnedStiffness) {
    const auto& k = kLinearPile;
    const Mat6 K2 = turned_diagonal(k);
    GridDeck g;
    g.loads.push_back({2.0, 2.0, 300.0, -200.0, -1000.0, 400.0, -500.0, 250.0});
    const std::vector<std::array<double, 2>> at = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};

    GridDeck springs = g;
    springs.kcoupl = 0; // springs only: no pile acts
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

// Linear piles inside elements act on the slab displacement interpolated at them: the coupled
// slab is the slab whose piles add N^T K2 N, not the one with spring records on each node's own
// displacement. The tangent puts the pile stiffness on the nodes' diagonal blocks only, so Newton
// converges linearly, not at the second iteration. With r the ratio of successive corrections,
// stopping at |du| <= TOL |u| leaves an error of at most r / (1 - r) TOL |u|; for r <= 1/2 (checked
// from the log) and |u| at most sqrt(3 NPOIN) times the largest value, every displacement is
// within sqrt(3 NPOIN) TOL of that largest value.
TEST_F(SlabCoupling, LinearPilesInsideElementsActOnTheInterpolatedDisplacement) {
    const auto& k = kLinearPile;
    const Mat6 K2 = turned_diagonal(k);
    GridDeck g;
    g.maxiter = 60;
    g.loads.push_back({2.0, 2.0, 300.0, -200.0, -1000.0, 400.0, -500.0, 250.0});
    g.loads.push_back({4.0, 0.0, 0.0, 0.0, -400.0, 0.0, 0.0, 0.0});
    // One pile in each element, none at a node nor on an axis of its element.
    g.piles = {{0.6, 0.5}, {3.3, 0.7}, {0.8, 3.4}, {3.5, 3.2}};

    const auto want = dense_grid_solution(g, K2, true);
    const auto lumped = dense_grid_solution(g, K2, false);
    linear_piles(k);
    ASSERT_EQ(run_text(g.text()), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);
    // One step to the full load, no halving; more than the two iterations of an exact tangent.
    EXPECT_EQ(step_blocks().size(), 1u);
    const int iterations = iterations_of_last_step(iteration_log());
    EXPECT_GT(iterations, 2);
    const auto c = corrections_of_last_step(iteration_log());
    ASSERT_GE(c.D.size(), 3u);
    ASSERT_EQ(c.R.size(), c.D.size());
    const std::size_t last = c.D.size() - 1;
    EXPECT_LE(c.D[last] / c.D[last - 1], 0.5) << "translations contract too slowly";
    EXPECT_LE(c.R[last] / c.R[last - 1], 0.5) << "rotations contract too slowly";

    const auto got = last_displacements();
    ASSERT_EQ(got.size(), want.size());
    // Translations and rotations each on the scale of their largest value.
    double scale[2] = {0.0, 0.0};
    for (const auto& n : want)
        for (std::size_t j = 0; j < 6; ++j)
            scale[j / 3] = std::max(scale[j / 3], std::fabs(n[j]));
    ASSERT_GT(scale[0], 0.0);
    ASSERT_GT(scale[1], 0.0);
    const double tol = std::sqrt(3.0 * static_cast<double>(want.size())) * 1.0e-4;
    double apart = 0.0; // the largest gap between the consistent and the lumped piles
    for (std::size_t n = 0; n < want.size(); ++n)
        for (std::size_t j = 0; j < 6; ++j) {
            EXPECT_NEAR(got[n][j], want[n][j], tol * scale[j / 3])
                << "node " << n + 1 << " dof " << j + 1 << " (iterations " << iterations << ")";
            apart = std::max(apart, std::fabs(lumped[n][j] - want[n][j]) / scale[j / 3]);
        }
    // The comparison tells the two couplings apart.
    EXPECT_GT(apart, 20.0 * tol);
}

// Nine-node elements on the 2 x 2 rule leave spurious plate modes that four corner piles do not
// hold: the equations are singular, their pivots rounding noise. The analysis fails at the first
// solution naming the node and degree of freedom, where it used to diverge, halve every step and
// end without a converged step yet with status 0. The same slab on the 3 x 3 rule is sound.
TEST_F(SlabCoupling, NineNodeElementsOnTheReducedRuleOnCornerPilesAreSingular) {
    GridDeck g;
    g.nnode = 9;
    g.loads.push_back({2.0, 2.0, 0.0, 0.0, -1000.0, 0.0, 0.0, 0.0});
    g.piles = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    linear_piles(kLinearPile);
    for (const int ngaus : {3, 2}) {
        SCOPED_TRACE("NGAUS " + std::to_string(ngaus));
        g.ngaus = ngaus;
        const std::size_t before = runtime_log().size();
        const int status = run_text(g.text());
        if (ngaus == 3) {
            ASSERT_EQ(status, 0) << runtime_log();
            EXPECT_EQ(outcome, SlabOutcome::Completed);
            continue;
        }
        EXPECT_EQ(status, kStatusSlabFailed);
        EXPECT_EQ(outcome, SlabOutcome::Failed);
        const std::string rep = report();
        EXPECT_NE(rep.find("NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO."),
                  std::string::npos)
            << rep;
        const std::string log = runtime_log().substr(before);
        EXPECT_NE(log.find("THE SLAB EQUATIONS ARE SINGULAR AT NODE "), std::string::npos) << log;
        EXPECT_NE(log.find(", DEGREE OF FREEDOM "), std::string::npos) << log;
        EXPECT_EQ(rep.find("   STEP ="), std::string::npos);          // no step reported
        EXPECT_EQ(log.find("ITER =    2"), std::string::npos) << log; // the first solution
    }
}

// Piles whose head forces do not settle below a floor (here a force that changes its sign at
// every iteration, as iterations that cycle on the kinks of a pile's curves do): the whole load
// in one step converges, its corrections small against its increment; a step of a thousandth of
// it cannot, for each error is measured against the step's own increment, and halving it asks
// finer corrections still. The warning says so, with the step's last errors.
TEST_F(SlabCoupling, StepsWhoseCorrectionsCannotShrinkAreToldAgainstTheirOwnIncrement) {
    GridDeck g;
    g.loads.push_back({2.0, 2.0, 0.0, 0.0, -1000.0, 0.0, 0.0, 0.0});
    g.piles = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    linear_piles(kLinearPile);
    int calls = 0;
    slab_hooks().pile_forces = [&calls](int, Vec6& f, const Vec6& p, int&) {
        for (int i = 1; i <= 6; ++i)
            f(i) = -kLinearPile[static_cast<std::size_t>(i - 1)] * p(i);
        f(1) += (calls++ / 4) % 2 == 0 ? 1.0e-3 : -1.0e-3; // flips with each iteration
    };
    std::string whole = g.text();
    ASSERT_EQ(run_text(whole), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);

    const std::string one = "1.0 0.0 1.0 0.01 10 1.0e-4";
    std::string fine = whole;
    ASSERT_NE(fine.find(one), std::string::npos);
    fine.replace(fine.find(one), one.size(), "0.001 0.0 1.0 0.0001 10 1.0e-4");
    const std::size_t before = runtime_log().size();
    EXPECT_EQ(run_text(fine), kStatusSlabFailed);
    const auto warning = test::last_warning(runtime_log().substr(before));
    ASSERT_EQ(warning.size(), 5u) << runtime_log();
    EXPECT_EQ(warning[0], "NO LOAD STEP OF THE SLAB ANALYSIS CONVERGED");
    EXPECT_TRUE(warning[2].starts_with("SLAB STEP 1 AT TCUR = ")) << warning[2];
    EXPECT_TRUE(warning[2].ends_with(" DID NOT CONVERGE IN 11 ITERATIONS")) << warning[2];
    EXPECT_TRUE(warning[3].starts_with("ITS LAST ERRORS: ERR1 = ")) << warning[3];
    EXPECT_TRUE(warning[3].ends_with("THE TOLERANCE IS 0.1000E-03")) << warning[3];
    EXPECT_EQ(warning[4], "EACH ERROR IS THE LAST CORRECTION OVER THE STEP'S OWN INCREMENT: A "
                          "SMALLER STEP ASKS A FINER CORRECTION");
}

// Equations that the coupled piles held at earlier iterations and leave singular once their
// tangent lets go are said to be so, not to be held by nothing; a slab that nothing holds from
// its first solution still is.
TEST_F(SlabCoupling, EquationsTheCoupledPilesStopHoldingAreNotSaidToBeHeldByNothing) {
    GridDeck g;
    g.loads.push_back({2.0, 2.0, 0.0, 0.0, -1000.0, 0.0, 0.0, 0.0});
    g.piles = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    for (const int held : {1, 0}) {
        SCOPED_TRACE(held ? "held at the first iteration" : "never held");
        linear_piles(kLinearPile);
        int calls = 0;
        // The tangent of the piles from their evaluations in the first `held` iterations, then
        // none.
        slab_hooks().pile_stiffness = [&calls, held](int, Mat6& K, const Vec6&, int&) {
            K.fill(0.0);
            if (calls++ / 4 < held)
                for (int i = 1; i <= 6; ++i)
                    K(i, i) = -kLinearPile[static_cast<std::size_t>(i - 1)];
        };
        const std::size_t before = runtime_log().size();
        EXPECT_EQ(run_text(g.text()), kStatusSlabFailed);
        const auto warning = test::last_warning(runtime_log().substr(before));
        ASSERT_GE(warning.size(), 3u) << runtime_log();
        EXPECT_TRUE(warning[0].starts_with("THE SLAB EQUATIONS ARE SINGULAR AT NODE "))
            << warning[0];
        if (held)
            EXPECT_EQ(warning[2],
                      "SLAB STEP 1, ITERATION 2 OF THE SLAB ANALYSIS: THE EQUATIONS WERE "
                      "SOLVED 1 TIME BEFORE, AND ONLY THE TANGENT STIFFNESS OF THE "
                      "COUPLED PILES HAS CHANGED SINCE: AT THIS STATE IT LEAVES A MODE "
                      "OF THE SLAB WITHOUT STIFFNESS");
        else
            EXPECT_EQ(
                warning[2],
                "NO RESTRAINT, SPRING, PILE OR STIFFNESS OF THE SLAB HOLDS A MODE THAT MOVES IT");
    }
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
