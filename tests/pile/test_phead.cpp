// The head forces of a space pile against the routines they are assembled from, their
// invariance under a turn of the pile, a pile that fails, the tangent head stiffness of a linear
// pile against the closed forms, the difference steps it takes, and worker threads.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

using test::kHalfPi;
using test::times;
using test::vec;

double max_abs(const Vec6& v) {
    double m = 0.0;
    for (int i = 1; i <= 6; ++i)
        m = std::max(m, std::fabs(v(i)));
    return m;
}

// The pile-to-global rotation of pile p (the 6 x 6 block form).
Mat6 rotation(int p) {
    Mat6 a, b, r, rt;
    PILETRAN(p, a, b, r, rt);
    return r;
}

Mat6 transpose(const Mat6& m) {
    Mat6 t;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            t(i, j) = m(j, i);
    return t;
}

Mat6 product(const Mat6& a, const Mat6& b) {
    Mat6 c;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            c(i, j) = 0.0;
            for (int k = 1; k <= 6; ++k)
                c(i, j) += a(i, k) * b(k, j);
        }
    return c;
}

class PileHead : public test::LateralModel {
  protected:
    // Pile p of property 1 at the head depth `head`, the ground `ground` below it, turned by
    // the angles.
    void head_pile(int p, double head, double ground, double alpha, double beta, double theta) {
        test::add_cap_pile(
            p, {.x = head, .alpha = alpha, .beta = beta, .theta = theta, .ground = ground});
        set_pile_segments();
    }
    Vec6 forces(int p, const Vec6& dh, PileHeadResult* r = nullptr) {
        Vec6 f;
        f.fill(7.0);
        int status = 0;
        const PileHeadResult out = PHEADF(p, f, dh, status);
        EXPECT_EQ(status, 0);
        if (r != nullptr) *r = out;
        return f;
    }
};

// ---- Soft clay (SI: kN, m), a 0.6 m pile of 20 m in 50 segments, nonlinear head curves.

class SoftClayHead : public PileHead {
  protected:
    void SetUp() override {
        PileHead::SetUp();
        CONTRL.IUNITS = 2;
        CURCAS.TOLPIL = 1e-9;
        layers({{1, 0.0, 30.0, 25.0, 8.0, 0.01}});
        const double ei = 3e7 * 3.14159265358979 * std::pow(0.6, 4.0) / 64.0; // kN m^2
        section(20.0, 50, 0.6, ei, ei);
        test::nonlinear_head_curves();
    }
};

TEST_F(SoftClayHead, VerticalPileIsTheAxialTorsionalAndLateralAnalysesAssembled) {
    const Vec6 dh = vec({0.01, 0.02, -0.015, 0.002, -0.001, 0.003});
    for (const int cony : {2, 1}) {
        SCOPED_TRACE(cony);
        head_pile(kPile, 0.5, 0.0, 0.0, kHalfPi, 0.0);
        PILES.ICONY(kPile) = cony;
        PileHeadResult r;
        const Vec6 f = forces(kPile, dh, &r);
        ASSERT_TRUE(r.lateral.closed());

        // The fixture's profiles take the axial routine's output.
        int status = 0;
        double P = 0.0, T = 0.0;
        PAXIAL(kPile, P, dh(1), axdisp, axforc, status);
        P *= PILES.PAXF(kPile);
        PTORS(kPile, T, dh);
        ASSERT_NE(T, 0.0);
        double V1 = 0.0, V2 = 0.0, M1 = 0.0, M2 = 0.0;
        Mat6 ident;
        ident.fill(0.0);
        for (int i = 1; i <= 6; ++i)
            ident(i, i) = 1.0;
        PILESEG(kPile, status);
        LLP(kPile, dh(2), -dh(6), dh(3), dh(5), P, T, V1, V2, M1, M2, status, dh, ident, axdisp,
            axforc);
        ASSERT_EQ(status, 0);
        // A head pinned in either direction carries no torque.
        const Vec6 expected = vec({-P, -V1, -V2, cony == 1 ? 0.0 : -T, M2, -M1});
        const double scale = max_abs(expected);
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(f(i), expected(i), 1e-9 * scale) << i;
        if (cony == 1) {
            EXPECT_EQ(f(4), 0.0);
        }
    }
}

