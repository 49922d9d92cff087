// The frontal solver against the dense reference: real slab element matrices and random
// symmetric positive definite ones on meshes of 4, 8 and 9-node elements, element orders that
// make the front wide, prescribed values with their reactions, the equation records in memory and
// on the scratch channel, zero and negative pivots and those rounding left of zero, and
// prescribed values held over Newton iterations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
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

struct Restraint {
    int node;
    int codes[6];
    double values[6];
};

class SlabFrontal : public test::SlabFixture {
  protected:
    void SetUp() override {
        SlabFixture::SetUp();
        reset_slab_hooks();
        open_memory(kChSlabEqns);
        open_memory(kChSlabRhs);
    }
    void TearDown() override {
        SlabFixture::TearDown();
        reset_slab_hooks();
    }

    // A grid of corners with a gentle distortion.
    static test::CornerFn skewed(double lx, double ly, int nx, int ny) {
        return [=](int i, int j) {
            return Point{lx * i / nx + 0.07 * lx / nx * std::sin(1.3 * i + 0.7 * j),
                         ly * j / ny + 0.05 * ly / ny * std::cos(0.9 * i - 1.1 * j)};
        };
    }

    void set_restraints(const std::vector<Restraint>& rs) {
        auto& C = SLABCTL;
        auto& W = SLABWK;
        C.NVFIX = static_cast<int>(rs.size());
        W.NODFIX.allocate(C.NVFIX);
        W.KODFIX.allocate(6, C.NVFIX);
        W.VALFIX.allocate(6, C.NVFIX);
        for (int r = 1; r <= C.NVFIX; ++r) {
            const auto& x = rs[static_cast<std::size_t>(r - 1)];
            W.NODFIX(r) = x.node;
            for (int d = 1; d <= 6; ++d) {
                W.KODFIX(d, r) = x.codes[d - 1];
                W.VALFIX(d, r) = x.values[d - 1];
            }
        }
    }

