// The closure loop of the laterally loaded pile, shared by LLP and LLP2D: rigidity and axial
// force at the slots, the head rows, the banded elimination with the tip system, the new soil
// modulus after each solve, the closure test, the head values, and the conditions that end a
// pile's analysis without results (no closure, a p-y status, a value that is not finite).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "pile/lateral.hpp"
#include "soil/soil.hpp"

namespace pc::lateral {

const NodeArray& no_movement() {
    static constexpr NodeArray kNone{};
    return kNone;
}

namespace {

namespace lt = log_text;

const Format kNoClosure(layout_of("(/,/,5X,",
                                  quoted(lt::kLineMark),
                                  ",2X,'NO CLOSURE OF A LLP AFTER ',I5,2X,"
                                  "'ITERATIONS',10X,",
                                  quoted(lt::kPile),
                                  ",I5)"));
const Format kNotFinite(layout_of("(/,/,5X,",
                                  quoted(lt::kLineMark),
                                  ",2X,'NO FINITE SOLUTION OF A LLP IN SOLVE',"
                                  "I5,2X,'(DEFLECTION, MOMENT OR EI)',2X,",
                                  quoted(lt::kPile),
                                  ",I5)"));

// The warnings of a pile go to the results report only outside the stiffness estimation and the
// incremental points; always to the runtime log.
void warn(const Format& f, int count, int p) {
    if (CURCAS.IANOPT <= 0 && ANLPTS.IPUSH <= 0) write_fmt(kChResults, f, {count, p});
    write_fmt(kChLog, f, {count, p});
}

// Ends the pile's analysis with ICOND := 1, the value that fails the current load step.
LateralResult fail(LateralCond cond, int solves) {
    SOLFLG.ICOND.store(1);
    return LateralResult{cond, solves};
}

// A deflection, moment or rigidity that is not finite (a moment-curvature curve with repeated
// points, a section without rigidity): the pile's analysis ends before any of it reaches a
// result.
LateralResult not_finite(int p, int solves) {
    warn(kNotFinite, solves, p);
    return fail(LateralCond::NotFinite, solves);
}

// x * 0 is 0 for every finite x and NaN otherwise: one sum tells whether a range is finite.
bool finite_range(const SlotArray& a, int from, int to) {
    double z = 0.0;
    for (int s = from; s <= to; ++s)
        z += a(s) * 0.0;
    return z == 0.0;
}

void raise(int& status, int ierr) { std::atomic_ref<int>(status).store(ierr); }

// Head rows 1 to 4 of a direction: y(1) = y(2) = 0, y(4) = yt, and row 3 from the head's
// rotational condition R y'' = k (y' - slope). The space model's rotation is the negative slope.
void head_rows(Direction& d, double h, bool plane) {
    for (int s = 1; s <= 4; ++s)
        d.A(s) = d.B(s) = d.C(s) = 0.0;
    d.A(4) = d.yt;
    const double r4 = d.R(4);
    const double sign = plane ? -1.0 : 1.0;
    if (d.code == 1) {
        d.A(3) = 2.0 * d.yt;
        d.C(3) = -1.0;
    } else if (d.code == 2) {
        d.A(3) = sign * 2.0 * h * d.t;
        d.C(3) = 1.0;
    } else {
        const double k = d.spring;
        const double den = 2.0 * r4 + h * k;
        d.C(3) = (h * k - 2.0 * r4) / den;
        d.A(3) = (4.0 * r4 * d.yt + sign * 2.0 * h * h * k * d.t) / den;
    }
}

// The coefficients of rows 5 .. n + 4 that depend on the rigidity and axial force only.
void row_terms(Direction& d, int n, double h2) {
    const auto& R = d.R;
    for (int s = 5; s <= n + 4; ++s) {
        const double qh = d.Q(s) * h2;
        d.rb(s) = -2.0 * R(s - 1) - 2.0 * R(s) + qh;
        d.rc(s) = R(s - 1) + 4.0 * R(s) + R(s + 1) - 2.0 * qh;
        d.rd(s) = -2.0 * R(s) - 2.0 * R(s + 1) + qh;
    }
}

// Two lanes, one per lateral direction of the space model. Each lane goes through the same
// operations in the same order as the one-direction code (the build contracts no products into
// fused multiply-adds), so both give the same bits.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = long long __attribute__((vector_size(16)));

inline Lanes lanes(double a, double b) { return Lanes{a, b}; }
inline Lanes splat(double x) { return Lanes{x, x}; }
inline Lanes load(const LanePairs& a, int s) {
    Lanes v;
    std::memcpy(&v, &a.v[2 * (s - 1)], sizeof v);
    return v;
}
inline void store(LanePairs& a, int s, Lanes v) { std::memcpy(&a.v[2 * (s - 1)], &v, sizeof v); }
// x where the mask is clear, +0 where it is set.
inline Lanes zero_where(Lanes x, LaneMask m) { return (Lanes)((LaneMask)x & ~m); }
inline Lanes abs_lanes(Lanes x) {
    return (Lanes)((LaneMask)x & LaneMask{0x7fffffffffffffffLL, 0x7fffffffffffffffLL});
}

// The row terms of both directions in lane pairs, with the rigidity of slots 4 .. n + 5.
void row_terms_paired(LateralWork& wk) {
    const int n = wk.n;
    const auto& d1 = wk.dir[0];
    const auto& d2 = wk.dir[1];
    for (int s = 4; s <= n + 5; ++s)
        store(wk.pR, s, lanes(d1.R(s), d2.R(s)));
    const Lanes h2 = splat(wk.h2);
    for (int s = 5; s <= n + 4; ++s) {
        const Lanes qh = lanes(d1.Q(s), d2.Q(s)) * h2;
        const Lanes rm = load(wk.pR, s - 1);
        const Lanes r = load(wk.pR, s);
        const Lanes rp = load(wk.pR, s + 1);
        store(wk.prb, s, -2.0 * rm - 2.0 * r + qh);
        store(wk.prc, s, rm + 4.0 * r + rp - 2.0 * qh);
        store(wk.prd, s, -2.0 * r - 2.0 * rp + qh);
    }
}

// Row s of the forward elimination: the difference equation at s with the rows of s - 1 and
// s - 2 substituted.
inline void eliminate_row(Direction& d, const SlotArray& Es, int s, double h4) {
    auto& A = d.A;
    auto& B = d.B;
    auto& C = d.C;
    const auto& R = d.R;
    const double a = R(s - 1);
    const double b = d.rb(s);
    const double c = d.rc(s) + Es(s) * h4;
    const double dd = d.rd(s);
    const double e = R(s + 1);
    const double f = d.W(s) * h4;
    const double bp = b + a * B(s - 2);
    const double cp = c + a * C(s - 2) + bp * B(s - 1);
    const double dp = dd + bp * C(s - 1);
    const double m = cp == 0.0 ? 0.0 : -1.0 / cp;
    A(s) = m * (a * A(s - 2) + bp * A(s - 1) - f);
    B(s) = m * dp;
    C(s) = m * e;
}

// The zero moment and zero shear at the tip t = n + 4 as two equations in y(t + 1), y(t + 2),
// from the recurrence terms of the last three rows (r0 at t, r1 at t - 1, r2 at t - 2) and the
// tip's rigidity R and axial term Q: the numerators of y(t + 1) and y(t + 2) and the determinant,
// for one direction (double) or both in paired lanes (Lanes).
template <class V> struct TipRow { V a, b, c; };
template <class V> struct TipSystem { V u, v, det; };
template <class V>
TipSystem<V> tip_system(V Q, V R, double h2, TipRow<V> r0, TipRow<V> r1, TipRow<V> r2) {
    const V T = (Q * h2 - 2.0 * R) / R;
    const V al11 = r1.c + 1.0 + r0.b * (r1.b - 2.0);
    const V al12 = r0.c * (r1.b - 2.0);
    const V be1 = -(r1.a + r0.a * (r1.b - 2.0));
    const V g = r2.b + T;
    const V al21 = g * (r1.b * r0.b + r1.c) + r2.c * r0.b - T;
    const V al22 = g * r1.b * r0.c + r2.c * r0.c - 1.0;
    const V be2 = -(g * (r1.a + r1.b * r0.a) + r2.a + r2.c * r0.a);
    return {be1 * al22 - al12 * be2, al11 * be2 - al21 * be1, al11 * al22 - al12 * al21};
}

// The tip system solved (a singular one gives y(t + 1) = y(t + 2) = 0), then the back
// substitution up to slot 1.
SolveChecks tip_and_back(Direction& d, int n, double h2, double tol) {
    const auto& A = d.A;
    const auto& B = d.B;
    const auto& C = d.C;
    const int t = n + 4;
    const auto tip =
        tip_system<double>(d.Q(t), d.R(t), h2, {A(t), B(t), C(t)}, {A(t - 1), B(t - 1), C(t - 1)},
                           {A(t - 2), B(t - 2), C(t - 2)});
    double u = 0.0;
    double v = 0.0;
    if (tip.det != 0.0) {
        u = tip.u / tip.det;
        v = tip.v / tip.det;
    }
    auto& y = d.y;
    y(t + 1) = u;
    y(t + 2) = v;
    y(t + 3) = 0.0;
    // x * 0 is 0 for every finite x and NaN otherwise.
    double z = u * 0.0 + v * 0.0;
    bool within = true;
    double y1 = u, y2 = v;
    for (int s = t; s >= 1; --s) {
        const double ys = A(s) + B(s) * y1 + C(s) * y2;
        if (s >= 4) within &= std::fabs(ys - y(s)) < tol;
        z += ys * 0.0;
        y(s) = ys;
        y2 = y1;
        y1 = ys;
    }
    return SolveChecks{z == 0.0, within};
}

// Both directions of the space model in one pass: the elimination, the tip system and the
// back substitution, lane by lane.
SolveChecks solve_paired(LateralWork& wk, double tol) {
    const int n = wk.n;
    auto& d1 = wk.dir[0];
    auto& d2 = wk.dir[1];
    for (int s = 3; s <= 4; ++s) {
        store(wk.pA, s, lanes(d1.A(s), d2.A(s)));
        store(wk.pB, s, lanes(d1.B(s), d2.B(s)));
        store(wk.pC, s, lanes(d1.C(s), d2.C(s)));
    }
    const double h4s = wk.h4;
    const Lanes h4 = splat(h4s);
    Lanes A2 = load(wk.pA, 3), A1 = load(wk.pA, 4);
    Lanes B2 = load(wk.pB, 3), B1 = load(wk.pB, 4);
    Lanes C2 = load(wk.pC, 3), C1 = load(wk.pC, 4);
    for (int s = 5; s <= n + 4; ++s) {
        const Lanes a = load(wk.pR, s - 1);
        const Lanes b = load(wk.prb, s);
        const Lanes c = load(wk.prc, s) + splat(wk.Es(s) * h4s);
        const Lanes dd = load(wk.prd, s);
        const Lanes e = load(wk.pR, s + 1);
        const Lanes f = lanes(d1.W(s), d2.W(s)) * h4;
        const Lanes bp = b + a * B2;
        const Lanes cp = c + a * C2 + bp * B1;
        const Lanes dp = dd + bp * C1;
        const Lanes m = zero_where(splat(-1.0) / cp, (LaneMask)(cp == splat(0.0)));
        const Lanes A0 = m * (a * A2 + bp * A1 - f);
        const Lanes B0 = m * dp;
        const Lanes C0 = m * e;
        store(wk.pA, s, A0);
        store(wk.pB, s, B0);
        store(wk.pC, s, C0);
        A2 = A1;
        A1 = A0;
        B2 = B1;
        B1 = B0;
        C2 = C1;
        C1 = C0;
    }

    const int t = n + 4;
    const auto tip = tip_system<Lanes>(
        lanes(d1.Q(t), d2.Q(t)), lanes(d1.R(t), d2.R(t)), wk.h2, {A1, B1, C1}, {A2, B2, C2},
        {load(wk.pA, t - 2), load(wk.pB, t - 2), load(wk.pC, t - 2)});
    const LaneMask singular = (LaneMask)(tip.det == splat(0.0));
    const Lanes u = zero_where(tip.u / tip.det, singular);
    const Lanes v = zero_where(tip.v / tip.det, singular);
    d1.y(t + 1) = u[0];
    d2.y(t + 1) = u[1];
    d1.y(t + 2) = v[0];
    d2.y(t + 2) = v[1];
    d1.y(t + 3) = d2.y(t + 3) = 0.0;

    Lanes z = u * 0.0 + v * 0.0;
    LaneMask within = ~LaneMask{};
    const Lanes tolerance = splat(tol);
    Lanes y1 = u, y2 = v;
    const auto step = [&](int s) {
        const Lanes ys = load(wk.pA, s) + load(wk.pB, s) * y1 + load(wk.pC, s) * y2;
        z += ys * 0.0;
        y2 = y1;
        y1 = ys;
        return ys;
    };
    for (int s = t; s >= 4; --s) {
        const Lanes ys = step(s);
        within &= (LaneMask)(abs_lanes(ys - lanes(d1.y(s), d2.y(s))) < tolerance);
        d1.y(s) = ys[0];
        d2.y(s) = ys[1];
    }
    for (int s = 3; s >= 1; --s) {
        const Lanes ys =
            lanes(d1.A(s), d2.A(s)) + lanes(d1.B(s), d2.B(s)) * y1 + lanes(d1.C(s), d2.C(s)) * y2;
        z += ys * 0.0;
        y2 = y1;
        y1 = ys;
        d1.y(s) = ys[0];
        d2.y(s) = ys[1];
    }
    return SolveChecks{z[0] == 0.0 && z[1] == 0.0, within[0] != 0 && within[1] != 0};
}

// The deflection the p-y curves take at slots from .. to, into out(s - shift): the space model's
// resultant of its two directions, two slots at a time where the processor has paired lanes (the
// square root is correctly rounded in both forms).
void deflection(const LateralWork& wk, int from, int to, NodeArray& out, int shift) {
    const auto& y1 = wk.dir[0].y;
    const auto& y2 = wk.dir[1].y;
    if (wk.ndir == 1) {
        for (int s = from; s <= to; ++s)
            out(s - shift) = y1(s);
        return;
    }
    int s = from;
#if defined(__SSE2__)
    for (; s + 1 <= to; s += 2) {
        const __m128d a = _mm_loadu_pd(&y1(s));
        const __m128d b = _mm_loadu_pd(&y2(s));
        _mm_storeu_pd(&out(s - shift), _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b))));
    }
