// Beam-column elements, static condensation and the pile-head stiffness of the chains, against
// closed forms: the exact cantilever, one segment on two springs, a long pile on a Winkler
// foundation, the series rotational spring as a condensed cap joint and the dense Schur
// complement.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using K12 = FArray2<double, 12, 12>;
using K6 = FArray2<double, 6, 6>;
using K3 = FArray2<double, 3, 3>;

// One pile of one property on one or two sections; node j at (j - 1) h along the axis.
struct PileSpec {
    int nseg = 1;
    double h = 1.0;
    double eiz = 1.0;
    double eiy = 1.0;
    double eiz_low = -1.0;       // > = 0: a second, lower section from half the length down
    std::vector<double> springs; // SEQNOD(1..nn)
    double seqax = 0.0;
    double seqtr = 0.0;
    double p = 0.0;
    int conz = 2;
    int cony = 2;
    double sprz = 0.0;
    double spry = 0.0;
};

class HeadStiffness : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        open_memory(kChTrace);
    }
    static void make_pile(const PileSpec& s) {
        PILES.NPILE = 1;
        PILES.IPPROP(1) = 1;
        PILES.PTOPX(1) = 0.0;
        PILES.ICONZ(1) = s.conz;
        PILES.ICONY(1) = s.cony;
        PILES.PSPRZ(1) = s.sprz;
        PILES.PSPRY(1) = s.spry;
        const double len = s.nseg * s.h;
        PPROPS.NSEGP(1) = s.nseg;
        PPROPS.HSEG(1) = s.h;
        PPROPS.PLENG(1) = len;
        auto& t = PSECT;
        if (s.eiz_low < 0.0) {
            PPROPS.NPSEC(1) = 1;
            t.SECTOP(1, 1) = 0.0;
            t.SECBOT(1, 1) = len;
            t.EIZT(1, 1) = t.EIZB(1, 1) = s.eiz;
            t.EIYT(1, 1) = t.EIYB(1, 1) = s.eiy;
        } else {
            PPROPS.NPSEC(1) = 2;
            t.SECTOP(1, 1) = 0.0;
            t.SECBOT(1, 1) = t.SECTOP(1, 2) = 0.5 * len;
            t.SECBOT(1, 2) = len;
            t.EIZT(1, 1) = t.EIZB(1, 1) = s.eiz;
            t.EIZT(1, 2) = s.eiz;
            t.EIZB(1, 2) = s.eiz_low;
            t.EIYT(1, 1) = t.EIYB(1, 1) = s.eiy;
            t.EIYT(1, 2) = t.EIYB(1, 2) = s.eiy;
        }
        set_section_sentinels(1);
        for (int j = 1; j <= s.nseg + 1; ++j) {
            PILENODE.SNODE(1, j) = (j - 1) * s.h;
            PILENODE.ZNODE(1, j) = (j - 1) * s.h;
            EQSPR.SEQNOD(1, j) =
                s.springs.empty() ? 0.0 : s.springs[static_cast<std::size_t>(j - 1)];
        }
        EQSPR.SEQAX(1) = s.seqax;
        EQSPR.SEQTR(1) = s.seqtr;
        EQSPR.SEQ1(1) = s.p;
    }
    static K6 space(const PileSpec& s, int igeom = 0) {
        make_pile(s);
        K6 k{};
        k.fill(-99.0);
        int status = 17;
        PHSTF(1, igeom, status, k);
        EXPECT_EQ(status, 17);
        return k;
    }
    static K3 plane(const PileSpec& s, int igeom = 0) {
        make_pile(s);
        K3 k{};
        k.fill(-99.0);
        int status = 17;
        PHSTF2D(1, igeom, status, k);
        EXPECT_EQ(status, 17);
        return k;
    }
    // Winkler springs of modulus k on a chain of nseg segments: k h, halved at the ends.
    static std::vector<double> winkler(int nseg, double h, double k) {
        std::vector<double> v(static_cast<std::size_t>(nseg + 1), k * h);
        v.front() *= 0.5;
        v.back() *= 0.5;
        return v;
    }
};

