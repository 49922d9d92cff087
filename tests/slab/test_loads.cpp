// Loads and springs of the slab: where each kind lands in the element vectors and matrices, the
// load factor, and the vector routines of the load stepping.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/dense_solver.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabLoads : public test::SlabFixture {
  protected:
    // Sum of ELRHS over the element's nodes for one dof.
    static double dof_sum(int e, int d) {
        double s = 0.0;
        for (int k = 1; k <= SLABCTL.NNODE; ++k)
            s += SLABWK.ELRHS(6 * (k - 1) + d, e);
        return s;
    }
    static void set_factor(double tini, double tend, double tcur) {
        SLABCTL.TINI = tini;
        SLABCTL.TEND = tend;
        SLABCTL.TCUR = tcur;
    }
};

const std::array<Point, 4> kDistorted = {{{0.1, -0.2}, {2.3, 0.1}, {1.9, 1.4}, {-0.3, 1.1}}};

TEST_F(SlabLoads, UniformPressureSumsToItsResultant) {
    struct Case {
        int nnode, ngaus;
    };
    const double area = test::quad_area(kDistorted);
    for (const Case c : {Case{4, 1}, Case{4, 2}, Case{8, 2}, Case{8, 3}, Case{9, 2}, Case{9, 3}}) {
        reset_slab_blocks();
        SLABCTL.NDLOD = 1;
        build_element(c.nnode, c.ngaus, kDistorted);
        SLABWK.LOCDLD(1) = 1;
        SLABWK.VALDLD(3, 1) = -12.5;
        SLABWK.VALDLD(6, 1) = 1e-31; // negligible
        set_factor(0.0, 2.0, 1.5);
        ASSERT_EQ(loads(), 0);
        // The 3-point weights are single precision: their sum is 2 to 3e-8.
        EXPECT_NEAR(dof_sum(1, 3), -12.5 * 0.75 * area, 1e-7 * 12.5 * area)
            << c.nnode << "/" << c.ngaus;
        for (const int d : {1, 2, 4, 5, 6})
            for (int k = 1; k <= c.nnode; ++k)
                EXPECT_EQ(SLABWK.ELRHS(6 * (k - 1) + d, 1), 0.0);
    }
    // A unit load on the 2 x 1 rectangle at half the pseudo-time: a quarter to each node.
    reset_slab_blocks();
    SLABCTL.NDLOD = 1;
    build_element(4, 2, {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}});
    SLABWK.LOCDLD(1) = 1;
    SLABWK.VALDLD(3, 1) = 1.0;
    set_factor(0.0, 1.0, 0.5);
    ASSERT_EQ(loads(), 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(SLABWK.ELRHS(6 * k - 3, 1), 0.25, 1e-15);
}