#endif
    for (; s <= to; ++s)
        out(s - shift) = std::sqrt(y1(s) * y1(s) + y2(s) * y2(s));
}

// With soil movement, the deflection relative to the moving soil at slots from .. to, into
// out(s - shift): in the plane y - ys with its sign, in space the length of the difference of
// the two directions' vectors. (Given the movement itself, the p-y routines would measure the
// deflection from the movement's length, blind to its sense: a pile pushed against the soil,
// or a plane deck turned over, would take a wrong deflection.)
void relative_deflection(const LateralWork& wk, int from, int to, NodeArray& out, int shift) {
    const Direction& d1 = wk.dir[0];
    const Direction& d2 = wk.dir[1];
    for (int s = from; s <= to; ++s) {
        const double r1 = d1.y(s) - d1.ys(s - 3);
        if (wk.ndir == 1) {
            out(s - shift) = r1;
            continue;
        }
        const double r2 = d2.y(s) - d2.ys(s - 3);
        out(s - shift) = std::sqrt(r1 * r1 + r2 * r2);
    }
}

// In space the p-y routines, given the length of the relative deflection, return each reaction
// with the sign of a pile ahead of the soil. A pile whose deflection falls short of the soil's
// movement along it (the relative deflection against the movement) takes the other sign, as in
// the plane; where the soil does not move, the sign stays that of a deflected pile. The
// reactions of slots from .. to stand in ps(s - shift).
void reaction_signs(const LateralWork& wk, int from, int to, NodeArray& ps, int shift) {
    if (wk.ndir == 1) return;
    const Direction& d1 = wk.dir[0];
    const Direction& d2 = wk.dir[1];
    for (int s = from; s <= to; ++s) {
        const double ys1 = d1.ys(s - 3);
        const double ys2 = d2.ys(s - 3);
        if (ys1 == 0.0 && ys2 == 0.0) continue;
        const double along = (d1.y(s) - ys1) * ys1 + (d2.y(s) - ys2) * ys2;
        const double p = std::fabs(ps(s - shift));
        ps(s - shift) = along > 0.0 ? -p : p;
    }
}