TEST_F(HeadStiffness, ElementEntries) {
    const double eiz = 3.0, eiy = 5.0, ea = 7.0, gj = 11.0, l = 2.0, p = 13.0;
    K12 k0{}, kg{}, kp0{};
    BEAMK(eiz, eiy, ea, gj, l, p, 0, k0);
    BEAMK(eiz, eiy, ea, gj, l, p, 1, kg);
    BEAMK(eiz, eiy, ea, gj, l, 0.0, 1, kp0);
    struct Entry {
        int i, j;
        double elastic, axial;
    };
    const double l2 = l * l, l3 = l2 * l;
    const std::vector<Entry> table = {
        {1, 1, ea / l, 0},
        {7, 7, ea / l, 0},
        {1, 7, -ea / l, 0},
        {4, 4, gj / l, 0},
        {10, 10, gj / l, 0},
        {4, 10, -gj / l, 0},
        {2, 2, 12 * eiz / l3, -p / l},
        {8, 8, 12 * eiz / l3, -p / l},
        {2, 8, -12 * eiz / l3, p / l},
        {2, 6, -6 * eiz / l2, p / 10},
        {2, 12, -6 * eiz / l2, p / 10},
        {6, 8, 6 * eiz / l2, -p / 10},
        {8, 12, 6 * eiz / l2, -p / 10},
        {6, 6, 4 * eiz / l, -2 * p * l / 15},
        {12, 12, 4 * eiz / l, -2 * p * l / 15},
        {6, 12, 2 * eiz / l, p * l / 30},
        {3, 3, 12 * eiy / l3, -p / l},
        {9, 9, 12 * eiy / l3, -p / l},
        {3, 9, -12 * eiy / l3, p / l},
        {3, 5, 6 * eiy / l2, -p / 10},
        {3, 11, 6 * eiy / l2, -p / 10},
        {5, 9, -6 * eiy / l2, p / 10},
        {9, 11, -6 * eiy / l2, p / 10},
        {5, 5, 4 * eiy / l, -2 * p * l / 15},
        {11, 11, 4 * eiy / l, -2 * p * l / 15},
        {5, 11, 2 * eiy / l, p * l / 30},
    };
    bool listed[13][13] = {};
    for (const auto& e : table) {
        SCOPED_TRACE("entry (" + std::to_string(e.i) + "," + std::to_string(e.j) + ")");
        for (auto [i, j] : {std::pair{e.i, e.j}, std::pair{e.j, e.i}}) {
            listed[i][j] = true;
            EXPECT_DOUBLE_EQ(k0(i, j), e.elastic);
            EXPECT_DOUBLE_EQ(kg(i, j), e.elastic + e.axial);
        }
    }
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) {
            EXPECT_EQ(kp0(i, j), k0(i, j)) << i << "," << j; // no axial force: no terms
            EXPECT_EQ(kg(i, j), kg(j, i)) << i << "," << j;
            if (!listed[i][j]) {
                EXPECT_EQ(k0(i, j), 0.0) << i << "," << j;
                EXPECT_EQ(kg(i, j), 0.0) << i << "," << j;
            }
        }
    // The plane element is the v, rotation-about-z plane of the space element.
    const int map[7] = {0, 1, 2, 6, 7, 8, 12};
    for (int igeom : {0, 1}) {
        K6 k2{};
        k2.fill(-1.0);
        BEAMK2D(eiz, ea, l, p, igeom, k2);
        const K12& k = igeom == 1 ? kg : k0;
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                EXPECT_EQ(k2(i, j), k(map[i], map[j])) << igeom << ": " << i << "," << j;
    }
}

// Elements of length L/n joined end to end, the base fixed, the inner nodes condensed out: the
// head block of one element of length L, as the cubic elements are exact for a prismatic beam.
TEST_F(HeadStiffness, CondensedCantileverChain) {
    const double eiz = 2.0e5, eiy = 3.0e5, ea = 4.0e6, gj = 5.0e4, len = 6.0;
    for (int n : {1, 2, 4}) {
        const int dof = 6 * n; // nodes 1..n above the fixed base
        std::vector<double> a(static_cast<std::size_t>(dof * dof), 0.0);
        K12 ke{};
        BEAMK(eiz, eiy, ea, gj, len / n, 0.0, 0, ke);
        for (int e = 1; e <= n; ++e) // element e joins node e - 1 (lower) and node e
            for (int i = 1; i <= 12; ++i)
                for (int j = 1; j <= 12; ++j) {
                    const int gi = 6 * (e - 2) + i, gj2 = 6 * (e - 2) + j;
                    if (gi < 1 || gj2 < 1) continue; // the fixed base
                    a[static_cast<std::size_t>((gi - 1) + (gj2 - 1) * dof)] += ke(i, j);
                }
        K6 c{};
        int iflag = -1;
        CONDNS(a.data(), c.data(), dof, 6, iflag);
        EXPECT_EQ(iflag, 0);
        const double l2 = len * len, l3 = l2 * len;
        const double expect[6][6] = {
            {ea / len, 0, 0, 0, 0, 0},
            {0, 12 * eiz / l3, 0, 0, 0, 6 * eiz / l2},
            {0, 0, 12 * eiy / l3, 0, -6 * eiy / l2, 0},
            {0, 0, 0, gj / len, 0, 0},
            {0, 0, -6 * eiy / l2, 0, 4 * eiy / len, 0},
            {0, 6 * eiz / l2, 0, 0, 0, 4 * eiz / len},
        };
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                EXPECT_NEAR(c(i, j), expect[i - 1][j - 1], 1e-9 * (ea / len))
                    << n << " elements: " << i << "," << j;
    }
}

