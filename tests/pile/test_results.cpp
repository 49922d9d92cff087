// The per-pile result store: the envelope rule on every table it widens, the columns and slots
// each routine writes and leaves, the node-record layouts, the pile rotation and the read-back
// springs.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using ResultStore = test::RunFixture;

// Compare with same() below, since a plain equality test with NaN always fails.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kOld = -7.0; // what the tables held before, where nothing may be written

// One update of an envelope pair: the start flag, the pair before, the value, the pair after.
struct EnvelopeCase {
    // Printed as the trace of a failure; the remaining fields are the state before, the new value
    // and the state expected after.
    const char* what;
    // In the cases below only 1 restarts the pair from the value; 0, 2 and 3 widen what is held.
    int ienvin;
    double mn, mx, v;
    double mn_after, mx_after;
};

// clang-format off
const std::vector<EnvelopeCase> kEnvelopeCases = {
    {"start sets both from a negative value", 1,  0.0,  0.0, -3.0, -3.0, -3.0},
    {"start ignores what was held",           1, -9.0,  9.0,  2.0,  2.0,  2.0},
    {"start takes a NaN as written",          1, -1.0,  1.0, kNaN, kNaN, kNaN},
    {"below the minimum widens it",           2, -3.0, -3.0, -5.0, -5.0, -3.0},
    {"above the maximum widens it",           3, -5.0, -3.0, -1.0, -5.0, -1.0},
    {"inside leaves both",                    2, -5.0,  4.0,  1.0, -5.0,  4.0},
    {"equal to the minimum leaves both",      2, -5.0,  4.0, -5.0, -5.0,  4.0},
    {"equal to the maximum leaves both",      2, -5.0,  4.0,  4.0, -5.0,  4.0},
    {"a NaN never widens",                    2, -5.0,  4.0, kNaN, -5.0,  4.0},
    {"zero flag is not a start",              0,  1.0,  1.0,  3.0,  1.0,  3.0},
};
// clang-format on

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Every case through the three store routines, on every entry each writes; the entries each
// must leave keep kOld.
TEST_F(ResultStore, EnvelopeRuleOnPileTopsAndProfiles) {
    // An inner pile number, so that entries 6 and 8 on either side can be checked as untouched.
    constexpr int p = 7;
    constexpr int segments = 10; // slots 4..14
    // The fourteen pile-top columns the plane routine fills; it must leave 8 to 13 and 21 to 26
    // alone.
    const auto plane_column = [](int c) { return c <= 7 || (c >= 14 && c <= 20); };
    for (const EnvelopeCase& c : kEnvelopeCases) {
        SCOPED_TRACE(c.what);
        ENVFLG.IENVIN = c.ienvin;
        // 0 runs the space pile-top routine, 1 the plane one, 2 the node profiles. Each pass
        // refills the tables first, so no routine sees what another left.
        for (int model = 0; model < 3; ++model) {
            for (int k = 1; k <= kNumTopValues; ++k) {
                PILERES.PTRES(p, k) = kOld;
                // Columns the plane routine must skip start from kOld rather than the case's pair,
                // so a stray update of them shows.
                ENVMIN.ENVPTMN(p, k) = model == 1 && !plane_column(k) ? kOld : c.mn;
                ENVMAX.ENVPTMX(p, k) = model == 1 && !plane_column(k) ? kOld : c.mx;
            }
            for (int q = 1; q <= kNumResultCols; ++q)
                for (int s = 1; s <= kNodeSlots; ++s) {
                    // Ten segments have eleven nodes, in slots 4 to 14; the slots before and after
                    // act as guards.
                    const bool stored = s >= 4 && s <= segments + 4;
                    PILERES.PRRES(p, s, q) = kOld;
                    ENVMIN.ENVPRMN(p, s, q) = stored ? c.mn : kOld;
                    ENVMAX.ENVPRMX(p, s, q) = stored ? c.mx : kOld;
                }
            if (model == 0) {
                // Every component carries the same value, so one expected result serves all
                // columns; which argument goes where is tested separately below.
                FArray1<double, 6> v{};
                v.fill(c.v);
                SAVPTOP(p, c.v, v, v, v, v);
            } else if (model == 1) {
                SAVPTOP2D(p, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v);
            } else {
                NodeRecord r{};
                r.fill(c.v);
                // The second argument is the slot of the tip, not the number of nodes.
                SAVNODE(p, segments + 4, r);
            }
            // Mismatches are counted and reported once per routine, which keeps one fault from
            // printing a line for every table entry.
            int wrong = 0;
            if (model < 2) {
                for (int k = 1; k <= kNumTopValues; ++k) {
                    const bool w = model == 0 || plane_column(k);
                    // The current result is replaced on each call, even by a NaN; only the minimum
                    // and maximum follow the envelope rule.
                    wrong += !same(PILERES.PTRES(p, k), w ? c.v : kOld);
                    wrong += !same(ENVMIN.ENVPTMN(p, k), w ? c.mn_after : kOld);
                    wrong += !same(ENVMAX.ENVPTMX(p, k), w ? c.mx_after : kOld);
                }
            } else {
                for (int q = 1; q <= kNumResultCols; ++q)
                    for (int s = 1; s <= kNodeSlots; ++s) {
                        const bool w = s >= 4 && s <= segments + 4;
                        wrong += !same(PILERES.PRRES(p, s, q), w ? c.v : kOld);
                        wrong += !same(ENVMIN.ENVPRMN(p, s, q), w ? c.mn_after : kOld);
                        wrong += !same(ENVMAX.ENVPRMX(p, s, q), w ? c.mx_after : kOld);
                    }
            }
            EXPECT_EQ(wrong, 0) << "routine "
                                << (model == 0   ? "SAVPTOP"
                                    : model == 1 ? "SAVPTOP2D"
                                                 : "SAVNODE");
            // Neighbouring piles are never written.
            EXPECT_EQ(PILERES.PTRES(p - 1, 1), 0.0);
            EXPECT_EQ(PILERES.PRRES(p + 1, 4, 1), 0.0);
            EXPECT_EQ(ENVMAX.ENVPRMX(p + 1, 4, 1), 0.0);
        }
    }
}