// The same pile turned by its angles, with the head displacement turned alike, gives the
// forces turned alike.
TEST_F(SoftClayHead, TurnedPileGivesTurnedForces) {
    head_pile(1, 0.5, 0.0, 0.0, kHalfPi, 0.0);
    const Vec6 d = vec({0.01, 0.02, -0.015, 0.002, -0.001, 0.003});
    const Vec6 f1 = forces(1, d);
    const Mat6 r1 = rotation(1);
    for (const auto& a : std::vector<std::array<double, 3>>{
             {0.3, 1.2, 0.4}, {-2.0, 0.9, 1.1}, {1.0, kHalfPi, 0.0}, {0.0, -0.7, 2.5}}) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        head_pile(2, 0.5, 0.0, a[0], a[1], a[2]);
        const Mat6 turn = product(rotation(2), transpose(r1));
        const Vec6 f2 = forces(2, times(turn, d));
        const Vec6 expected = times(turn, f1);
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(f2(i), expected(i), 1e-9 * max_abs(f1)) << i;
    }
}

// A pile that reaches below the deepest layer: the discretisation's status, zero forces and a
// zero stiffness; the caller's word is raised, never cleared.
TEST_F(SoftClayHead, PileBelowTheDeepestLayerGivesZeroForcesAndTheStatus) {
    head_pile(kPile, 15.0, 0.0, 0.0, kHalfPi, 0.0);
    const Vec6 d = vec({0.01, 0.02, -0.015, 0.002, -0.001, 0.003});
    Vec6 f;
    int status = 0;
    const PileHeadResult r = PHEADF(kPile, f, d, status);
    EXPECT_EQ(status, kStatusPileBelowLayers);
    EXPECT_FALSE(r.lateral.closed());
    EXPECT_EQ(max_abs(f), 0.0);
    Mat6 s;
    s.fill(7.0);
    PHEADK(kPile, s, d, status);
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(s(i, j), 0.0);
}

// Without closure the evaluation keeps the axial force and the torque and has no lateral
// forces or moments.
TEST_F(SoftClayHead, LateralAnalysisWithoutClosureKeepsOnlyTheAxialForceAndTheTorque) {
    head_pile(kPile, 0.5, 0.0, 0.0, kHalfPi, 0.0);
    CURCAS.MAXITP = 1;
    const Vec6 d = vec({0.01, 0.02, -0.015, 0.002, -0.001, 0.003});
    PileHeadResult r;
    const Vec6 f = forces(kPile, d, &r);
    EXPECT_EQ(r.lateral.cond, LateralCond::NoClosure);
    EXPECT_EQ(SOLFLG.ICOND.load(), 1);
    EXPECT_NEAR(f(1), -0.8 * 1500.0 * 0.5, 1e-9);
    EXPECT_NEAR(f(4), -50.0 * 0.2, 1e-12);
    EXPECT_NEAR(f(2), 0.0, 1e-12);
    EXPECT_NEAR(f(6), 0.0, 1e-12);
}

// Many piles at once on worker threads give the bits of the serial evaluation.
TEST_F(SoftClayHead, WorkerThreadsGiveTheSerialForcesAndStiffnesses) {
    constexpr int kN = 8;
    for (int p = 1; p <= kN; ++p) {
        head_pile(p, 0.5, 0.0, 0.2 * p, 1.0 + 0.05 * p, 0.1 * p);
        PILES.ICONY(p) = 1 + p % 2;
    }
    const auto dh = [](int p) {
        return vec({0.002 * p, 0.004 - 0.001 * p, 0.003, 1e-4 * p, -2e-4, 3e-4});
    };
    struct Out {
        Vec6 f;
        Mat6 k;
    };
    std::vector<Out> serial(kN + 1), parallel(kN + 1);
    const auto run = [&](int p, Out& o) {
        int status = 0;
        PHEADF(p, o.f, dh(p), status);
        Vec6 du = vec({1e-3, 0.0, 0.0, 1e-12, 0.0, 0.0});
        PHEADK(p, o.k, dh(p), du, 3, 0, status);
    };
    for (int p = 1; p <= kN; ++p)
        run(p, serial[static_cast<std::size_t>(p)]);
#pragma omp parallel for schedule(static, 1) num_threads(4)
    for (int p = 1; p <= kN; ++p)
        run(p, parallel[static_cast<std::size_t>(p)]);
    for (int p = 1; p <= kN; ++p) {
        const Out& s = serial[static_cast<std::size_t>(p)];
        const Out& q = parallel[static_cast<std::size_t>(p)];
        EXPECT_EQ(std::memcmp(s.f.data(), q.f.data(), sizeof(double) * 6), 0) << p;
        EXPECT_EQ(std::memcmp(s.k.data(), q.k.data(), sizeof(double) * 36), 0) << p;
    }
}