TEST_F(HeadStiffness, CondensationIsTheSchurComplement) {
    // A non-symmetric, well-conditioned 6 x 6: keep the last 3.
    double a[36];
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            a[(i - 1) + (j - 1) * 6] = (i == j ? 10.0 + i : 0.0) + 1.0 / (i + 2.0 * j);
    double c[9];
    double copy[36];
    std::copy(a, a + 36, copy);
    int iflag = -1;
    CONDNS(copy, c, 6, 3, iflag);
    ASSERT_EQ(iflag, 0);
    const auto A = [&](int i, int j) { return a[(i - 1) + (j - 1) * 6]; };
    double inv[9];
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            inv[(i - 1) + (j - 1) * 3] = A(i, j);
    int ising = -1;
    MATINV(inv, 3, 3, ising);
    ASSERT_EQ(ising, 0);
    for (int k = 1; k <= 3; ++k)
        for (int l = 1; l <= 3; ++l) {
            double s = A(3 + k, 3 + l);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j)
                    s -= A(3 + k, i) * inv[(i - 1) + (j - 1) * 3] * A(j, 3 + l);
            EXPECT_NEAR(c[(k - 1) + (l - 1) * 3], s, 1e-13 * std::abs(s) + 1e-15) << k << "," << l;
        }
    // m = n copies; a zero leading pivot stops with c all zero.
    std::copy(a, a + 36, copy);
    double all[36];
    CONDNS(copy, all, 6, 6, iflag);
    EXPECT_EQ(iflag, 0);
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(all[k], a[k]);
    std::copy(a, a + 36, copy);
    copy[0] = 0.0;
    std::fill(c, c + 9, 5.0);
    CONDNS(copy, c, 6, 3, iflag);
    EXPECT_EQ(iflag, 1);
    for (double v : c)
        EXPECT_EQ(v, 0.0);
}

// One segment of length L: tip spring K_t, head spring K_h. Fixed head: the head spring plus the
// cantilever 3EI/L^3 in series with the tip spring; pinned head: the chain is a mechanism, only
// the head spring is left.
TEST_F(HeadStiffness, OneSegmentOnTwoSprings) {
    const double ei = 4.0e4, len = 3.0, kh = 250.0, kt = 900.0;
    const double fixed = kh + 1.0 / (1.0 / kt + len * len * len / (3.0 * ei));
    struct Case {
        int code;
        double k22;
    };
    for (const Case c : {Case{2, fixed}, Case{1, kh}}) {
        PileSpec s;
        s.h = len;
        s.eiz = s.eiy = ei;
        s.springs = {kh, kt};
        s.conz = s.cony = c.code;
        const K6 k = space(s);
        EXPECT_NEAR(k(2, 2), c.k22, 1e-10 * c.k22) << "code " << c.code;
        EXPECT_NEAR(k(3, 3), c.k22, 1e-10 * c.k22) << "code " << c.code;
        const K3 k2 = plane(s);
        EXPECT_NEAR(k2(2, 2), c.k22, 1e-10 * c.k22) << "code " << c.code;
    }
}

