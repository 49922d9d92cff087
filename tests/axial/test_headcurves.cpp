// The pile-head load-settlement and torque-rotation curves against the closed forms of an
// elastic pile: no side transfer (the head carries the tip load and shortens by q L / EA), and a
// side transfer uniform along the pile (every t-z curve on its flat tail).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "tests/axial/headcurve_fixture.hpp"
#include "tests/golden.hpp"

namespace pc::test {
namespace {

class HeadCurves : public HeadCurveModel {};

constexpr double kPi = 3.141592653589793;
constexpr double kMoves[9] = {0.0001, 0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1.0, 2.0};

// The drilled-shaft tip curve in sand, as its closed form: movements over D, loads over Q.
double drilled_sand_tip(double w, double d, double q) {
    const double wr[10] = {0, 0.005, 0.01, 0.015, 0.025, 0.03, 0.04, 0.05, 0.07, 0.1};
    const double qr[10] = {0, 0.175, 0.345, 0.485, 0.65, 0.73, 0.88, 1.015, 1.195, 1.46};
    for (int i = 1; i < 10; ++i)
        if (wr[i] * d >= w)
            return q *
                   (qr[i - 1] + (qr[i] - qr[i - 1]) * (w / d - wr[i - 1]) / (wr[i] - wr[i - 1]));
    return q * (qr[8] + (qr[9] - qr[8]) * (w / d - wr[8]) / (wr[9] - wr[8]));
}

// A drilled shaft of 24 in in sand without weight: no side resistance, so the head carries the
// tip load q(w) and moves by w + q L / EA; pull-out takes the tip area 1e-4. Both branches, the
// table LSTAB and the ninth tip movement of a wide and a narrow pile.
TEST_F(HeadCurves, NoSideTransferCarriesTheTipLoadToTheHead) {
    struct Case {
        double d;
        double ninth;
    };
    for (const Case c : {Case{24.0, 2.0}, Case{60.0, 3.0}}) {
        SCOPED_TRACE(c.d);
        layers({{4, 0, 2000, 0.0, 0.0, radians(35)}});
        const double length = 600.0, e = 4.0e6;
        pile(0.0, 0.0, 2, length, 20, c.d, e);
        const double area = kPi * c.d * c.d / 4.0;
        int status = 0;
        BranchPoints f1{}, u1{}, f2{}, u2{};
        ls_both(status, f1, u1, f2, u2);
        ASSERT_EQ(status, 0);
        for (int i = 1; i <= 9; ++i) {
            SCOPED_TRACE(i);
            const double w = i == 9 ? c.ninth : kMoves[i - 1];
            for (const int pass : {1, 2}) {
                const double q = drilled_sand_tip(w, c.d, 222.2 * (pass == 1 ? 1e-4 : area));
                const double f = pass == 1 ? f1(i) : f2(i), u = pass == 1 ? u1(i) : u2(i);
                EXPECT_NEAR(f, q, 1e-12 * q);
                const double want = w + q * length / (e * area);
                EXPECT_NEAR(u, want, 1e-12 * want);
                const int col = pass == 1 ? 10 - i : 10 + i;
                const double s = pass == 1 ? -1.0 : 1.0;
                EXPECT_EQ(LSTAB.TOPLOD(1, col), s * f);
                EXPECT_EQ(LSTAB.TOPMOV(1, col), s * u);
                EXPECT_EQ(LSTAB.TIPMOV(1, col), s * w);
            }
        }
        EXPECT_EQ(LSTAB.TOPMOV(1, 10), 0.0);
    }
}

// A driven pile in soft clay with a user side value f constant with depth: at tip movements of
// 0.5 in and more every t-z curve is on its flat tail t = 0.93 f, so the head carries
// q + t P L and moves by w + (q L + t P L^2 / 2) / EA. The tip in clay with e50 0.01: Q = 9 c A
// from 8 D e50 = 1.92 in on.
TEST_F(HeadCurves, UniformTransferOnTheFlatTails) {
    const double fs = 2.0, cu = 5.0, d = 24.0, length = 600.0, e = 4.0e6;
    layers({{1, 0, 2000, 0.04, cu, 0.0, 0.01, fs}});
    pile(0.0, 0.0, 1, length, 20, d, e);
    const double area = kPi * d * d / 4.0, per = kPi * d, ea = e * area;
    int status = 0;
    BranchPoints f1{}, u1{}, f2{}, u2{};
    ls_both(status, f1, u1, f2, u2);
    ASSERT_EQ(status, 0);
    const double t = 0.93 * fs;
    for (int i = 7; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const double w = kMoves[i - 1];
        for (const int pass : {1, 2}) {
            const double q = LSTAB.TIPLOD(1, pass == 1 ? 10 - i : 10 + i) * (pass == 1 ? -1 : 1);
            if (i == 9) {
                EXPECT_NEAR(q, 9.0 * cu * (pass == 1 ? 1e-4 : area), 1e-9 * q);
            }
            const double f = pass == 1 ? f1(i) : f2(i), u = pass == 1 ? u1(i) : u2(i);
            const double fw = q + t * per * length;
            const double uw = w + (q * length + t * per * length * length / 2.0) / ea;
            EXPECT_NEAR(f, fw, 1e-12 * fw);
            EXPECT_NEAR(u, uw, 1e-12 * uw);
        }
    }
}

// A negative side value of the user on a very soft pile: the middle movement of the lowest
// element swings between a pull (no transfer below zero movement) and a large push and never
// settles. The generation ends with status 36 after a warning naming the property and the
// curve; LSTAB keeps nothing of it.
TEST_F(HeadCurves, AnElementThatNeverSettlesEndsTheGeneration) {
    layers({{5, 0, 2000, 0.04, 5.0, 0.0, 0.01, -2.0}});
    pile(0.0, 0.0, 1, 600.0, 2, 24.0, 1e-3);
    for (const bool torque : {false, true}) {
        SCOPED_TRACE(torque);
        PSECT.GJT(1, 1) = PSECT.GJB(1, 1) = 1e-3;
        int status = 0, n = 0;
        BranchPoints f{}, u{};
        if (torque)
            TRCURVE(1, 2, 1, 1, status, n, f, u);
        else
            LSCURVE(1, 2, 1, 1, status, n, f, u);
        EXPECT_EQ(status, 36);
        const std::string log = memory_contents(kChLog);
        EXPECT_NE(log.find(torque ? "THE TORQUE-ROTATION CURVE OF PILE PROPERTY 1"
                                  : "THE LOAD-SETTLEMENT CURVE OF PILE PROPERTY 1"),
                  std::string::npos)
            << log;
        EXPECT_EQ(LSTAB.TOPMOV(1, 11), 0.0);
    }
}

// The torsional twin: pass 1 and pass 2 give the same points; with every surface movement on
// the flat tail (t = 0.93 f from 0.16 in: tip twists from 0.5 in / r on), T = t r P L and the
// head turns by theta_t + t r P L^2 / (2 GJ), to the order of the element length.
TEST_F(HeadCurves, TorqueRotationOnTheFlatTails) {
    const double fs = 2.0, d = 24.0, length = 600.0, gj = 5.0e10;
    layers({{1, 0, 2000, 0.04, 5.0, 0.0, 0.01, fs}});
    const int n = 100;
    pile(0.0, 0.0, 1, length, n, d);
    PSECT.GJT(1, 1) = PSECT.GJB(1, 1) = gj;
    const double r = d / 2.0, per = kPi * d;
    int status = 0, n1 = 0, n2 = 0;
    BranchPoints t1{}, r1{}, t2{}, r2{};
    TRCURVE(1, 1, 1, 1, status, n1, t1, r1);
    TRCURVE(1, 2, 1, 1, status, n2, t2, r2);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(n1, 9);
    EXPECT_EQ(n2, 9);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(t1(i), t2(i));
        EXPECT_EQ(r1(i), r2(i));
    }
    const double t = 0.93 * fs;
    for (int i = 7; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const double theta = kMoves[i - 1] / r;
        const double tw = t * r * per * length;
        const double rw = theta + t * r * per * length * length / (2.0 * gj);
        // The head node's curve carries 1e-6, so the top element takes half the transfer: the
        // torque falls short by t r P h / 2, that is tw / (2n).
        EXPECT_NEAR(t2(i), t * r * per * (length - length / n / 2.0), 1e-6 * tw);
        EXPECT_NEAR(t2(i), tw, 1.0001 * tw / (2.0 * n));
        EXPECT_NEAR(r2(i), rw, (rw - theta) / (2.0 * n));
    }
}

// A driven pile with its tip in clay lacking e50 or strength cannot have its torque curve: 34
// and 35, each with its block on the results report and the runtime log; a drilled shaft can.
TEST_F(HeadCurves, TipInClayWithoutE50OrStrength) {
    struct Case {
        int type;
        double cu, e50;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {1, 5.0, 0.0, 34, "THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"},
        {1, 0.0, 0.01, 35, "THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"},
        {2, 0.0, 0.0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        open_memory(kChLog);
        open_memory(kChResults);
        // Rock (code 6) has no default e50 to fill in.
        layers({{6, 0, 2000, 0.04, c.cu, 0.0, c.e50, 2.0}});
        pile(0.0, 0.0, c.type, 600.0, 10, 24.0);
        PSECT.GJT(1, 1) = PSECT.GJB(1, 1) = 5e10;
        int status = 0, n = 0;
        BranchPoints t{}, u{};
        TRCURVE(1, 2, 1, 1, status, n, t, u);
        EXPECT_EQ(status, c.status);
        if (c.text) {
            for (const int ch : {kChLog, kChResults}) {
                const std::string s = memory_contents(ch);
                EXPECT_NE(s.find("**** WARNING ****"), std::string::npos);
                EXPECT_NE(s.find(c.text), std::string::npos) << s;
            }
        }
    }
}

} // namespace
} // namespace pc::test