    // Every node of the edge x = 0 clamped, with prescribed values at the first of them.
    void clamp_left_edge(bool with_values) {
        std::vector<Restraint> rs;
        const auto& W = SLABWK;
        for (int n = 1; n <= SLABCTL.NPOIN; ++n)
            if (W.XYNOD(1, n) < 0.1) {
                Restraint r{n, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}};
                if (with_values && rs.empty())
                    for (int d = 0; d < 6; ++d)
                        r.values[d] = 1e-3 * (d + 1) * (d % 2 ? -1.0 : 1.0);
                rs.push_back(r);
            }
        set_restraints(rs);
    }

    void random_rhs(unsigned seed) {
        std::mt19937 g(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        auto& W = SLABWK;
        for (int e = 1; e <= SLABCTL.NELEM; ++e)
            for (int k = 1; k <= SLABCTL.NEVAB; ++k)
                W.ELRHS(k, e) = 100.0 * u(g);
    }

    // A random symmetric positive definite matrix for every element.
    void random_spd(unsigned seed, double sign = 1.0) {
        std::mt19937 g(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        auto& W = SLABWK;
        const int n = SLABCTL.NEVAB;
        std::vector<double> a(static_cast<std::size_t>(n * n));
        for (int e = 1; e <= SLABCTL.NELEM; ++e) {
            for (auto& x : a)
                x = u(g);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double s = i == j ? n : 0.0;
                    for (int k = 0; k < n; ++k)
                        s += a[static_cast<std::size_t>(i + k * n)] *
                             a[static_cast<std::size_t>(j + k * n)];
                    W.ELSTIF(i + 1, j + 1, e) = sign * s;
                }
        }
    }

    // The elements taken in the given order (1-based old numbers).
    void reorder_elements(const std::vector<int>& order) {
        auto& C = SLABCTL;
        auto& W = SLABWK;
        const IArr2 nodel = W.NODEL;
        const RArr2 rhs = W.ELRHS;
        const RArr3 stif = W.ELSTIF;
        for (int e = 1; e <= C.NELEM; ++e) {
            const int o = order[static_cast<std::size_t>(e - 1)];
            for (int k = 1; k <= C.NNODE; ++k)
                W.NODEL(k, e) = nodel(k, o);
            for (int k = 1; k <= C.NEVAB; ++k) {
                W.ELRHS(k, e) = rhs(k, o);
                for (int l = 1; l <= C.NEVAB; ++l)
                    W.ELSTIF(l, k, e) = stif(l, k, o);
            }
        }
    }

    // A 2 x 2 mesh of nnode-node elements, unrestrained, with random symmetric positive
    // definite element matrices and right-hand sides, its front sized by the mesh check.
    void random_system(int nnode, unsigned matrix_seed, unsigned rhs_seed) {
        build_mesh(nnode, 2, 2, 2, skewed(1.0, 1.0, 2, 2));
        set_restraints({});
        random_spd(matrix_seed);
        random_rhs(rhs_seed);
        ASSERT_EQ(check_mesh(), 0);
    }

    int check_mesh() {
        auto& W = SLABWK;
        int status = 0;
        CHECK2(W.XYNOD, W.NODFIX, W.KODFIX, W.NODEL, W.MATEL, status);
        return status;
    }

    int solve() {
        auto& W = SLABWK;
        int status = 0;
        FRSOLV(W.VALFIX, W.DSDIS, W.ELRHS, W.NODFIX, W.REACT, W.ELSTIF, W.KODFIX, W.NODEL, W.ASDIS,
               W.TSDIS, status);
        return status;
    }

    // The frontal solution and reactions against the dense partitioned solve, relative to the
    // largest displacement and the largest reaction.
    // The mesh check sizes the front unless the test has set MFRON itself.
    void expect_dense(double tol = 1e-10, bool check = true) {
        auto& W = SLABWK;
        const auto sys = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);
        std::vector<char> fixed;
        std::vector<double> value, u, r;
        test::restraints_of(W.NODFIX, W.KODFIX, W.VALFIX, SLABCTL.NPOIN, fixed, value);
        ASSERT_TRUE(test::solve_dense(sys, fixed, value, u, r));
        const IArr2 before = W.NODEL;
        if (check) {
            ASSERT_EQ(check_mesh(), 0);
        }
        ASSERT_EQ(solve(), 0) << report();
        for (int k = 1; k <= W.NODEL.size(); ++k)
            ASSERT_EQ(W.NODEL.data()[k - 1], before.data()[k - 1]) << "NODEL entry " << k;
        double umax = 0.0, rmax = 0.0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            umax = std::max(umax, std::fabs(u[i]));
            if (fixed[i]) rmax = std::max(rmax, std::fabs(r[i]));
        }
        for (std::size_t i = 0; i < u.size(); ++i) {
            EXPECT_NEAR(W.DSDIS.data()[i], u[i], tol * umax) << "variable " << i + 1;
            if (fixed[i]) {
                EXPECT_NEAR(W.REACT.data()[i], r[i], tol * rmax) << "reaction " << i + 1;
            }
        }
        EXPECT_EQ(SLABWK.EQNS.kept.size() + records().size(),
                  static_cast<std::size_t>(6 * SLABCTL.NPOIN));
        EXPECT_EQ(report().find("PIVOT"), std::string::npos);
    }

    // The memory budget of the eliminated equations, in bytes.
    static void budget(std::size_t bytes) {
        slab_hooks().equation_budget = [bytes] { return bytes; };
    }

    struct EqRecord {
        std::vector<double> eq;
        double rhs;
        int slot;
        int var;
    };
    std::vector<EqRecord> records() const {
        const std::string b = memory_contents(kChSlabEqns);
        const std::size_t m = static_cast<std::size_t>(SLABCTL.MFRON);
        const std::size_t len = 8 * m + 16;
        std::vector<EqRecord> out;
        std::size_t at = 0;
        while (at + 8 + len <= b.size()) {
            std::uint32_t head = 0, tail = 0;
            std::memcpy(&head, b.data() + at, 4);
            std::memcpy(&tail, b.data() + at + 4 + len, 4);
            EXPECT_EQ(head, len);
            EXPECT_EQ(tail, len);
            EqRecord r;
            r.eq.resize(m);
            std::memcpy(r.eq.data(), b.data() + at + 4, 8 * m);
            std::memcpy(&r.rhs, b.data() + at + 4 + 8 * m, 8);
            std::int32_t s = 0, v = 0;
            std::memcpy(&s, b.data() + at + 12 + 8 * m, 4);
            std::memcpy(&v, b.data() + at + 16 + 8 * m, 4);
            r.slot = s;
            r.var = v;
            out.push_back(std::move(r));
            at += 8 + len;
        }
        EXPECT_EQ(at, b.size()) << "trailing bytes on channel 2";
        return out;
    }
};