// The secant soil modulus of the new deflections: from the pile's input p-y curves (slot
// arrays) or the soil criteria (node arrays); the space model passes the resultant deflection,
// and with soil movement both pass the deflection relative to the soil. With soil movement the
// load term becomes Es ys + w (not with input p-y curves).
bool new_soil_modulus(LateralWork& wk, int& status) {
    const int n = wk.n;
    if (wk.user_py) {
        if (!wk.movement) {
            deflection(wk, 4, n + 4, wk.yr, 0);
            PYUSER(wk.p, wk.yr, wk.Es, wk.ysl1, wk.ysl2, wk.esys, wk.psoil);
            return true;
        }
        relative_deflection(wk, 4, n + 4, wk.yr, 0);
        PYUSER(wk.p, wk.yr, wk.Es, no_movement(), no_movement(), wk.esys, wk.psoil);
        reaction_signs(wk, 4, n + 4, wk.psoil, 0);
        return true;
    }
    if (wk.movement)
        relative_deflection(wk, 4, n + 4, wk.yr, 3);
    else
        deflection(wk, 4, n + 4, wk.yr, 3);
    int ierr = 0;
    PYSOIL(wk.ip, ierr, wk.p, wk.p, wk.yr, wk.esn, no_movement(), no_movement(), wk.esys, wk.psoil);
    if (ierr != 0) {
        raise(status, ierr);
        return false;
    }
    for (int j = 1; j <= n + 1; ++j)
        wk.Es(j + 3) = wk.esn(j);
    if (wk.movement) {
        reaction_signs(wk, 4, n + 4, wk.psoil, 3);
        for (int k = 0; k < wk.ndir; ++k) {
            auto& d = wk.dir[k];
            for (int j = 1; j <= n + 1; ++j)
                d.W(j + 3) = wk.Es(j + 3) * d.ys(j) + d.w(j);
        }
    }
    return true;
}