// Each column of SAVPTOP and SAVPTOP2D from its own argument; the stress twice.
TEST_F(ResultStore, PileTopColumnsOfEachArgument) {
    ENVFLG.IENVIN = 1;
    FArray1<double, 6> dg{}, dl{}, fg{}, fl{};
    for (int k = 1; k <= 6; ++k) {
        // The hundreds name the array and the last digit the component: 304 is dl(4), expected in
        // column 13 + 4 = 17.
        dg(k) = 100 + k;
        fg(k) = 200 + k;
        dl(k) = 300 + k;
        fl(k) = 400 + k;
    }
    // The argument order differs from the column order: both displacement arrays come before the
    // forces here, while the columns hold global displacements, global forces and the stress, then
    // the same three in pile axes.
    SAVPTOP(2, 99.0, dg, dl, fg, fl);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(PILERES.PTRES(2, k), 100 + k);
        EXPECT_EQ(PILERES.PTRES(2, k + 6), 200 + k);
        EXPECT_EQ(PILERES.PTRES(2, k + 13), 300 + k);
        EXPECT_EQ(PILERES.PTRES(2, k + 19), 400 + k);
    }
    EXPECT_EQ(PILERES.PTRES(2, 13), 99.0);
    EXPECT_EQ(PILERES.PTRES(2, 26), 99.0);

    // Arguments 2..14 of SAVPTOP2D (values 2..14) and the column each fills.
    SAVPTOP2D(3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
    // Indexed by argument position less one; the leading 0 stands for the pile number, which fills
    // no column. Argument 5, for example, is at index 4 and goes to column 14.
    const int column[14] = {0, 1, 2, 3, 14, 15, 16, 4, 5, 6, 17, 18, 19, 7};
    for (int a = 2; a <= 14; ++a)
        EXPECT_EQ(PILERES.PTRES(3, column[a - 1]), a) << "argument " << a;
    // The last argument is stored a second time, beside its place in column 7.
    EXPECT_EQ(PILERES.PTRES(3, 20), 14.0);
    for (const int c : {8, 9, 10, 11, 12, 13, 21, 22, 23, 24, 25, 26})
        EXPECT_EQ(PILERES.PTRES(3, c), 0.0) << c;
}