// Real element matrices: a clamped plate of each element type, prescribed values at one node.
TEST_F(SlabFrontal, RealSlabMeshesMatchTheDenseSolve) {
    struct Case {
        int nnode, ngaus, nx, ny;
    };
    for (const Case c : {Case{4, 2, 4, 3}, Case{8, 3, 3, 2}, Case{9, 3, 3, 3}, Case{9, 2, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << c.nnode << "-node " << c.nx << " x " << c.ny);
        TearDown();
        SetUp();
        build_mesh(c.nnode, c.ngaus, c.nx, c.ny, skewed(4.0, 3.0, c.nx, c.ny));
        clamp_left_edge(true);
        ASSERT_EQ(stiffness(), 0);
        random_rhs(7u + c.nnode);
        expect_dense();
    }
}

// A membrane patch: only the in-plane degrees of freedom loaded, the plate held at one edge.
TEST_F(SlabFrontal, MembranePatchMatchesTheDenseSolve) {
    build_mesh(8, 3, 3, 3, skewed(3.0, 3.0, 3, 3));
    clamp_left_edge(false);
    ASSERT_EQ(stiffness(), 0);
    auto& W = SLABWK;
    for (int e = 1; e <= SLABCTL.NELEM; ++e)
        for (int k = 1; k <= SLABCTL.NNODE; ++k) {
            W.ELRHS(6 * (k - 1) + 1, e) = 10.0 * k;
            W.ELRHS(6 * (k - 1) + 2, e) = -3.0 * e;
        }
    expect_dense();
}

// Random symmetric positive definite element matrices, no restraints, in the grid order and in
// orders that keep many nodes in the front.
TEST_F(SlabFrontal, RandomMatricesInSeveralElementOrders) {
    struct Case {
        int nnode, nx, ny;
        bool wide;
    };
    for (const Case c : {Case{4, 3, 3, false}, Case{8, 2, 3, false}, Case{9, 3, 2, false},
                         Case{4, 5, 5, true}, Case{9, 3, 3, true}}) {
        SCOPED_TRACE(testing::Message() << c.nnode << "-node " << c.nx << " x " << c.ny
                                        << (c.wide ? " wide order" : ""));
        TearDown();
        SetUp();
        build_mesh(c.nnode, 2, c.nx, c.ny, skewed(1.0, 1.0, c.nx, c.ny));
        set_restraints({});
        random_spd(11u + c.nnode);
        random_rhs(5u);
        if (c.wide) {
            // Alternately the first and the last element left.
            std::vector<int> order;
            for (int a = 1, b = SLABCTL.NELEM; a <= b; ++a, --b) {
                order.push_back(a);
                if (b != a) order.push_back(b);
            }
            reorder_elements(order);
        }
        expect_dense(1e-10);
        if (c.wide) {
            EXPECT_GT(SLABCTL.MFRON, 61) << report(); // a front beyond 60
        }
    }
}

// Prescribed values with codes 1 and 2 and a repeated record: the later record holds.
TEST_F(SlabFrontal, PrescribedValuesReactionsAndRepeatedRecords) {
    build_mesh(4, 2, 3, 2, skewed(3.0, 2.0, 3, 2));
    ASSERT_EQ(stiffness(), 0);
    random_rhs(3u);
    // Node 1 is first fully free (an earlier record), then fully prescribed; node 4 prescribed
    // in UZ only, with code 2 on UX; node 9 clamped.
    set_restraints({{1, {0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9}},
                    {4, {2, 0, 1, 0, 0, 0}, {0.5, 0, -0.02, 0, 0, 0}},
                    {9, {1, 1, 1, 1, 1, 1}, {0, 0, 0.01, 0, 0, 0}},
                    {1, {1, 1, 1, 1, 1, 1}, {0.001, -0.002, 0.03, 0.004, -0.005, 0.006}}});
    SLABCTL.MFRON = 60; // the mesh check refuses a repeated record; the solver takes the later
    expect_dense(1e-10, false);
    const auto& W = SLABWK;
    EXPECT_DOUBLE_EQ(W.DSDIS(3, 1), 0.03);
    EXPECT_DOUBLE_EQ(W.DSDIS(3, 4), -0.02);
    EXPECT_DOUBLE_EQ(W.REACT(1, 4), 0.5 * W.DSDIS(1, 4));
    EXPECT_EQ(W.REACT(2, 4), 0.0); // code 0, value 0
    for (int n : {2, 3, 5})
        for (int d = 1; d <= 6; ++d)
            EXPECT_EQ(W.REACT(d, n), 0.0);
}

// The records of channel 2 (a budget of 0 sends every equation there): one per variable, each
// variable once, the pivot at its slot and zeros at the free slots; the back substitution read
// them from the last to the first.
TEST_F(SlabFrontal, ScratchChannelHoldsOneEquationPerVariable) {
    budget(0);
    random_system(9, 2u, 9u);
    ASSERT_EQ(solve(), 0);
    const auto recs = records();
    ASSERT_EQ(recs.size(), static_cast<std::size_t>(6 * SLABCTL.NPOIN));
    std::vector<int> seen(recs.size() + 1, 0);
    for (const auto& r : recs) {
        ASSERT_GE(r.var, 1);
        ASSERT_LE(r.var, static_cast<int>(recs.size()));
        ++seen[static_cast<std::size_t>(r.var)];
        ASSERT_GE(r.slot, 1);
        ASSERT_LE(r.slot, SLABCTL.MFRON);
        EXPECT_GT(r.eq[static_cast<std::size_t>(r.slot - 1)], 0.0);
    }
    for (std::size_t v = 1; v < seen.size(); ++v)
        EXPECT_EQ(seen[v], 1) << "variable " << v;
    // The last equation eliminated has nothing left to couple with.
    const auto& lastr = recs.back();
    for (int q = 1; q <= SLABCTL.MFRON; ++q)
        if (q != lastr.slot) {
            EXPECT_EQ(lastr.eq[static_cast<std::size_t>(q - 1)], 0.0);
        }
    // Its solution is its right-hand side over its pivot.
    EXPECT_DOUBLE_EQ(SLABWK.DSDIS.data()[lastr.var - 1],
                     lastr.rhs / lastr.eq[static_cast<std::size_t>(lastr.slot - 1)]);
}

// The scratch file on disk, as the slab program runs it: the same solution as in memory.
TEST_F(SlabFrontal, ScratchFileOnDiskGivesTheSameSolution) {
    random_system(8, 4u, 8u);
    ASSERT_EQ(solve(), 0);
    const std::vector<double> mem(SLABWK.DSDIS.data(), SLABWK.DSDIS.data() + SLABWK.DSDIS.size());
    const std::string path = testing::TempDir() + "frsolv_fort2";
    ASSERT_TRUE(open_channel(kChSlabEqns, path, OpenMode::Output, ChannelForm::Record));
    budget(0);
    for (int pass = 0; pass < 2; ++pass) { // the second call rewinds and rewrites the file
        ASSERT_EQ(solve(), 0);
        for (std::size_t i = 0; i < mem.size(); ++i)
            ASSERT_EQ(SLABWK.DSDIS.data()[i], mem[i]) << "pass " << pass << " variable " << i + 1;
    }
    close_channel(kChSlabEqns);
    std::remove(path.c_str());
}

// A degree of freedom that nothing stiffens stops the solution at its variable; a negative
// definite system is solved without a message.
TEST_F(SlabFrontal, ZeroAndNegativePivots) {
    build_mesh(4, 2, 2, 2, skewed(1.0, 1.0, 2, 2));
    set_restraints({});
    random_spd(6u, -1.0);
    random_rhs(1u);
    expect_dense();

    // Node 5 (the centre, in all four elements), rotation ROTZ: its row and column cleared.
    auto& W = SLABWK;
    for (int e = 1; e <= SLABCTL.NELEM; ++e)
        for (int k = 1; k <= SLABCTL.NNODE; ++k)
            if (W.NODEL(k, e) == 5)
                for (int l = 1; l <= SLABCTL.NEVAB; ++l) {
                    W.ELSTIF(6 * (k - 1) + 6, l, e) = 0.0;
                    W.ELSTIF(l, 6 * (k - 1) + 6, e) = 0.0;
                }
    const IArr2 before = W.NODEL;
    open_memory(kChSlabReport);
    open_memory(kChStdErr);
    EXPECT_EQ(solve(), kStatusSlabFailed);
    const std::string block = "\n"
                              "                             **** WARNING ****\n"
                              "     THE SLAB EQUATIONS ARE SINGULAR AT NODE 5 (LABEL 105), DEGREE "
                              "OF FREEDOM ROTZ\n"
                              "     PIVOT 0 AGAINST THE DIAGONAL TERM 0 OF ITS "
                              "EQUATION\n"
                              "     NO RESTRAINT, SPRING, PILE OR STIFFNESS OF THE SLAB HOLDS A "
                              "MODE THAT MOVES IT\n";
    EXPECT_EQ(report(), "    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO.   30 OF VALUE "
                        "     0.000000E+00\n" +
                            block);
    EXPECT_EQ(memory_contents(kChStdErr), block);
    for (int k = 1; k <= W.NODEL.size(); ++k)
        ASSERT_EQ(W.NODEL.data()[k - 1], before.data()[k - 1]);
    EXPECT_EQ(W.EQNS.kept.back().var, 30); // the equation is kept before its pivot is tested
}

// A slab that nothing holds has the six rigid-body modes: in exact arithmetic zero pivots, in
// rounding tiny ones far below the diagonal terms of their equations. The first of them is the
// zero pivot it is. Clamped at the node whose variables are the last to go (and held in the
// plane at its first node, against the in-plane turn a node's own ROTZ does not stop), the same
// slab solves: the tiny pivots are then those of prescribed variables, never divided by.
TEST_F(SlabFrontal, APivotThatRoundingLeftOfZeroIsAZeroPivot) {
    build_mesh(4, 2, 3, 2, skewed(3.0, 2.0, 3, 2));
    ASSERT_EQ(stiffness(), 0);
    random_rhs(4u);
    set_restraints({});
    ASSERT_EQ(check_mesh(), 0);
    open_memory(kChStdErr);
    EXPECT_EQ(solve(), kStatusSlabFailed);
    EXPECT_NE(report().find("NEGATIVE OR ZERO PIVOT ENCOUNTERED"), std::string::npos);
    EXPECT_NE(memory_contents(kChStdErr).find("THE SLAB EQUATIONS ARE SINGULAR AT NODE "),
              std::string::npos);
    const double pivot = [] {
        const auto& k = SLABWK.EQNS.kept.back();
        return SLABWK.EQNS.blocks[k.block].data()[k.at + static_cast<std::size_t>(k.slot) - 1];
    }();
    EXPECT_NE(pivot, 0.0); // not an exact zero

    // The last node eliminated is local node 4 of the last element.
    TearDown();
    SetUp();
    build_mesh(4, 2, 3, 2, skewed(3.0, 2.0, 3, 2));
    ASSERT_EQ(stiffness(), 0);
    random_rhs(4u);
    set_restraints({{1, {1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
                    {SLABWK.NODEL(4, SLABCTL.NELEM), {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}}});
    expect_dense(1e-8);
}

// Wherever the equations are kept (memory, the scratch channel, or the first of them in memory
// and the rest on the channel once the budget is spent), the solution is the same to the last bit.
TEST_F(SlabFrontal, EquationsInMemoryOrOnTheScratchChannelGiveTheSameBits) {
    build_mesh(9, 3, 4, 3, skewed(4.0, 3.0, 4, 3));
    clamp_left_edge(true);
    ASSERT_EQ(stiffness(), 0);
    random_rhs(12u);
    ASSERT_EQ(check_mesh(), 0);
    const std::size_t all = static_cast<std::size_t>(6 * SLABCTL.NPOIN);
    const std::size_t record = 8 * static_cast<std::size_t>(SLABCTL.MFRON + 1);
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"memory", std::size_t{1} << 30}, {"scratch channel", 0}, {"both", 40 * record}};
    std::vector<double> u0, r0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_memory(kChSlabEqns);
        budget(c.bytes);
        for (int pass = 0; pass < 2; ++pass) { // memory and channel reused by the second call
            ASSERT_EQ(solve(), 0) << report();
            const auto& W = SLABWK;
            const std::vector<double> u(W.DSDIS.data(), W.DSDIS.data() + W.DSDIS.size());
            const std::vector<double> r(W.REACT.data(), W.REACT.data() + W.REACT.size());
            if (u0.empty()) {
                u0 = u;
                r0 = r;
            }
            ASSERT_EQ(std::memcmp(u.data(), u0.data(), 8 * u.size()), 0) << "pass " << pass;
            ASSERT_EQ(std::memcmp(r.data(), r0.data(), 8 * r.size()), 0) << "pass " << pass;
            const std::size_t in_memory = W.EQNS.kept.size();
            const std::size_t on_channel = records().size();
            EXPECT_EQ(in_memory + on_channel, all);
            if (c.bytes == 0) {
                EXPECT_EQ(in_memory, 0u);
            } else if (c.bytes < all * record) {
                EXPECT_GT(in_memory, 0u);
                EXPECT_GT(on_channel, 0u);
            } else {
                EXPECT_EQ(memory_contents(kChSlabEqns), ""); // nothing written to the channel
            }
        }
    }
}