// ---- A linear pile: straight head curves, a fixed head 1e-3 in below the ground line in a
// Winkler soil (k = 1000 lb/in^2), EIz and EIy apart, beta h = 0.1 and 0.084.

class LinearHead : public PileHead {
  protected:
    static constexpr double kK = 1000.0;
    static constexpr double kEIz = 4e10;
    static constexpr double kEIy = 8e10;
    static constexpr double kAxial = 1e6; // lb/in, before the factor 0.8
    static constexpr double kTorsion = 5e8;
    static double beta(double ei) { return std::pow(kK / (4.0 * ei), 0.25); }

    void SetUp() override {
        PileHead::SetUp();
        const double length = 10.0 / beta(kEIz);
        subgrade(0.0, 3.0 * length, kK, kK);
        section(length, 100, 1.0, kEIz, kEIy);
        // Curve points near the head displacements: a lookup between points at +-a loses
        // eps a / step of the difference (2e-11 axial, 2e-8 in torsion).
        test::head_curves({-0.01, 0.01}, {-0.01 * kAxial, 0.01 * kAxial}, {-1e-3, 1e-3},
                          {-1e-3 * kTorsion, 1e-3 * kTorsion});
    }

    // The closed-form stiffness of the head in pile axes (the force on the pile per unit head
    // displacement): axial, torsion, and per lateral direction the long fixed-head pile on
    // springs, the deflection along axis 2 with the rotation about axis 3, along axis 3 with the
    // rotation about axis 2 (whose slope is the negative rotation).
    static Mat6 closed_form() {
        Mat6 k;
        k.fill(0.0);
        k(1, 1) = 0.8 * kAxial;
        k(4, 4) = kTorsion;
        const double bz = beta(kEIz), by = beta(kEIy);
        k(2, 2) = 4.0 * kEIz * bz * bz * bz;
        k(2, 6) = k(6, 2) = 2.0 * kEIz * bz * bz;
        k(6, 6) = 2.0 * kEIz * bz;
        k(3, 3) = 4.0 * kEIy * by * by * by;
        k(3, 5) = k(5, 3) = -2.0 * kEIy * by * by;
        k(5, 5) = 2.0 * kEIy * by;
        return k;
    }
};

TEST_F(LinearHead, HeadStiffnessOfALinearPileIsTheClosedFormTurnedToGlobalAxes) {
    const Mat6 k = closed_form();
    for (const auto& a : std::vector<std::array<double, 3>>{
             {0.0, kHalfPi, 0.0}, {0.3, 1.2, 0.4}, {-2.0, 0.6, 1.1}}) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        head_pile(kPile, 1e-3, -1e-3, a[0], a[1], a[2]);
        const Mat6 r = rotation(kPile);
        // Axial head displacement 1e-3 in and a twist of 1e-4 rad, no lateral displacement.
        const Vec6 dh = times(r, vec({1e-3, 0.0, 0.0, 1e-4, 0.0, 0.0}));
        Mat6 s;
        int status = 0;
        Vec6 du;
        du.fill(0.0);
        const PileHeadResult res = PHEADK(kPile, s, dh, du, 7, 1, status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(res.lateral.closed());
        // The expected matrix in global axes is -R K R^T; compare in pile axes.
        Mat6 local = product(transpose(r), product(s, r));
        for (int j = 1; j <= 6; ++j)
            for (int i = 1; i <= 6; ++i) {
                SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
                const double got = -local(i, j);
                const double want = k(i, j);
                const double scale = std::sqrt(k(i, i) * k(j, j));
                if (want == 0.0) {
                    EXPECT_NEAR(got, 0.0, 1e-7 * scale);
                } else if (i == 1 || i == 4) {
                    EXPECT_NEAR(got / want, 1.0, 1e-6);
                } else {
                    EXPECT_NEAR(got / want, 1.0, 5e-3);
                }
            }
        // The global matrix itself against the closed form turned.
        const Mat6 want_global = product(r, product(k, transpose(r)));
        double big = 0.0;
        for (int i = 1; i <= 36; ++i)
            big = std::max(big, std::fabs(want_global.data()[i - 1]));
        for (int i = 1; i <= 36; ++i)
            EXPECT_NEAR(-s.data()[i - 1], want_global.data()[i - 1], 5e-3 * big);
        // The slab program's entry is the plain-step stiffness.
        Mat6 slab;
        int own = 0;
        PHEADK(kPile, slab, dh, own);
        EXPECT_EQ(own, 0);
        EXPECT_EQ(std::memcmp(slab.data(), s.data(), sizeof(double) * 36), 0);
    }
}