// A long pile on springs of modulus k (beta L = 6, h beta = 0.06): the head of a semi-infinite
// beam on a Winkler foundation, fixed 4 EI b^3, 2 EI b^2, 2 EI b; pinned 2 EI b^3.
TEST_F(HeadStiffness, LongPileOnWinklerSprings) {
    const double ei = 2.5e5, beta = 0.5;
    const double kmod = 4.0 * ei * std::pow(beta, 4);
    const int nseg = 100;
    const double h = 6.0 / beta / nseg;
    PileSpec s;
    s.nseg = nseg;
    s.h = h;
    s.eiz = s.eiy = ei;
    s.springs = winkler(nseg, h, kmod);
    const double b3 = ei * beta * beta * beta;
    const K6 fixed = space(s);
    EXPECT_NEAR(fixed(2, 2), 4.0 * b3, 0.01 * 4.0 * b3);
    EXPECT_NEAR(std::abs(fixed(2, 6)), 2.0 * ei * beta * beta, 0.01 * 2.0 * ei * beta * beta);
    EXPECT_NEAR(fixed(6, 6), 2.0 * ei * beta, 0.01 * 2.0 * ei * beta);
    EXPECT_NEAR(fixed(3, 3), fixed(2, 2), 1e-12 * fixed(2, 2));
    EXPECT_NEAR(fixed(3, 5), -fixed(2, 6), 1e-12 * std::abs(fixed(2, 6))); // opposite planes
    s.conz = s.cony = 1;
    const K6 pinned = space(s);
    EXPECT_NEAR(pinned(2, 2), 2.0 * b3, 0.01 * 2.0 * b3);
    EXPECT_NEAR(pinned(3, 3), 2.0 * b3, 0.01 * 2.0 * b3);
    // Pinning lowers the translation term by k26^2 / k66 and frees the rotation.
    EXPECT_NEAR(pinned(2, 2), fixed(2, 2) - fixed(2, 6) * fixed(2, 6) / fixed(6, 6),
                1e-12 * fixed(2, 2));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(pinned(i, 6), 0.0);
        EXPECT_EQ(pinned(6, i), 0.0);
        EXPECT_EQ(pinned(i, 5), 0.0);
        EXPECT_EQ(pinned(5, i), 0.0);
    }
}

// The head connections, against the pile joined to a fixed cap through a rotational spring s:
// the joint rotation condensed out of the three-freedom system (v, pile rotation, cap rotation).
TEST_F(HeadStiffness, HeadConnections) {
    PileSpec s;
    s.nseg = 10;
    s.h = 0.5;
    s.eiz = 8.0e3;
    s.eiy = 5.0e3;
    s.springs = winkler(10, 0.5, 300.0);
    s.seqax = 1234.0;
    s.seqtr = 56.0;
    const K6 fixed = space(s);
    struct Case {
        const char* what;
        int conz, cony;
        double sprz, spry;
    };
    const std::vector<Case> cases = {
        {"fixed", 2, 2, 0, 0},
        {"pinned", 1, 1, 0, 0},
        {"spring 0 is pinned", 3, 3, 0, 0},
        {"springs", 3, 3, 2.0e3, 7.0e2},
        {"mixed", 1, 3, 0, 9.0e2},
        {"unknown code fixed", 0, 5, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.conz = c.conz;
        s.cony = c.cony;
        s.sprz = c.sprz;
        s.spry = c.spry;
        const K6 k = space(s);
        EXPECT_EQ(k(1, 1), 1234.0);
        EXPECT_EQ(k(4, 4), 56.0);
        // Each plane: translation t, rotation r, code, spring.
        struct Plane {
            int t, r, code;
            double spring;
        };
        for (const Plane pl : {Plane{2, 6, c.conz, c.sprz}, Plane{3, 5, c.cony, c.spry}}) {
            const double ktt = fixed(pl.t, pl.t), ktr = fixed(pl.t, pl.r), krr = fixed(pl.r, pl.r);
            double e_tt = ktt, e_tr = ktr, e_rr = krr;
            if (pl.code == 1 || (pl.code == 3 && pl.spring == 0.0)) {
                e_tt = ktt - ktr * ktr / krr;
                e_tr = e_rr = 0.0;
            } else if (pl.code == 3) {
                // (pile rotation, v, cap rotation): the spring joins the two rotations.
                const double sp = pl.spring;
                double a[9] = {krr + sp, ktr, -sp, ktr, ktt, 0.0, -sp, 0.0, sp};
                double cc[4];
                int iflag = -1;
                CONDNS(a, cc, 3, 2, iflag);
                ASSERT_EQ(iflag, 0);
                e_tt = cc[0];
                e_tr = cc[2];
                e_rr = cc[3];
            }
            EXPECT_NEAR(k(pl.t, pl.t), e_tt, 1e-12 * ktt);
            EXPECT_NEAR(k(pl.t, pl.r), e_tr, 1e-12 * ktt);
            EXPECT_NEAR(k(pl.r, pl.t), e_tr, 1e-12 * ktt);
            EXPECT_NEAR(k(pl.r, pl.r), e_rr, 1e-12 * krr);
        }
        // The two planes, axial and torsion never couple.
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) {
                const bool z = (i == 2 || i == 6) && (j == 2 || j == 6);
                const bool y = (i == 3 || i == 5) && (j == 3 || j == 5);
                if (!z && !y && !(i == j && (i == 1 || i == 4))) {
                    EXPECT_EQ(k(i, j), 0.0) << i << "," << j;
                }
            }
    }
}

