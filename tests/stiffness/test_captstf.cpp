// The equivalent stiffness matrix of the foundation at the origin against closed forms (a pile
// at the origin, two plane piles at +-Y, a battered offset space pile against the dense product
// H^T R6^T k R6 H), the same bits and trace on 1 and 8 threads, and its report layouts. The
// pile-head stiffnesses come from the chain routines on the springs of EQSPR, read back here
// as the reference.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "input/input.hpp"
#include "soil/soil.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/rotations.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using K6 = FArray2<double, 6, 6>;
using K3 = FArray2<double, 3, 3>;
using Dense = std::array<std::array<double, 6>, 6>; // (row, column), 0-based
using Lines = std::vector<std::string>;

constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr int kSegments = 8;
constexpr double kSegment = 12.0;
constexpr double kUntouched = 7.25; // entries of the result the routine must not write

// Where a pile stands and how it is held; the springs scale with `soil`.
struct PileSpec {
    double x = 0.0, y = 0.0, z = 0.0;
    double alpha = 0.0, beta = kHalfPi; // vertical
    double pnum = 1.0;
    double soil = 1.0;
    int conz = 2, cony = 2;
    double sprz = 0.0, spry = 0.0;
    double axial_force = 0.0;
};

class EquivalentStiffness : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (int u : {kChLog, kChCompact, kChResults, kChSummary, kChEqK, kChTrace})
            open_memory(u);
        CONTRL.IUNITS = 1;
        CONTRL.IKIPS = 1;
        UNITLB(1, 1);
        // One property for every pile: 8 segments of 12 in, two sections of different rigidity.
        PPROPS.NSEGP(1) = kSegments;
        PPROPS.HSEG(1) = kSegment;
        PPROPS.PLENG(1) = kSegments * kSegment;
        PPROPS.NPSEC(1) = 2;
        auto& t = PSECT;
        t.SECTOP(1, 1) = 0.0;
        t.SECBOT(1, 1) = t.SECTOP(1, 2) = 48.0;
        t.SECBOT(1, 2) = kSegments * kSegment;
        t.EIZT(1, 1) = t.EIZB(1, 1) = 4.0e9;
        t.EIZT(1, 2) = 4.0e9;
        t.EIZB(1, 2) = 1.0e9;
        t.EIYT(1, 1) = t.EIYB(1, 1) = 2.5e9;
        t.EIYT(1, 2) = t.EIYB(1, 2) = 2.5e9;
        set_section_sentinels(1);
    }

    static void model(int iantyp) { CONTRL.IANTYP = iantyp; }

    static void add(int p, const PileSpec& s) {
        auto& t = PILES;
        if (t.NPILE < p) t.NPILE = p;
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = s.x;
        t.PCORY(p) = t.PTOPY(p) = s.y;
        t.PCORZ(p) = s.z;
        t.PALPHA(p) = s.alpha;
        t.PBETA(p) = s.beta;
        t.PTHETA(p) = 0.0;
        t.PBATT(p) = kHalfPi - s.beta;
        t.PNUM(p) = s.pnum;
        t.ICONZ(p) = s.conz;
        t.ICONY(p) = s.cony;
        t.PSPRZ(p) = s.sprz;
        t.PSPRY(p) = s.spry;
        for (int j = 1; j <= kSegments + 1; ++j) {
            PILENODE.SNODE(p, j) = s.x + (j - 1) * kSegment;
            PILENODE.ZNODE(p, j) = s.x + (j - 1) * kSegment * std::sin(s.beta);
            // Stiffer with depth, halved at the head and the tip.
            double k = s.soil * (300.0 + 90.0 * j) * kSegment;
            if (j == 1 || j == kSegments + 1) k *= 0.5;
            EQSPR.SEQNOD(p, j) = k;
        }
        EQSPR.SEQAX(p) = 2.0e6 * s.soil;
        EQSPR.SEQTR(p) = 3.0e7 * s.soil;
        EQSPR.SEQ1(p) = s.axial_force;
    }

    // The head stiffness of pile p in its own axes, as the chain gives it.
    static K6 head(int p, int igeom = 0) {
        K6 k{};
        int status = 0;
        PHSTF(p, igeom, status, k);
        return k;
    }
    static K3 head2d(int p, int igeom = 0) {
        K3 k{};
        int status = 0;
        PHSTF2D(p, igeom, status, k);
        return k;
    }

    // CAPTSTF of a point with some load and displacement, into a matrix filled with kUntouched.
    static K6 origin(int igeom = 0, int expect_status = 0) {
        K6 k{};
        k.fill(kUntouched);
        FArray1<double, 6> load{}, disp{};
        int status = expect_status;
        CAPTSTF(status, igeom, 1, 1, 0.5, load, disp, k);
        EXPECT_EQ(status, expect_status);
        return k;
    }

    static Lines lines(int u) { return test::lines_of(memory_contents(u)); }
};