// The steps PHEADK takes, read from head curves with a kink at delta, half the step expected,
// just beyond zero: slope k1 below it, k2 above, so that a central difference of step h > delta
// gives (k1 (h + delta) + k2 (h - delta)) / (2 h), from which h follows.
TEST_F(LinearHead, DifferenceStepsFollowTheUnitsTheIterationAndTheLastIncrement) {
    constexpr double k1 = 1e6, k2 = 3e6;
    head_pile(kPile, 1e-3, -1e-3, 0.0, kHalfPi, 0.0);
    PILES.PAXF(kPile) = 1.0;
    const double h0 = 1.0000000116860974e-7, h0si = 2.539999998986295e-9;
    const double r0 = 9.999999864239723e-12, small = 9.999999747378752e-5;
    struct Case {
        int units, kplain, itcap;
        double dlen, rlen; // lengths of the translation and rotation parts of the increment
        double h, r;
    };
    // clang-format off
    const Case cases[] = {
        {1, 1, 9, 0.0,  0.0,   h0,           r0},
        {3, 1, 1, 0.0,  0.0,   h0,           r0},
        {2, 1, 9, 0.0,  0.0,   h0si,         r0},
        {1, 0, 1, 1.0,  1.0,   h0 * small,   r0},
        {2, 0, 2, 1.0,  1.0,   h0si * small, r0},
        // 100 h0 = 1.0000000116860974e-5 exceeds 1e-5; 100 r0 = 9.999999864239723e-10 not 1e-9.
        {1, 0, 3, 1e-5,         1e-9,    h0 * small,   r0},
        {1, 0, 3, 1.0000001e-5, 9.99e-10, h0,          9.999999640722308e-14},
        {2, 0, 5, 1e-3, 1e-12, h0si,         9.999999640722308e-14},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "IUNITS " << c.units << " KPLAIN " << c.kplain
                                        << " ITCAP " << c.itcap << " " << c.dlen << " " << c.rlen);
        const double dt = 0.5 * c.h, dr = 0.5 * c.r;
        test::head_curves(
            {-4.0 * dt, dt, 1.0}, {-4.0 * k1 * dt, k1 * dt, k1 * dt + k2 * (1.0 - dt)},
            {-4.0 * dr, dr, 1.0}, {-4.0 * k1 * dr, k1 * dr, k1 * dr + k2 * (1.0 - dr)});
        CONTRL.IUNITS = c.units;
        // The lengths of the two parts, spread over their components.
        const double a = c.dlen / std::sqrt(3.0), b = c.rlen / std::sqrt(3.0);
        const Vec6 du = vec({a, -a, a, b, b, -b});
        Mat6 s;
        int status = 0;
        Vec6 dh;
        dh.fill(0.0);
        PHEADK(kPile, s, dh, du, c.itcap, c.kplain, status);
        ASSERT_EQ(status, 0);
        // -S(1,1) and -S(4,4) are the mean slopes over +- the step.
        const auto step = [&](double K, double delta) {
            return delta * (k1 - k2) / (2.0 * K - k1 - k2);
        };
        EXPECT_NEAR(step(-s(1, 1), dt) / c.h, 1.0, 1e-10);
        EXPECT_NEAR(step(-s(4, 4), dr) / c.r, 1.0, 1e-10);
    }
}

} // namespace
} // namespace pc