HeadValues head_values(const Direction& d, const SlotArray& Es, int n, double h, double h2) {
    const auto& y = d.y;
    HeadValues v;
    v.M = -d.R(4) * (y(3) - 2.0 * y(4) + y(5)) / h2;
    const auto q = [&](int s) { return Es(s) * y(s) - d.W(s); };
    double sum = q(4) / 2.0;
    for (int s = 5; s <= n + 3; ++s)
        sum += q(s);
    sum += q(n + 4) / 2.0;
    v.V = h * sum;
    return v;
}

// The depth-only terms of the analyses inside a DepthTermsScope on this thread.
struct KeptDepthTerms {
    int pile = 0; // the scope's pile; 0 outside a scope
    // The section rigidity of each direction at slots 3 .. n + 6, kept for n, ip and ndir.
    bool rigidity = false;
    int n = 0, ip = 0, ndir = 0;
    SlotArray R[2];
    // The space model's first soil modulus at slots 4 .. n + 4, kept for n.
    bool modulus = false;
    int modulus_n = 0;
    SlotArray Es;
};

thread_local KeptDepthTerms kept;
// Nothing to register at a thread's first touch, which has no memory to spare at times.
static_assert(std::is_trivially_destructible_v<KeptDepthTerms>);

// The section rigidity of each direction at slots 3 .. n + 6: the node's below the head, the
// head node's above it and the tip node's below the tip.
void section_rigidity(LateralWork& wk) {
    const int n = wk.n;
    const int p = wk.p;
    const bool keep = kept.pile == p;
    if (keep && kept.rigidity && kept.n == n && kept.ip == wk.ip && kept.ndir == wk.ndir) {
        for (int k = 0; k < wk.ndir; ++k)
            for (int s = 3; s <= n + 6; ++s)
                wk.dir[k].R(s) = kept.R[k](s);
        return;
    }
    for (int k = 0; k < wk.ndir; ++k) {
        auto& R = wk.dir[k].R;
        for (int j = 1; j <= n + 1; ++j) {
            const double x = PILENODE.SNODE(p, j);
            R(j + 3) = k == 0 ? SECEIZ(p, wk.ip, x) : SECEIY(p, wk.ip, x);
        }
        R(3) = R(4);
        R(n + 5) = R(n + 6) = R(n + 4);
    }
    if (!keep) return;
    for (int k = 0; k < wk.ndir; ++k)
        for (int s = 3; s <= n + 6; ++s)
            kept.R[k](s) = wk.dir[k].R(s);
    kept.rigidity = true;
    kept.n = n;
    kept.ip = wk.ip;
    kept.ndir = wk.ndir;
}

} // namespace