namespace pc::test {
namespace {

// The reports of one small pile, both branches: a driven pile of 4 elements with 20 in of free
// length in soft clay over sand, on the axial-curve report (layer curves, tip curve, summaries),
// the axial-response listing and the load-settlement dump.
TEST_F(HeadCurves, ReportsOfASmallPile) {
    layers({{1, 20, 140, 0.04, 5.0, 0.0, 0.01}, {4, 140, 600, 0.035, 0, radians(32)}});
    pile(0.0, 20.0, 1, 240.0, 4, 18.0);
    int status = 0;
    BranchPoints f1{}, u1{}, f2{}, u2{};
    int n = 0;
    LSCURVE(1, 1, 2, 1, status, n, f1, u1);
    LSCURVE(1, 2, 2, 1, status, n, f2, u2);
    ASSERT_EQ(status, 0);
    expect_golden(memory_contents(kChAxial), "headcurves-small-pile", "axial");
    expect_golden(memory_contents(kChAxList), "headcurves-small-pile", "axlist");
    expect_golden(memory_contents(kChLSDump), "headcurves-small-pile", "lsdump");

    // The torsional twin of the same pile on a fresh report.
    open_memory(kChAxial);
    PSECT.GJT(1, 1) = PSECT.GJB(1, 1) = 5.0e10;
    TRCURVE(1, 1, 2, 1, status, n, f1, u1);
    TRCURVE(1, 2, 2, 1, status, n, f2, u2);
    ASSERT_EQ(status, 0);
    expect_golden(memory_contents(kChAxial), "headcurves-small-pile", "axial-torque");
}

// Forty layers, the most the input allows: the report's layer table holds its 3 x 40 + 2
// curves, more than a pile's 112, each numbered in turn.
TEST_F(HeadCurves, TheLayerTableHoldsFortyLayers) {
    std::vector<SoilLayer> ls;
    for (int i = 0; i < 40; ++i)
        ls.push_back({1, 20.0 * i, 20.0 * (i + 1), 0.04, 5.0, 0.0, 0.01});
    layers(ls);
    pile(0.0, 0.0, 1, 600.0, 10, 24.0);
    int status = 0, n = 0;
    BranchPoints f{}, u{};
    LSCURVE(1, 1, 1, 1, status, n, f, u);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(n, 9);
    const std::string r = memory_contents(kChAxial);
    EXPECT_NE(r.find("\n          122         10      0.6666E+02\n"), std::string::npos);
    EXPECT_EQ(r.find("          123         10"), std::string::npos);
}

} // namespace
} // namespace pc::test
