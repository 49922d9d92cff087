// One solve of the beam-column (row terms, five-band elimination, tip system, back
// substitution), both directions of the space model eliminated together and the plane model's
// one, against a plain one-direction reference solved direction by direction: the deflections
// bit for bit, the finiteness and the closure test alike, over a table of piles with random
// rigidity, axial force, soil modulus, load and head rows, rows without rigidity or soil (a zero
// pivot), a singular tip system, an infinite soil modulus and one that is not a number.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "pile/lateral.hpp"

namespace pc {
namespace {

// The reference: one direction at a time, each quantity in its own slot array.
struct RefDirection {
    SlotArray y{}, R{}, Q{}, W{}, A{}, B{}, C{}, rb{}, rc{}, rd{};
};

struct RefChecks {
    bool finite = true;
    bool within = true;
};

RefChecks reference_solve(RefDirection& d, const SlotArray& Es, int n, double h2, double tol) {
    const double h4 = h2 * h2;
    for (int s = 5; s <= n + 4; ++s) {
        const double qh = d.Q(s) * h2;
        d.rb(s) = -2.0 * d.R(s - 1) - 2.0 * d.R(s) + qh;
        d.rc(s) = d.R(s - 1) + 4.0 * d.R(s) + d.R(s + 1) - 2.0 * qh;
        d.rd(s) = -2.0 * d.R(s) - 2.0 * d.R(s + 1) + qh;
    }
    for (int s = 5; s <= n + 4; ++s) {
        const double a = d.R(s - 1);
        const double c = d.rc(s) + Es(s) * h4;
        const double e = d.R(s + 1);
        const double f = d.W(s) * h4;
        const double bp = d.rb(s) + a * d.B(s - 2);
        const double cp = c + a * d.C(s - 2) + bp * d.B(s - 1);
        const double dp = d.rd(s) + bp * d.C(s - 1);
        const double m = cp == 0.0 ? 0.0 : -1.0 / cp;
        d.A(s) = m * (a * d.A(s - 2) + bp * d.A(s - 1) - f);
        d.B(s) = m * dp;
        d.C(s) = m * e;
    }
    const int t = n + 4;
    const double T = (d.Q(t) * h2 - 2.0 * d.R(t)) / d.R(t);
    const double a0 = d.A(t), b0 = d.B(t), c0 = d.C(t);
    const double a1 = d.A(t - 1), b1 = d.B(t - 1), c1 = d.C(t - 1);
    const double a2 = d.A(t - 2), b2 = d.B(t - 2), c2 = d.C(t - 2);
    const double al11 = c1 + 1.0 + b0 * (b1 - 2.0);
    const double al12 = c0 * (b1 - 2.0);
    const double be1 = -(a1 + a0 * (b1 - 2.0));
    const double g = b2 + T;
    const double al21 = g * (b1 * b0 + c1) + c2 * b0 - T;
    const double al22 = g * b1 * c0 + c2 * c0 - 1.0;
    const double be2 = -(g * (a1 + b1 * a0) + a2 + c2 * a0);
    const double det = al11 * al22 - al12 * al21;
    double u = 0.0, v = 0.0;
    if (det != 0.0) {
        u = (be1 * al22 - al12 * be2) / det;
        v = (al11 * be2 - al21 * be1) / det;
    }
    const SlotArray y0 = d.y;
    d.y(t + 1) = u;
    d.y(t + 2) = v;
    d.y(t + 3) = 0.0;
    for (int s = t; s >= 1; --s)
        d.y(s) = d.A(s) + d.B(s) * d.y(s + 1) + d.C(s) * d.y(s + 2);
    RefChecks out;
    for (int s = 1; s <= n + 7; ++s)
        out.finite = out.finite && std::isfinite(d.y(s));
    for (int s = 4; s <= n + 4; ++s)
        out.within = out.within && std::fabs(d.y(s) - y0(s)) < tol;
    return out;
}

enum class Kind {
    Random,       // realistic random values
    NoRigidity,   // rigidity, axial force and soil modulus 0 over a stretch: zero pivots
    SingularTip,  // one segment with head rows that make the tip system singular
    InfiniteSoil, // a soil modulus that is infinite at one node: a fixed point, still finite
    NanSoil,      // a soil modulus that is not a number at one node: no finite solution
};

struct Case {
    const char* name;
    int ndir;
    int n;
    Kind kind;
    unsigned seed;
};

class LateralSolve : public ::testing::TestWithParam<Case> {};

// Fills both the work and the reference directions with the same data.
void fill(const Case& c, lateral::LateralWork& wk, RefDirection ref[2], SlotArray& Es) {
    std::mt19937_64 gen(c.seed);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    const auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * u01(gen); };
    const int n = c.n;
    wk.n = n;
    wk.ndir = c.ndir;
    wk.plane = c.ndir == 1;
    wk.h = uniform(0.1, 0.4);
    wk.h2 = wk.h * wk.h;
    wk.h4 = wk.h2 * wk.h2;
    Es = SlotArray{};
    for (int s = 4; s <= n + 4; ++s)
        Es(s) = uniform(0.0, 2e4) * (s - 3);
    for (int k = 0; k < c.ndir; ++k) {
        auto& d = wk.dir[k];
        auto& r = ref[k];
        r = RefDirection{};
        const double ei = uniform(1e4, 1e6);
        for (int s = 3; s <= n + 6; ++s) {
            r.R(s) = ei * uniform(0.5, 1.5);
            r.Q(s) = uniform(-2e3, 2e3);
        }
        for (int s = 4; s <= n + 4; ++s)
            r.W(s) = uniform(-50.0, 50.0);
        for (int s = 1; s <= n + 7; ++s)
            r.y(s) = uniform(-1e-2, 1e-2);
        // Head rows: y(4) the head deflection, row 3 a rotational spring.
        r.A(4) = uniform(-0.05, 0.05);
        r.A(3) = uniform(-0.1, 0.1);
        r.C(3) = uniform(-1.0, 1.0);
        if (c.kind == Kind::NoRigidity) {
            for (int s = n / 3; s <= n / 2; ++s) {
                r.R(s + 4) = 0.0;
                r.Q(s + 4) = 0.0;
                Es(s + 4) = 0.0;
            }
        }
        if (c.kind == Kind::SingularTip) {
            r.B(4) = 2.0;
            r.C(4) = -1.0;
        }
        d.R = r.R;
        d.Q = r.Q;
        d.W = r.W;
        d.y = r.y;
        d.A = d.B = d.C = SlotArray{};
        for (int s = 1; s <= 4; ++s) {
            d.A(s) = r.A(s);
            d.B(s) = r.B(s);
            d.C(s) = r.C(s);
        }
    }
    if (c.kind == Kind::InfiniteSoil) Es(n / 2 + 4) = std::numeric_limits<double>::infinity();
    if (c.kind == Kind::NanSoil) Es(n / 2 + 4) = std::numeric_limits<double>::quiet_NaN();
    wk.Es = Es;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST_P(LateralSolve, DeflectionsBitForBitAsDirectionByDirection) {
    const Case& c = GetParam();
    lateral::LateralWork wk;
    RefDirection ref[2];
    SlotArray Es;
    fill(c, wk, ref, Es);

    // Solves on the same data: the first against random old deflections, the later ones against
    // the deflections they reproduce, with a tolerance of 0 (nothing is within it), one that the
    // reproduced deflections meet, and that one with one old deflection of the last direction
    // moved by twice the tolerance, at the tip (counted) or at slot 3 (not counted).
    struct Pass {
        double tol;
        int moved_slot; // 0: none
    };
    const Pass passes[] = {{1e-3, 0}, {0.0, 0}, {1e-12, 0}, {1e-12, c.n + 4}, {1e-12, 3}};
    lateral::prepare_rows(wk);
    for (const Pass& pass : passes) {
        SCOPED_TRACE(testing::Message()
                     << "tolerance " << pass.tol << " moved " << pass.moved_slot);
        if (pass.moved_slot > 0) {
            const int k = c.ndir - 1;
            ref[k].y(pass.moved_slot) += 2.0 * pass.tol;
            wk.dir[k].y(pass.moved_slot) = ref[k].y(pass.moved_slot);
        }
        const lateral::SolveChecks got = lateral::solve_directions(wk, pass.tol);
        RefChecks want;
        for (int k = 0; k < c.ndir; ++k) {
            const RefChecks r = reference_solve(ref[k], Es, c.n, wk.h2, pass.tol);
            want.finite = want.finite && r.finite;
            want.within = want.within && r.within;
        }
        ASSERT_EQ(got.finite, want.finite);
        if (!want.finite) {
            EXPECT_EQ(c.kind, Kind::NanSoil);
            return;
        }
        EXPECT_EQ(got.within, want.within);
        for (int k = 0; k < c.ndir; ++k)
            for (int s = 1; s <= c.n + 7; ++s)
                ASSERT_EQ(bits(wk.dir[k].y(s)), bits(ref[k].y(s)))
                    << "direction " << k + 1 << " slot " << s << ": " << wk.dir[k].y(s)
                    << " against " << ref[k].y(s);
    }
    EXPECT_NE(c.kind, Kind::NanSoil);
}

const Case kCases[] = {
    {"space_100", 2, 100, Kind::Random, 1},
    {"space_37", 2, 37, Kind::Random, 2},
    {"space_2", 2, 2, Kind::Random, 3},
    {"space_1", 2, 1, Kind::Random, 4},
    {"space_no_rigidity", 2, 60, Kind::NoRigidity, 5},
    {"space_singular_tip", 2, 1, Kind::SingularTip, 6},
    {"space_infinite_soil", 2, 50, Kind::InfiniteSoil, 7},
    {"space_nan_soil", 2, 50, Kind::NanSoil, 13},
    {"plane_100", 1, 100, Kind::Random, 8},
    {"plane_1", 1, 1, Kind::Random, 9},
    {"plane_no_rigidity", 1, 60, Kind::NoRigidity, 10},
    {"plane_singular_tip", 1, 1, Kind::SingularTip, 11},
    {"plane_infinite_soil", 1, 50, Kind::InfiniteSoil, 12},
    {"plane_nan_soil", 1, 50, Kind::NanSoil, 14},
};

std::string case_name(const testing::TestParamInfo<Case>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, LateralSolve, ::testing::ValuesIn(kCases), case_name);

} // namespace
} // namespace pc