DepthTermsScope::DepthTermsScope(int p) : active_(kept.pile == 0) {
    if (!active_) return;
    kept.pile = p;
    kept.rigidity = false;
    kept.modulus = false;
}

DepthTermsScope::~DepthTermsScope() {
    if (active_) kept.pile = 0;
}

void first_subgrade_modulus(LateralWork& wk) {
    const int n = wk.n;
    const int p = wk.p;
    const bool keep = kept.pile == p;
    if (keep && kept.modulus && kept.modulus_n == n) {
        for (int s = 4; s <= n + 4; ++s)
            wk.Es(s) = kept.Es(s);
        return;
    }
    const double ground = PILES.PTOPX(p) + PILES.PGRND(p);
    // Below the deepest point of the soil profile the subgrade modulus warns: such a pile's
    // modulus is computed afresh in every analysis, so that each writes its warnings.
    const auto& sp = SOILPR;
    bool warns = sp.NSPPT < 2;
    for (int j = 1; j <= n + 1; ++j) {
        const double z = PILENODE.ZNODE(p, j);
        wk.Es(j + 3) = z >= LAYERS.LAYTOP(1) ? SOILKD(z) * (z - ground) : 0.0;
        warns = warns || (z >= LAYERS.LAYTOP(1) && !(z <= sp.SPDEP(std::max(sp.NSPPT, 1))));
    }
    if (!keep || warns) return;
    for (int s = 4; s <= n + 4; ++s)
        kept.Es(s) = wk.Es(s);
    kept.modulus = true;
    kept.modulus_n = n;
}