// The plane chain is the space chain restricted to (axial, v, rotation about z), also with
// rigidities that change along the pile and the axial-force terms.
TEST_F(HeadStiffness, PlaneTwinIsTheSpaceChainInItsPlane) {
    PileSpec s;
    s.nseg = 12;
    s.h = 0.75;
    s.eiz = 9.0e3;
    s.eiz_low = 2.0e3;
    s.eiy = 4.0e3;
    for (int j = 1; j <= 13; ++j)
        s.springs.push_back(10.0 * j * j);
    s.seqax = 777.0;
    s.p = 150.0;
    struct Case {
        int code;
        double spring;
        int igeom;
    };
    for (const Case c : {Case{2, 0, 0}, Case{1, 0, 1}, Case{3, 400.0, 1}, Case{3, 0, 0}}) {
        s.conz = c.code;
        s.sprz = c.spring;
        const K6 k = space(s, c.igeom);
        const K3 k2 = plane(s, c.igeom);
        const int map[4] = {0, 1, 2, 6};
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(k2(i, j), k(map[i], map[j]))
                    << "code " << c.code << " igeom " << c.igeom << ": " << i << "," << j;
    }
    // IGEOM 1 without an axial force is IGEOM 0; with a compressive force the head softens.
    s.conz = 2;
    s.p = 0.0;
    const K6 a = space(s, 0), b = space(s, 1);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(a(i, j), b(i, j));
    s.p = 150.0;
    EXPECT_LT(space(s, 1)(2, 2), a(2, 2));
}

// Node j takes the rigidity found at node j - 1: a chain whose lower half has a far stiffer
// section behaves as if that section began one node lower.
TEST_F(HeadStiffness, RigidityOfTheNodeAbove) {
    PileSpec s;
    s.nseg = 4;
    s.h = 1.0;
    s.eiz = 1.0e3;
    s.springs = {0, 50, 50, 50, 50};
    // Section 1 to 2.0, a jump at 2.0 (the node 3 position): node 3 still has the upper value.
    make_pile(s);
    PPROPS.NPSEC(1) = 2;
    auto& t = PSECT;
    t.SECBOT(1, 1) = t.SECTOP(1, 2) = 2.0;
    t.SECBOT(1, 2) = 4.0;
    t.EIZT(1, 2) = t.EIZB(1, 2) = 9.0e3;
    t.EIYT(1, 2) = t.EIYB(1, 2) = 1.0;
    t.EIYT(1, 1) = t.EIYB(1, 1) = 1.0;
    set_section_sentinels(1);
    K6 k{};
    int status = 0;
    PHSTF(1, 0, status, k);
    // Node positions 0..4; the lookups at 0, 0, 1, 2, 3 give EI = 1e3, 1e3, 1e3, 1e3 (the
    // boundary 2.0 still in the upper section), 9e3. Element rigidities from the tip up: 5e3,
    // then 1e3; the same chain built by hand from the plane element and CONDNS:
    const double eis[4] = {5.0e3, 1.0e3, 1.0e3, 1.0e3}; // from the tip up
    const double ks[5] = {0, 50, 50, 50, 50};
    K3 c{};
    for (int i = 1; i <= 4; ++i) {
        K6 ke{};
        BEAMK2D(eis[i - 1], 1.0, 1.0, 0.0, 0, ke);
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b)
                ke(a, b) += c(a, b);
        if (i == 1) ke(2, 2) += ks[4];
        ke(5, 5) += ks[4 - i];
        int iflag = 0;
        CONDNS(ke.data(), c.data(), 6, 3, iflag);
    }
    EXPECT_NEAR(k(2, 2), c(2, 2), 1e-12 * c(2, 2));
    EXPECT_NEAR(k(2, 6), c(2, 3), 1e-12 * c(3, 3));
    EXPECT_NEAR(k(6, 6), c(3, 3), 1e-12 * c(3, 3));
}