TEST_F(ResultStore, NodeStoreBelowTheHeadSlotIsANoOp) {
    ENVFLG.IENVIN = 1;
    NodeRecord r{};
    r.fill(5.0);
    // The head is in slot 4, so a tip slot of 3 or less describes no node, and neither the results
    // nor the envelopes may change.
    for (const int tip : {3, 0, -2}) {
        SAVNODE(1, tip, r);
        int written = 0;
        for (int q = 1; q <= kNumResultCols; ++q)
            for (int s = 1; s <= kNodeSlots; ++s)
                written += PILERES.PRRES(1, s, q) != 0.0 || ENVMIN.ENVPRMN(1, s, q) != 0.0 ||
                           ENVMAX.ENVPRMX(1, s, q) != 0.0;
        EXPECT_EQ(written, 0) << tip;
    }
    // A one-segment pile stores its head and tip slots.
    SAVNODE(1, 5, r);
    // The highest quantity is checked at the head and the first at the tip; slot 6, just past the
    // tip, must stay empty.
    EXPECT_EQ(PILERES.PRRES(1, 4, 29), 5.0);
    EXPECT_EQ(PILERES.PRRES(1, 5, 1), 5.0);
    EXPECT_EQ(PILERES.PRRES(1, 6, 1), 0.0);
}

// Argument k of PACKNOD (PACKNOD2D) holds 1000 k + slot; the record must hold it in the
// quantity of the layout, every slot, and the plane model's record 0 in the space-only ones.
TEST_F(ResultStore, NodeRecordLayouts) {
    // The record itself is argument 1, so array k is argument k + 2. Slot 5 of a[2] holds 4005 and
    // belongs in quantity 9.
    std::vector<SlotArray> a(28);
    std::vector<SlotFlags> f(2);
    for (int k = 0; k < 28; ++k)
        for (int s = 1; s <= kNodeSlots; ++s)
            a[k](s) = 1000.0 * (k + 2) + s;
    // The two flag arrays are opposite in every slot, so exchanging them would be noticed.
    for (int s = 1; s <= kNodeSlots; ++s) {
        f[0](s) = s % 2;
        f[1](s) = 1 - s % 2;
    }
    NodeRecord r{};
    // Filled with a value no argument contains, so a quantity left unwritten counts as wrong.
    r.fill(kOld);
    PACKNOD(r, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
            a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24],
            a[25], a[26], f[0], f[1]);
    // Quantity filled by the argument in position 2, 3, ...
    const int space_q[29] = {2,  3,  9, 10, 12, 13, 15, 16, 19, 20, 21, 4,  11, 17, 14,
                             24, 25, 1, 18, 5,  6,  7,  8,  22, 23, 26, 27, 28, 29};
    int wrong = 0;
    // Stops before the last two positions of the table, which are the flags in quantities 28 and
    // 29.
    for (int k = 0; k < 27; ++k)
        for (int s = 1; s <= kNodeSlots; ++s)
            wrong += r(s, space_q[k]) != 1000.0 * (k + 2) + s;
    for (int s = 1; s <= kNodeSlots; ++s) {
        wrong += r(s, 28) != s % 2;
        wrong += r(s, 29) != 1 - s % 2;
    }
    EXPECT_EQ(wrong, 0);

    r.fill(kOld);
    PACKNOD2D(r, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
              a[13], f[0]);
    const int plane_q[14] = {2, 9, 12, 15, 19, 20, 24, 25, 1, 18, 5, 6, 22, 26};
    // One element more than the 29 quantities, so that it can be indexed from 1.
    std::vector<bool> filled(30, false);
    wrong = 0;
    for (int k = 0; k < 14; ++k) {
        filled[plane_q[k]] = true;
        for (int s = 1; s <= kNodeSlots; ++s)
            wrong += r(s, plane_q[k]) != 1000.0 * (k + 2) + s;
    }
    filled[28] = true;
    for (int s = 1; s <= kNodeSlots; ++s)
        wrong += r(s, 28) != s % 2;
    // The record held kOld before the call, so the zeros found here must have been written by
    // PACKNOD2D itself.
    for (int q = 1; q <= kNumResultCols; ++q)
        if (!filled[q])
            for (int s = 1; s <= kNodeSlots; ++s)
                wrong += r(s, q) != 0.0;
    EXPECT_EQ(wrong, 0);
}