void prepare_rows(LateralWork& wk) {
    if (wk.ndir == 2)
        row_terms_paired(wk);
    else
        row_terms(wk.dir[0], wk.n, wk.h2);
}

SolveChecks solve_directions(LateralWork& wk, double tol) {
    if (wk.ndir == 2) return solve_paired(wk, tol);
    for (int s = 5; s <= wk.n + 4; ++s)
        eliminate_row(wk.dir[0], wk.Es, s, wk.h4);
    return tip_and_back(wk.dir[0], wk.n, wk.h2, tol);
}

double moment_at(const LateralWork& wk, int k, int s) {
    const auto& d = wk.dir[k];
    return -d.R(s) * (d.y(s - 1) - 2.0 * d.y(s) + d.y(s + 1)) / wk.h2;
}

void start_work(LateralWork& wk, int p, double P, bool plane) {
    wk.p = p;
    wk.ip = PILES.IPPROP(p);
    wk.n = PPROPS.NSEGP(wk.ip);
    PC_ASSERT(1 <= wk.n && wk.n <= kMaxNodeSegments);
    wk.ndir = plane ? 1 : 2;
    wk.plane = plane;
    wk.h = PPROPS.HSEG(wk.ip);
    wk.h2 = wk.h * wk.h;
    wk.h4 = wk.h2 * wk.h2;
    wk.P = P;
    wk.user_py = CONTRL.IPYUSR == 1 && PILES.IPYCRV(p) > 0;
    wk.movement = SOILMOV.NSMOV > 0 || DLNOD.NSMNOD(p) > 0;
    clear_work(wk);
}