Dense mul(const Dense& a, const Dense& b) {
    Dense c{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}
Dense transposed(const Dense& a) {
    Dense t{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            t[i][j] = a[j][i];
    return t;
}
using test::Mat3;
using test::mul3;
using test::rot_x;
using test::rot_z;

double scale_of(const K6& k, int n) {
    double m = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m = std::max(m, std::fabs(k(i, j)));
    return m;
}

// ---- Closed forms

// A vertical pile with its head at the origin: the head stiffness itself, times the like piles
// of the row in the plane; the plane model leaves rows and columns 4 to 6 as they were.
TEST_F(EquivalentStiffness, PileAtTheOriginGivesItsHeadStiffness) {
    struct Case {
        const char* what;
        int iantyp;
        double pnum;
        int conz, cony;
        double axial_force;
        int igeom;
    };
    const std::vector<Case> cases = {
        {"space, fixed head", 3, 1.0, 2, 2, 0.0, 0},
        {"space, pinned about z, spring about y, axial force", 3, 1.0, 1, 3, -4.0e4, 1},
        {"space, PNUM is not applied", 3, 3.0, 2, 2, 0.0, 0},
        {"plane, one pile", 2, 1.0, 2, 2, 0.0, 0},
        {"plane, a row of three", 2, 3.0, 2, 2, 0.0, 0},
        {"plane, spring head, axial force", 2, 2.0, 3, 2, 5.0e4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_blocks();
        SetUp();
        model(c.iantyp);
        PileSpec s;
        s.pnum = c.pnum;
        s.conz = c.conz;
        s.cony = c.cony;
        s.spry = 8.0e8;
        s.sprz = 6.0e8;
        s.axial_force = c.axial_force;
        add(1, s);
        const K6 k = origin(c.igeom);
        if (c.iantyp == 3) {
            // cos 90 deg is not exactly 0: the pile's axes are the cap's to the last bits.
            const K6 kh = head(1, c.igeom);
            const double tol = 1e-12 * scale_of(kh, 6);
            for (int i = 1; i <= 6; ++i)
                for (int j = 1; j <= 6; ++j)
                    EXPECT_NEAR(k(i, j), kh(i, j), tol) << i << "," << j;
            EXPECT_NE(kh(3, 5), 0.0);
        } else {
            const K3 kh = head2d(1, c.igeom);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j)
                    EXPECT_DOUBLE_EQ(k(i, j), c.pnum * kh(i, j)) << i << "," << j;
            EXPECT_NE(kh(2, 3), 0.0);
            for (int i = 1; i <= 6; ++i)
                for (int j = 1; j <= 6; ++j)
                    if (i > 3 || j > 3) {
                        EXPECT_EQ(k(i, j), kUntouched) << i << "," << j;
                    }
        }
    }
}

// Two like vertical piles of the plane model with their heads at depth 0 and at +-Y: the
// lateral-rotation coupling doubles, the axial terms cancel in (1,3) and add Y^2 k11 to the
// rotation.
TEST_F(EquivalentStiffness, TwoPlanePilesAtPlusMinusY) {
    model(2);
    const double Y = 60.0;
    PileSpec s;
    s.y = Y;
    add(1, s);
    s.y = -Y;
    add(2, s);
    const K3 kh = head2d(1);
    const K6 k = origin();
    const double tol = 1e-12 * scale_of(k, 3);
    EXPECT_NEAR(k(1, 1), 2.0 * kh(1, 1), tol);
    EXPECT_NEAR(k(1, 2), 0.0, tol);
    EXPECT_NEAR(k(1, 3), 0.0, tol);
    EXPECT_NEAR(k(3, 1), 0.0, tol);
    EXPECT_NEAR(k(2, 2), 2.0 * kh(2, 2), tol);
    EXPECT_NEAR(k(2, 3), 2.0 * kh(2, 3), tol);
    EXPECT_NEAR(k(3, 2), 2.0 * kh(3, 2), tol);
    EXPECT_NEAR(k(3, 3), 2.0 * (Y * Y * kh(1, 1) + kh(3, 3)), tol);
    EXPECT_NE(kh(2, 3), 0.0);
    for (int i = 4; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(k(i, j), kUntouched);
            EXPECT_EQ(k(j, i), kUntouched);
        }
}

// A battered pile of the plane model at depth X and offset Y: R H, with R the batter
// rotation, against the terms written out by hand.
TEST_F(EquivalentStiffness, BatteredPlanePileByHand) {
    model(2);
    PileSpec s;
    s.x = 24.0;
    s.y = -30.0;
    s.beta = kHalfPi - 0.2; // battered by 0.2 rad
    s.pnum = 2.0;
    add(1, s);
    const K3 kh = head2d(1);
    const double c = std::cos(0.2), sn = std::sin(0.2);
    // G = R H: the head's axial, lateral and rotation components of the origin's motion.
    const double g[3][3] = {{c, sn, s.x * sn - s.y * c}, {-sn, c, s.x * c + s.y * sn}, {0, 0, 1}};
    const K6 k = origin();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double e = 0.0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    e += g[a][i] * kh(a + 1, b + 1) * g[b][j];
            EXPECT_NEAR(k(i + 1, j + 1), 2.0 * e, 1e-12 * scale_of(k, 3)) << i << "," << j;
        }
}

// A battered space pile whose head is offset in X, Y and Z: H^T R6^T k R6 H by dense products,
// with H the rigid offset of the head and R the pile's axes (Rx(alpha) Rz(90 deg - beta)).
TEST_F(EquivalentStiffness, BatteredOffsetSpacePileMatchesTheDenseProduct) {
    model(3);
    PileSpec s;
    s.x = 18.0;
    s.y = 42.0;
    s.z = -27.0;
    s.alpha = 0.6;
    s.beta = kHalfPi - 0.25;
    s.conz = 3;
    s.sprz = 5.0e8;
    add(1, s);
    const K6 kp = head(1);

    Dense H{};
    for (int i = 0; i < 6; ++i)
        H[i][i] = 1.0;
    // Head translation u + w x r, r = (X, Y, Z).
    const double X = s.x, Y = s.y, Z = s.z;
    H[0][4] = Z;
    H[0][5] = -Y;
    H[1][3] = -Z;
    H[1][5] = X;
    H[2][3] = Y;
    H[2][4] = -X;
    const Mat3 r = mul3(rot_x(s.alpha), rot_z(kHalfPi - s.beta)); // columns: the pile's axes
    Dense R6{}; // cap axes to pile axes: R^T on both diagonal blocks
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R6[i][j] = R6[i + 3][j + 3] = r[j][i];
    Dense k{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            k[i][j] = kp(i + 1, j + 1);
    const Dense RH = mul(R6, H);
    const Dense expect = mul(transposed(RH), mul(k, RH));

    const K6 got = origin();
    const double tol = 1e-11 * scale_of(got, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(got(i + 1, j + 1), expect[i][j], tol) << i + 1 << "," << j + 1;
    // The batter couples the vertical and the horizontal terms at the origin.
    EXPECT_GT(std::fabs(got(1, 2)), 1e-2 * got(1, 1));
    EXPECT_GT(std::fabs(got(1, 3)), 1e-2 * got(1, 1));
}

// No piles: a zero matrix and zeros on the reports; the trace has only the pile count.
TEST_F(EquivalentStiffness, NoPilesGiveZeros) {
    model(3);
    const K6 k = origin();
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(k(i, j), 0.0);
    EXPECT_EQ(lines(kChTrace), (Lines{"     NPILES=    0"}));
    std::string zeros = "     ";
    for (int j = 0; j < 6; ++j)
        zeros += "            0.00000";
    zeros += " ";
    const Lines eqk = lines(kChEqK);
    ASSERT_EQ(eqk.size(), 7u);
    for (std::size_t i = 1; i < eqk.size(); ++i)
        EXPECT_EQ(eqk[i], zeros);
}

// A status already set: nothing is computed or written.
TEST_F(EquivalentStiffness, SetStatusDoesNothing) {
    model(3);
    add(1, PileSpec{});
    const K6 k = origin(0, 39);
    EXPECT_EQ(k(1, 1), kUntouched);
    EXPECT_EQ(memory_contents(kChTrace), "");
    EXPECT_EQ(memory_contents(kChEqK), "");
}

// ---- The same bits and the same trace on any thread count

TEST_F(EquivalentStiffness, SameBitsAndTraceOnOneAndEightThreads) {
    for (const int iantyp : {3, 2}) {
        SCOPED_TRACE(iantyp);
        reset_blocks();
        SetUp();
        model(iantyp);
        const int npile = 37;
        for (int p = 1; p <= npile; ++p) {
            PileSpec s;
            s.x = 6.0 * (p % 3);
            s.y = 36.0 * ((p % 7) - 3) + 0.37 * p;
            s.z = iantyp == 3 ? 36.0 * ((p % 5) - 2) - 0.11 * p : 0.0;
            s.alpha = 0.3 * (p % 4);
            s.beta = kHalfPi - 0.05 * (p % 6);
            s.pnum = 1.0 + (p % 3);
            s.soil = 0.5 + 0.03 * p;
            s.conz = 1 + p % 3;
            s.cony = 1 + (p + 1) % 3;
            s.sprz = p % 2 == 0 ? 0.0 : 4.0e8;
            s.spry = 7.0e8;
            s.axial_force = -1.0e3 * p;
            add(p, s);
        }
        K6 ref{};
        std::string ref_trace;
        for (const int threads : {1, 8, 3, 1}) {
            SCOPED_TRACE(threads);
            open_memory(kChTrace);
            THREAD.NTHRSET = threads;
            const K6 k = origin(1);
            const std::string trace = memory_contents(kChTrace);
            if (threads == 1 && ref_trace.empty()) {
                ref = k;
                ref_trace = trace;
                continue;
            }
            EXPECT_EQ(std::memcmp(k.data(), ref.data(), sizeof(double) * 36), 0);
            EXPECT_EQ(trace, ref_trace);
        }
        // The pile count first, then each pile's block in pile order.
        const Lines t = test::lines_of(ref_trace);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0], "     NPILES=   37");
        const std::size_t block = 1 + 1 + kSegments + 1;
        ASSERT_EQ(t.size(), 1 + npile * block);
        for (int p = 1; p <= npile; ++p) {
            char line[64];
            std::snprintf(line, sizeof line, "     PILE=%5d     NNODES=%5d", p, kSegments + 1);
            EXPECT_EQ(t[1 + static_cast<std::size_t>(p - 1) * block], line);
        }
        // The sum is the piles' shares added in pile order, whatever the partition.
        EXPECT_GT(scale_of(ref, iantyp == 2 ? 3 : 6), 0.0);
    }
}

} // namespace
} // namespace pc
