/*
 * Fills the program's global tables with small pile-cap models and supplies the 6x6 arithmetic and
 * model springs to check them. The head curves go into row 1 of their tables, and add_cap_pile
 * points a pile at that row and at pile property 1, so one set of curves serves the whole group.
 * The case and target helpers set the control values of a run. The spring functions need no piles:
 * spring_forces and spring_tangent take the same matrix and peak and must stay consistent with
 * each other.
 */
#include "tests/cap_fixture.hpp"

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "input/input.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"

namespace pc::test {

// Shorter lists leave the remaining components 0; more than six values would write past the array,
// as nothing checks the count.
FArray1<double, 6> vec(std::initializer_list<double> v) {
    FArray1<double, 6> out{};
    int i = 1;
    for (const double x : v)
        out(i++) = x;
    return out;
}

FArray1<double, 3> vec3(double a, double b, double c) {
    FArray1<double, 3> v;
    v(1) = a;
    v(2) = b;
    v(3) = c;
    return v;
}

FArray1<double, 6> times(const FArray2<double, 6, 6>& K, const FArray1<double, 6>& u) {
    FArray1<double, 6> f;
    for (int i = 1; i <= 6; ++i) {
        f(i) = 0.0;
        for (int j = 1; j <= 6; ++j)
            f(i) += K(i, j) * u(j);
    }
    return f;
}

// K is taken by value because MATINV replaces it with its inverse. A singular matrix only records
// a test failure; the product is still returned.
FArray1<double, 6> solve6(FArray2<double, 6, 6> K, const FArray1<double, 6>& P) {
    int ising = 0;
    MATINV(K.data(), 6, 6, ising);
    EXPECT_EQ(ising, 0);
    return times(K, P);
}

// The point counts come from d and rot, so f and torque must be at least as long. Points beyond
// the new count keep their earlier values.
void head_curves(const std::vector<double>& d,
                 const std::vector<double>& f,
                 const std::vector<double>& rot,
                 const std::vector<double>& torque) {
    LSUSR.NLSUPT(1) = static_cast<int>(d.size());
    for (std::size_t k = 0; k < d.size(); ++k) {
        LSUSR.LSUDSP(1, static_cast<int>(k) + 1) = d[k];
        LSUSR.LSULOD(1, static_cast<int>(k) + 1) = f[k];
    }
    TRUSR.NTRUPT(1) = static_cast<int>(rot.size());
    for (std::size_t k = 0; k < rot.size(); ++k) {
        TRUSR.TRUROT(1, static_cast<int>(k) + 1) = rot[k];
        TRUSR.TRUTOR(1, static_cast<int>(k) + 1) = torque[k];
    }
}

// Stiffness differs by side and range: 800 / 0.05 = 16000 below zero, 1500 / 0.02 = 75000 up to
// 0.02, then 1000 / 0.08 = 12500. Torsion is linear at 5000.
void nonlinear_head_curves() {
    head_curves({-0.05, 0.0, 0.02, 0.1}, {-800.0, 0.0, 1500.0, 2500.0}, {-0.01, 0.01},
                {-50.0, 50.0});
}

void add_cap_pile(int p, const CapPile& c) {
    auto& t = PILES;
    // The count only grows, so piles can be entered in any order.
    if (t.NPILE < p) t.NPILE = p;
    t.IPPROP(p) = 1;
    t.PCORX(p) = t.PTOPX(p) = c.x;
    t.PCORY(p) = t.PTOPY(p) = c.y;
    t.PCORZ(p) = c.z;
    t.PGRND(p) = c.ground;
    if (c.unit_multipliers) PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    t.PALPHA(p) = c.alpha;
    t.PBETA(p) = c.beta;
    t.PTHETA(p) = c.theta;
    // Batter is measured from the vertical: beta = pi/2 gives 0, beta = 1.3 gives 0.2708.
    t.PBATT(p) = kHalfPi - c.beta;
    t.PNUM(p) = 1.0;
    t.PAXF(p) = c.axf;
    t.ICONZ(p) = t.ICONY(p) = 2;
    t.ILSCRV(p) = 1;
    t.ITRCRV(p) = 1;
}

void one_cap_case(double tolcap, int maxitf) {
    auto& c = CURCAS;
    c.ICUR = 1;
    c.DTFAC = 1.0;
    c.DTFACMIN = 0.01;
    c.TOLCAP = tolcap;
    c.MAXITF = maxitf;
    LCASES.NLCASE = 1;
    for (const int u : {kChWarn, kChProgress, kChStop, kChPileTop})
        FILES.FNAMES(run_file_index(u)) = "run" + std::to_string(u);
    for (const int u : {kChSummary, kChCompact, kChStatus, kChCase, kChIter})
        open_memory(u);
}

// Without a trial only the two switches are cleared; the target values are set either way.
void target_trial(bool trial) {
    auto& t = TGTSRC;
    t.KESTIM = trial ? 1 : 0;
    t.KTGST = trial ? 2 : 0;
    t.NFACH = 2;
    t.IDOFTG = 2;
    t.TGTDSP = 1.0;
    t.TOLTGT = 1.0;
    ANLPTS.IPOINT = 1;
}

void si_unit_labels() { UNITLB(-1, 0); }

FArray2<double, 6, 6> spring_matrix() {
    // Symmetric, with each diagonal term larger than the rest of its row together, so it can be
    // inverted.
    const double k[6][6] = {{9e4, 0.0, 0.0, 0.0, 2e3, -1e3},  {0.0, 4e4, 0.0, 1e3, 0.0, 6e3},
                            {0.0, 0.0, 5e4, -2e3, -7e3, 0.0}, {0.0, 1e3, -2e3, 3e5, 0.0, 0.0},
                            {2e3, 0.0, -7e3, 0.0, 8e5, 1e4},  {-1e3, 6e3, 0.0, 0.0, 1e4, 7e5}};
    FArray2<double, 6, 6> m;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            m(i, j) = k[i - 1][j - 1];
    return m;
}

void spring_forces(FArray1<double, 6>& F,
                   const FArray2<double, 6, 6>& K,
                   const FArray1<double, 6>& U,
                   double peak) {
    for (int i = 1; i <= 6; ++i) {
        F(i) = 0.0;
        for (int j = 1; j <= 6; ++j)
            F(i) -= K(i, j) * U(j);
    }
    if (peak > 0.0 && U(1) > peak / K(1, 1)) {
        // Past the peak the vertical reaction falls with the settlement.
        const double uy = peak / K(1, 1);
        // With K(1,1) = 9e4, peak = 900 and only U(1) = 0.02 non-zero, uy = 0.01 and F(1) = -1800
        // + 900 + 450 = -450, half the peak. At uy the added term is 0, so the force has no jump.
        F(1) += K(1, 1) * (U(1) - uy) + 0.5 * K(1, 1) * (U(1) - uy);
    }
}

// Derivative of spring_forces by U, hence the minus sign. Past the peak only S(1,1) changes, to
// +0.5 K(1,1); the coupling terms stay linear.
void spring_tangent(FArray2<double, 6, 6>& S,
                    const FArray2<double, 6, 6>& K,
                    const FArray1<double, 6>& U,
                    double peak) {
    for (int k = 0; k < 36; ++k)
        S.data()[k] = -K.data()[k];
    if (peak > 0.0 && U(1) > peak / K(1, 1)) S(1, 1) = 0.5 * K(1, 1);
}

void CapPileModel::clay_over_sand(int segments) {
    CONTRL.IUNITS = 2;
    layers({{1, 0.0, 4.0, 25.0, 8.0, 0.01}, {4, 4.0, 30.0, 0.0, 10.0, 0.0, 0.0, 2e4, 35.0}});
    const double ei = 3e7 * 3.14159265358979 * std::pow(0.6, 4.0) / 64.0;
    section(20.0, segments, 0.6, ei, ei);
    nonlinear_head_curves();
}

void CapPileModel::linear_group(double axf) {
    const double k = 1000.0, ei = 4e10;
    // Ten characteristic lengths, about 1124.7, so the tip hardly affects the head; with the
    // doubled stiffness 2 EI it is still 8.4. The soil reaches three times as deep.
    const double length = 10.0 / std::pow(k / (4.0 * ei), 0.25);
    subgrade(0.0, 3.0 * length, k, k);
    section(length, 60, 1.0, ei, 2.0 * ei);
    head_curves({-0.01, 0.01}, {-1e4, 1e4}, {-1e-3, 1e-3}, {-5e5, 5e5});
    // Columns are y, z, alpha and beta; the second and third piles are battered.
    const std::array<std::array<double, 4>, 4> at{{{30.0, -40.0, 0.0, kHalfPi},
                                                   {-30.0, 40.0, 0.3, 1.3},
                                                   {0.0, 45.0, 2.0, 1.2},
                                                   {50.0, 0.0, -1.0, kHalfPi}}};
    for (int p = 1; p <= 4; ++p) {
        const auto& a = at[static_cast<std::size_t>(p - 1)];
        add_cap_pile(p, {.x = 1e-3,
                         .y = a[0],
                         .z = a[1],
                         .alpha = a[2],
                         .beta = a[3],
                         .axf = axf,
                         .ground = -1e-3});
    }
    set_pile_segments();
}

} // namespace pc::test