// Equations beyond the budget with channel 2 closed open it on the scratch file named for it;
// one that cannot be opened ends the solution with status 40 and a warning naming it.
TEST_F(SlabFrontal, AScratchFileThatCannotBeOpenedIsARunFileError) {
    random_system(4, 3u, 2u);
    close_channel(kChSlabEqns);
    budget(0);
    const std::string path = testing::TempDir() + "no such folder/fort2";
    SLABWK.EQNS.scratch = path;
    open_memory(kChStdErr);
    EXPECT_EQ(solve(), kStatusRunFile);
    EXPECT_FALSE(channel_open(kChSlabEqns));
    const std::string log = memory_contents(kChStdErr);
    EXPECT_NE(log.find("FILE    : " + path), std::string::npos) << log;
    EXPECT_NE(log.find("THE SCRATCH FILE OF THE SLAB EQUATIONS CANNOT BE OPENED"),
              std::string::npos);
}

// Newton iterations on a linear system: the prescribed value is reached by the first correction
// and held by the next, and it ramps with the load factor.
TEST_F(SlabFrontal, PrescribedValueIsReachedOnceAndHeld) {
    build_mesh(4, 2, 2, 1, skewed(2.0, 1.0, 2, 1));
    ASSERT_EQ(stiffness(), 0);
    set_restraints({{1, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},
                    {4, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},
                    {3, {0, 0, 1, 0, 0, 0}, {0, 0, 0.04, 0, 0, 0}}});
    auto& C = SLABCTL;
    auto& W = SLABWK;
    C.TINI = 0.0;
    C.TEND = 2.0;
    C.TCUR = 1.0; // half the load
    ASSERT_EQ(check_mesh(), 0);
    for (int it = 1; it <= 3; ++it) {
        SCOPED_TRACE(testing::Message() << "iteration " << it);
        ASSERT_EQ(solve(), 0);
        VADD(W.TSDIS, W.DSDIS, W.TSDIS.size());
        EXPECT_NEAR(W.TSDIS(3, 3), 0.02, 1e-15);
        EXPECT_NEAR(W.DSDIS(3, 3), it == 1 ? 0.02 : 0.0, 1e-15);
        ASSERT_EQ(stiffness(), 0); // internal forces at the new total
    }
}

} // namespace
} // namespace pc