// Nothing resists bending (no rigidity, no springs): every element meets a zero pivot and drops
// out. A pinned head then has a zero rotational term to condense by; the lateral terms stay
// zero, no division, and the axial and torsional head springs are kept.
TEST_F(HeadStiffness, PinnedHeadOverNothing) {
    for (int code : {1, 3, 2}) {
        PileSpec s;
        s.nseg = 3;
        s.eiz = s.eiy = 0.0;
        s.springs = {0, 0, 0, 0};
        s.seqax = 40.0;
        s.seqtr = 3.0;
        s.conz = s.cony = code;
        const K6 k = space(s);
        const K3 k2 = plane(s);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) {
                const double e = (i == 1 && j == 1) ? 40.0 : (i == 4 && j == 4) ? 3.0 : 0.0;
                EXPECT_EQ(k(i, j), e) << "code " << code << ": " << i << "," << j;
            }
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(k2(i, j), (i == 1 && j == 1) ? 40.0 : 0.0) << code;
    }
    // Springs only at the top node: the elements below drop, the top one carries the spring.
    PileSpec s;
    s.nseg = 3;
    s.eiz = s.eiy = 0.0;
    s.springs = {60.0, 0, 0, 0};
    const K6 k = space(s);
    // The top element meets a zero pivot at its lower node as well: it drops with its head
    // spring, and both lateral blocks are zero.
    EXPECT_EQ(k(2, 2), 0.0);
    EXPECT_EQ(k(3, 3), 0.0);
}

// Many piles at once, each under its own capture: the same matrices as one after another, and
// the trace in pile order.
TEST_F(HeadStiffness, PilesInParallelAsInSeries) {
    PileSpec s;
    s.nseg = 40;
    s.h = 0.25;
    s.eiz = 6.0e3;
    s.eiy = 3.0e3;
    s.springs = winkler(40, 0.25, 500.0);
    s.seqax = 10.0;
    s.conz = 1;
    make_pile(s);
    constexpr int n = 16;
    PILES.NPILE = n;
    for (int p = 2; p <= n; ++p) {
        PILES.IPPROP(p) = 1;
        PILES.ICONZ(p) = 1 + p % 3;
        PILES.ICONY(p) = 2;
        PILES.PSPRZ(p) = 100.0 * p;
        EQSPR.SEQAX(p) = 10.0 * p;
        for (int j = 1; j <= 41; ++j) {
            PILENODE.SNODE(p, j) = PILENODE.SNODE(1, j);
            EQSPR.SEQNOD(p, j) = EQSPR.SEQNOD(1, j) * p;
        }
    }
    std::vector<K6> serial(n), parallel(n);
    for (int p = 1; p <= n; ++p) {
        PileCapture cap(p);
        int status = 0;
        PHSTF(p, 0, status, serial[static_cast<std::size_t>(p - 1)]);
    }
    flush_pile_captures();
    const std::string trace = memory_contents(kChTrace);
    open_memory(kChTrace);
#pragma omp parallel for schedule(static, 1) num_threads(4)
    for (int p = 1; p <= n; ++p) {
        PileCapture cap(p);
        int status = 0;
        PHSTF(p, 0, status, parallel[static_cast<std::size_t>(p - 1)]);
    }
    flush_pile_captures();
    EXPECT_EQ(memory_contents(kChTrace), trace);
    for (int p = 1; p <= n; ++p)
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                EXPECT_EQ(parallel[static_cast<std::size_t>(p - 1)](i, j),
                          serial[static_cast<std::size_t>(p - 1)](i, j))
                    << p << ": " << i << "," << j;
}

TEST_F(HeadStiffness, TraceOfThePile) {
    PileSpec s;
    s.nseg = 2;
    s.springs = {1.5, 2.5, 3.5};
    s.seqax = 10.0;
    s.seqtr = 20.0;
    space(s);
    const auto lines = test::lines_of(memory_contents(kChTrace));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "     PILE=    1     NNODES=    3");
    EXPECT_NE(lines[1].find("10."), std::string::npos);
    EXPECT_NE(lines[1].find("20."), std::string::npos);
    EXPECT_NE(lines[4].find("3.5"), std::string::npos);
}

} // namespace
} // namespace pc