// Edge loads along side m from its start node m to its end node, intensities per unit length at
// the start, end and mid-side node; at their full value whatever the load factor.
TEST_F(SlabLoads, EdgeLoadsPerNode) {
    struct Case {
        int nnode, ngaus, side, dof;
        double q1, q2, q3;
        std::array<double, 3> expect; // start, end, mid-side, per unit length
    };
    // clang-format off
    const Case cases[] = {
        {4, 2, 2, 3, 5.0, 5.0, 0.0, {2.5, 2.5, 0.0}},
        {4, 1, 4, 1, 5.0, 5.0, 0.0, {2.5, 2.5, 0.0}},
        {4, 2, 1, 2, 3.0, 6.0, 0.0, {(2 * 3.0 + 6.0) / 6, (3.0 + 2 * 6.0) / 6, 0.0}},
        {8, 2, 3, 3, 6.0, 6.0, 6.0, {1.0, 1.0, 4.0}},
        {8, 3, 2, 5, 6.0, 6.0, 6.0, {1.0, 1.0, 4.0}},
        {8, 1, 4, 3, 6.0, 6.0, 6.0, {0.0, 0.0, 6.0}},
        {9, 3, 1, 6, 6.0, 6.0, 6.0, {1.0, 1.0, 4.0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        reset_slab_blocks();
        SLABCTL.NELOD = 1;
        build_element(c.nnode, c.ngaus, kDistorted);
        auto& W = SLABWK;
        W.LOCELD(1, 1) = 1;
        W.LOCELD(2, 1) = c.side;
        W.LOCELD(3, 1) = c.dof;
        W.VALELD(1, 1) = c.q1;
        W.VALELD(2, 1) = c.q2;
        W.VALELD(3, 1) = c.q3;
        set_factor(0.0, 1.0, 0.0); // load factor 0
        ASSERT_EQ(loads(), 0);
        const int ns = c.side;
        const int ne = c.side % 4 + 1;
        const auto& a = kDistorted[static_cast<std::size_t>(ns - 1)];
        const auto& b = kDistorted[static_cast<std::size_t>(ne - 1)];
        const double len = std::hypot(b.first - a.first, b.second - a.second);
        std::vector<double> expect(static_cast<std::size_t>(6 * c.nnode), 0.0);
        expect[static_cast<std::size_t>(6 * (ns - 1) + c.dof - 1)] = c.expect[0] * len;
        expect[static_cast<std::size_t>(6 * (ne - 1) + c.dof - 1)] = c.expect[1] * len;
        if (c.nnode > 4)
            expect[static_cast<std::size_t>(6 * (ns + 3) + c.dof - 1)] = c.expect[2] * len;
        for (int r = 1; r <= 6 * c.nnode; ++r)
            EXPECT_NEAR(W.ELRHS(r, 1), expect[static_cast<std::size_t>(r - 1)], 1e-6)
                << c.nnode << " nodes, " << c.ngaus << " points, side " << c.side << ", row " << r;
    }
}

// A load at s = t = -1 goes whole to local node 1; one outside every element goes nowhere.
TEST_F(SlabLoads, ConcentratedLoadAtACorner) {
    for (const int n : {4, 8, 9}) {
        reset_slab_blocks();
        SLABCTL.NCLOD = 2;
        build_element(n, 2, kDistorted);
        auto& W = SLABWK;
        W.LOCCLD(1) = 1;
        W.XYCLD(1, 1) = -1.0;
        W.XYCLD(2, 1) = -1.0;
        W.LOCCLD(2) = 0;
        for (int d = 1; d <= 6; ++d) {
            W.VALCLD(d, 1) = 10.0 * d;
            W.VALCLD(d, 2) = 1e6;
        }
        set_factor(1.0, 1.0, 7.0); // TEND = TINI: factor 1
        ASSERT_EQ(loads(), 0);
        for (int r = 1; r <= 6 * n; ++r)
            EXPECT_EQ(W.ELRHS(r, 1), r <= 6 ? 10.0 * r : 0.0) << n << " nodes, row " << r;
    }
}

// A nodal load goes to the first element holding its node and reaches the node once; one at a
// node no element uses goes nowhere.
TEST_F(SlabLoads, NodalLoadEntersOnce) {
    SLABCTL.NNLOD = 2;
    build_mesh(4, 2, 2, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
    auto& W = SLABWK;
    // Node 2 lies in elements 1 (local 2) and 2 (local 1).
    W.LOCNLD(1) = 2;
    W.VALNLD(3, 1) = -8.0;
    W.VALNLD(4, 1) = 3.0;
    W.LOCNLD(2) = 99;
    W.VALNLD(3, 2) = 1.0;
    set_factor(0.0, 4.0, 1.0);
    ASSERT_EQ(loads(), 0);
    EXPECT_EQ(W.ELRHS(9, 1), -2.0);
    EXPECT_EQ(W.ELRHS(10, 1), 0.75);
    EXPECT_EQ(W.ELRHS(3, 2), 0.0);
    ASMVEC(W.ELRHS, W.REACT, W.NODEL);
    double tn = 0.0, rn = 0.0;
    NORM6(W.REACT, tn, rn, W.REACT.size());
    EXPECT_DOUBLE_EQ(tn, 2.0);
    EXPECT_DOUBLE_EQ(rn, 0.75);
    EXPECT_EQ(W.REACT(3, 2), -2.0);
}

// One nodal spring at the centre of a 2 x 2 patch: in the matrix of the first element only, once
// per call, again in the next call; two records at one node add up; the records' nodes are as
// they were after the call.
TEST_F(SlabLoads, NodalSpringEntersOnce) {
    SLABCTL.NNSTI = 2;
    build_mesh(4, 2, 2, 2, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
    auto& W = SLABWK;
    const int centre = 5;
    ASSERT_EQ(W.NODEL(3, 1), centre);
    W.LOCNST(1) = 0; // no spring yet: no node 0
    W.LOCNST(2) = 0;
    ASSERT_EQ(stiffness(), 0);
    const auto plain = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);

    W.LOCNST(1) = centre;
    W.LOCNST(2) = centre;
    for (int d = 1; d <= 6; ++d) {
        W.VALNST(d, 1) = 100.0 * d;
        W.VALNST(d, 2) = 1.0;
    }
    W.ASDIS(3, centre) = 0.01;
    for (int call = 1; call <= 2; ++call) {
        W.ELRHS.fill(0.0);
        ASSERT_EQ(stiffness(), 0);
        EXPECT_EQ(W.LOCNST(1), centre);
        EXPECT_EQ(W.LOCNST(2), centre);
        const auto sprung = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);
        for (int d = 1; d <= 6; ++d) {
            const int g = test::global_dof(centre, d);
            EXPECT_NEAR(sprung.k(g, g) - plain.k(g, g), 100.0 * d + 1.0, 1e-6) << call << " " << d;
        }
        // Only element 1 carries it.
        EXPECT_NEAR(W.ELSTIF(13, 13, 1) - W.ELSTIF(13, 13, 2), 101.0, 1e-6);
        // The force at the node is -(K + k) u: the spring's own force entered once.
        const int g = test::global_dof(centre, 3);
        EXPECT_NEAR(sprung.F[static_cast<std::size_t>(g - 1)], -sprung.k(g, g) * 0.01, 1e-9);
    }
}

// Springs at points, over elements and along sides are lumped on the diagonal with the weights
// the loads of the same kind get.
TEST_F(SlabLoads, SpringsTakeTheWeightsOfTheLoads) {
    for (const int n : {4, 8, 9}) {
        reset_slab_blocks();
        SLABCTL.NCSTI = 1;
        SLABCTL.NDSTI = 1;
        SLABCTL.NESTI = 1;
        SLABCTL.NCLOD = 1;
        SLABCTL.NDLOD = 1;
        SLABCTL.NELOD = 1;
        build_element(n, 3, kDistorted);
        auto& W = SLABWK;
        W.PRMAT(1, 1) = 0.0; // no shell stiffness: the matrix holds the springs alone

        // Each spring kind alone, then the load of that kind, compared dof by dof.
        for (int kind = 0; kind < 3; ++kind) {
            W.LOCCST(1) = kind == 0 ? 1 : 0;
            W.LOCDST(1) = kind == 1 ? 1 : 0;
            W.LOCEST(1, 1) = kind == 2 ? 1 : 0;
            W.LOCCLD(1) = W.LOCCST(1);
            W.LOCDLD(1) = W.LOCDST(1);
            W.LOCELD(1, 1) = W.LOCEST(1, 1);
            W.XYCST(1, 1) = W.XYCLD(1, 1) = 0.3;
            W.XYCST(2, 1) = W.XYCLD(2, 1) = -0.45;
            for (int d = 1; d <= 6; ++d) {
                W.VALCST(d, 1) = W.VALCLD(d, 1) = 2.0 * d;
                W.VALDST(d, 1) = W.VALDLD(d, 1) = 3.0 + d;
            }
            W.LOCEST(2, 1) = W.LOCELD(2, 1) = 3;
            W.LOCEST(3, 1) = W.LOCELD(3, 1) = 2;
            W.VALEST(1, 1) = W.VALELD(1, 1) = 1.0;
            W.VALEST(2, 1) = W.VALELD(2, 1) = 2.0;
            W.VALEST(3, 1) = W.VALELD(3, 1) = n > 4 ? 4.0 : 0.0;
            W.ELRHS.fill(0.0);
            ASSERT_EQ(stiffness(), 0);
            std::vector<double> dk;
            for (int r = 1; r <= SLABCTL.NEVAB; ++r) {
                dk.push_back(W.ELSTIF(r, r, 1));
                for (int c = 1; c <= SLABCTL.NEVAB; ++c)
                    if (c != r) {
                        EXPECT_EQ(W.ELSTIF(r, c, 1), 0.0);
                    }
            }
            W.ELRHS.fill(0.0);
            set_factor(0.0, 1.0, 1.0);
            ASSERT_EQ(loads(), 0);
            for (int r = 1; r <= SLABCTL.NEVAB; ++r)
                EXPECT_NEAR(dk[static_cast<std::size_t>(r - 1)], W.ELRHS(r, 1), 1e-13)
                    << n << " nodes, kind " << kind << ", row " << r;
        }
    }
}

// A spring of stiffness k per unit area over the whole element adds k A over the nodes.
TEST_F(SlabLoads, DistributedSpringSumsToItsArea) {
    SLABCTL.NDSTI = 1;
    build_element(9, 3, kDistorted);
    auto& W = SLABWK;
    W.PRMAT(1, 1) = 0.0; // the matrix holds the spring alone
    W.LOCDST(1) = 1;
    W.VALDST(3, 1) = 50.0;
    W.ASDIS(3, W.NODEL(9, 1)) = 0.02;
    ASSERT_EQ(stiffness(), 0);
    double sum = 0.0;
    for (int k = 1; k <= 9; ++k)
        sum += W.ELSTIF(6 * k - 3, 6 * k - 3, 1);
    EXPECT_NEAR(sum, 50.0 * test::quad_area(kDistorted), 1e-7 * 50.0 * test::quad_area(kDistorted));
    EXPECT_DOUBLE_EQ(W.ELRHS(51, 1), -W.ELSTIF(51, 51, 1) * 0.02);
    EXPECT_EQ(W.ELSTIF(6, 6, 1), 0.0);
}

TEST_F(SlabLoads, VectorRoutines) {
    SLABCTL.NPOIN = 3;
    set_slab_sizes();
    RArr2 a, b;
    a.allocate(6, 3);
    b.allocate(6, 3);
    for (int i = 1; i <= 18; ++i)
        b.data()[i - 1] = i;
    VCOPY(a, b, 18);
    VADD(a, b, 13);
    EXPECT_EQ(a(1, 3), 26.0);
    EXPECT_EQ(a(2, 3), 14.0);
    VADD(a, b, 0);
    // 13 values: the 13th belongs to no whole node.
    double tn = 0.0, rn = 0.0;
    NORM6(b, tn, rn, 13);
    EXPECT_DOUBLE_EQ(tn, std::sqrt(1.0 + 4 + 9 + 49 + 64 + 81));
    EXPECT_DOUBLE_EQ(rn, std::sqrt(16.0 + 25 + 36 + 100 + 121 + 144));
    NORM6(b, tn, rn, 5);
    EXPECT_EQ(tn, 0.0);
    EXPECT_EQ(rn, 0.0);

    // Assembly adds to what the vector holds.
    reset_slab_blocks();
    build_mesh(8, 2, 2, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
    auto& W = SLABWK;
    for (int e = 1; e <= 2; ++e)
        for (int r = 1; r <= 48; ++r)
            W.ELRHS(r, e) = 1.0;
    ASMVEC(W.ELRHS, W.REACT, W.NODEL);
    ASMVEC(W.ELRHS, W.REACT, W.NODEL);
    // Node 2 (the middle of the lower side of element 1) is in one element; the shared corner
    // of the lower side, node 3, in two.
    EXPECT_EQ(W.REACT(1, 2), 2.0);
    EXPECT_EQ(W.REACT(6, 3), 4.0);
}

// A coupled pile at the centre of a 4-node element: a quarter of its turned head force goes to
// each corner; with KCOUPL 0 the pile does not act.
TEST_F(SlabLoads, ACoupledPileAtTheCentreSpreadsAQuarterToEachCorner) {
    SLABCTL.NCTSTI = 1;
    SLABCTL.KCOUPL = 0;
    build_element(4, 2, kDistorted);
    SLABWK.LOCCTS(1) = 1;
    SLABWK.XYCTS(1, 1) = 0.0;
    SLABWK.XYCTS(2, 1) = 0.0;
    slab_hooks().pile_stiffness = [](int, FArray2<double, 6, 6>& K, const FArray1<double, 6>&,
                                     int&) { K.fill(0.0); };
    slab_hooks().pile_forces = [](int, FArray1<double, 6>& f, const FArray1<double, 6>&, int&) {
        for (int i = 1; i <= 6; ++i)
            f(i) = i;
    };
    SLABWK.ELRHS.fill(0.0);
    ASSERT_EQ(stiffness(), 0);
    const RArr2 without = SLABWK.ELRHS;
    SLABCTL.KCOUPL = 1;
    SLABWK.ELRHS.fill(0.0);
    ASSERT_EQ(stiffness(), 0);
    const double fs[6] = {3, 2, -1, -5, 6, -4};
    for (int a = 1; a <= 4; ++a)
        for (int d = 1; d <= 6; ++d)
            EXPECT_NEAR(SLABWK.ELRHS(6 * (a - 1) + d, 1) - without(6 * (a - 1) + d, 1),
                        0.25 * fs[d - 1], 1e-12)
                << a << " " << d;
    reset_slab_hooks();
}

} // namespace
} // namespace pc