// ROTPILE is the pile-to-structure rotation of PILETRAN's TLOCGL, for any orientation; a
// horizontal pile along +Y turns its axis into +Y.
TEST_F(ResultStore, PileRotationIsTheTransformationOfThePileMatrices) {
    struct Angles {
        double alpha, beta, theta;
    };
    // The arc cosine of 0 is a quarter turn, the beta of a vertical pile.
    const double right = std::acos(0.0);
    // The horizontal pile has to stay last: the check after the loop relies on its angles still
    // being in PILES.
    for (const Angles& g : {Angles{0.0, right, 0.0}, Angles{0.3, right - 0.26, 0.2},
                            Angles{-2.1, 0.4, 1.3}, Angles{0.0, 0.0, 0.0}}) {
        PILES.NPILE = 4;
        PILES.PALPHA(4) = g.alpha;
        PILES.PBETA(4) = g.beta;
        PILES.PTHETA(4) = g.theta;
        FArray2<double, 6, 6> tf{}, td{}, tl{}, tg{};
        PILETRAN(4, tf, td, tl, tg);
        // The three unit vectors test one column of the rotation each; the last vector mixes all
        // of them with both signs.
        for (const auto& v : {std::vector<double>{1, 0, 0}, std::vector<double>{0, 1, 0},
                              std::vector<double>{0, 0, 1}, std::vector<double>{0.3, -1.7, 2.9}}) {
            double X, Y, Z;
            ROTPILE(4, v[0], v[1], v[2], X, Y, Z);
            const double out[3] = {X, Y, Z};
            for (int i = 1; i <= 3; ++i) {
                // Only the upper left 3 by 3 block is needed; the lower one repeats it for
                // rotations and moments.
                const double ref = tl(i, 1) * v[0] + tl(i, 2) * v[1] + tl(i, 3) * v[2];
                EXPECT_NEAR(out[i - 1], ref, 1e-14) << g.alpha << " " << g.beta << " " << i;
            }
        }
    }
    double X, Y, Z;
    ROTPILE(4, 1.0, 0.0, 0.0, X, Y, Z); // the last orientation: alpha = beta = theta = 0
    EXPECT_NEAR(X, 0.0, 1e-15);
    EXPECT_NEAR(Y, 1.0, 1e-15);
    EXPECT_NEAR(Z, 0.0, 1e-15);
    PILES.PBETA(4) = right; // vertical: unchanged
    ROTPILE(4, 0.5, -0.25, 2.0, X, Y, Z);
    EXPECT_NEAR(X, 0.5, 1e-15);
    EXPECT_NEAR(Y, -0.25, 1e-15);
    EXPECT_NEAR(Z, 2.0, 1e-15);
}

TEST_F(ResultStore, ReadBackSpringsOfTheNodesOnly) {
    PILES.NPILE = 2;
    // The segment count is reached through the pile's property. Pile 2 uses property 3, so looking
    // it up by pile number would not find the 10 segments.
    PILES.IPPROP(2) = 3;
    PPROPS.NSEGP(3) = 10;
    // Springs are set in all slots, also past the tip, so that copying too many would show.
    for (int j = 1; j <= kNodeSlots; ++j)
        EQSPR.SEQNOD(2, j) = 10.0 * j;
    NodeArray es{};
    es.fill(kOld);
    NODEQK(2, es);
    // Ten segments give eleven nodes: es(11) becomes 110, while es(12) keeps its old -7.
    for (int j = 1; j <= kNodeSlots; ++j)
        EXPECT_EQ(es(j), j <= 11 ? 10.0 * j : kOld) << j;
}

} // namespace
} // namespace pc