void clear_work(LateralWork& wk) {
    const int m = wk.n + 7;
    for (int k = 0; k < wk.ndir; ++k) {
        auto& d = wk.dir[k];
        for (int s = 1; s <= m; ++s) {
            d.y(s) = d.R(s) = d.Rn(s) = d.Q(s) = d.W(s) = 0.0;
            d.A(s) = d.B(s) = d.C(s) = 0.0;
            d.flag(s) = 0;
            d.w(s) = d.ys(s) = 0.0;
        }
    }
    // The second direction's movement is read by the p-y routines in the plane model too.
    if (wk.ndir == 1)
        for (int s = 1; s <= m; ++s)
            wk.dir[1].ys(s) = 0.0;
    for (int s = 1; s <= m; ++s) {
        wk.Es(s) = 0.0;
        wk.yr(s) = wk.esn(s) = wk.esys(s) = wk.psoil(s) = 0.0;
        wk.ysl1(s) = wk.ysl2(s) = 0.0;
    }
    wk.solves = 0;
}

LateralResult solve_pile(LateralWork& wk, const SlotArray& AXFORC, int& status, HeadValues* head) {
    const int n = wk.n;
    const int p = wk.p;
    const bool mc = CONTRL.IMCSET > 0;
    const bool eiprv = CURCAS.IEIPRV == 1;
    const bool axial_profile = CURCAS.IAXVAR == 1 && PILES.ILSCRV(p) < 1;

    section_rigidity(wk);
    for (int k = 0; k < wk.ndir; ++k) {
        auto& d = wk.dir[k];
        for (int s = 3; s <= n + 6; ++s) {
            const int jc = std::min(std::max(s - 3, 1), n + 1);
            d.Q(s) = axial_profile ? AXFORC(jc + 3) : wk.P;
        }
        if (mc) {
            plan_secant(p, k, wk.P, d.laws);
            secant_rigidity(p, d.laws, d.R, d.y, d.flag);
        }
        if (!finite_range(d.R, 3, n + 6)) return not_finite(p, 0);
        for (int s = 1; s <= n + 7; ++s)
            d.Rn(s) = d.R(s);
        head_rows(d, wk.h, wk.plane);
    }

    // Without a moment-curvature law the rigidity stays as it is through the closure loop.
    if (!mc) prepare_rows(wk);

    // Between the closure iterations only the deflections change.
    const PyClosureScope closure(p);
    for (int it = 1;; ++it) {
        if (mc && eiprv) {
            for (int k = 0; k < wk.ndir; ++k) {
                auto& d = wk.dir[k];
                secant_rigidity(p, d.laws, d.R, d.y, d.flag);
                if (!finite_range(d.R, 4, n + 4)) return not_finite(p, it - 1);
            }
        }
        if (mc) prepare_rows(wk);
        const SolveChecks checks = solve_directions(wk, CURCAS.TOLPIL);
        if (!checks.finite) return not_finite(p, it);
        wk.solves = it;
        if (mc && !eiprv) {
            for (int k = 0; k < wk.ndir; ++k) {
                auto& d = wk.dir[k];
                secant_rigidity(p, d.laws, d.Rn, d.y, d.flag);
                if (!finite_range(d.Rn, 4, n + 4)) return not_finite(p, it);
            }
        }
        if (it > 1 && checks.within) break;
        if (it + 1 > CURCAS.MAXITP) {
            warn(kNoClosure, CURCAS.MAXITP, p);
            return fail(LateralCond::NoClosure, it);
        }
        if (!new_soil_modulus(wk, status)) return LateralResult{LateralCond::SoilStatus, it};
        // Only a moment-curvature law prepares another rigidity for the next solve.
        if (!mc) continue;
        for (int k = 0; k < wk.ndir; ++k) {
            auto& d = wk.dir[k];
            for (int s = 4; s <= n + 5; ++s)
                d.R(s) = d.Rn(s);
        }
    }

    for (int k = 0; k < wk.ndir; ++k) {
        head[k] = head_values(wk.dir[k], wk.Es, n, wk.h, wk.h2);
        if (!std::isfinite(head[k].V) || !std::isfinite(head[k].M)) return not_finite(p, wk.solves);
    }
    return LateralResult{LateralCond::Closed, wk.solves};
}

} // namespace pc::lateral
