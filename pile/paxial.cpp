// The axial and torsional response of a pile head: the head force from the pile's
// load-settlement curve (PAXIAL, PAXIAL2D) and the torque from its torque-rotation curve
// (PTORS), with the warnings of a displacement beyond the curve, the axial force profile along
// the pile when the load case asks for it, and the initial slopes of both curves (KAXINI,
// KTRINI).
#include <atomic>
#include <cmath>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

namespace lt = log_text;

// A pile-head curve as the lookups read it: point k (1..n) at d[(k - 1) stride] and
// L[(k - 1) stride], the displacement (rotation) and the load (torque).
struct HeadCurve {
    int n = 0;
    const double* d = nullptr;
    const double* L = nullptr;
    int stride = 1;
    double disp(int k) const { return d[(k - 1) * stride]; }
    double load(int k) const { return L[(k - 1) * stride]; }
};

template <class A> HeadCurve row_of(int n, const A& d, const A& L, int c) {
    return HeadCurve{n, &d(c, 1), &L(c, 1), A::size1()};
}

// The load-settlement curve of pile p: user curve c = ILSCRV(p) > 0, else generated -ILSCRV(p).
HeadCurve axial_curve(int p) {
    const int c = PILES.ILSCRV(p);
    if (c > 0) return row_of(LSUSR.NLSUPT(c), LSUSR.LSUDSP, LSUSR.LSULOD, c);
    return row_of(GLSCRV.NGLSPT(-c), GLSCRV.GLSDISP, GLSCRV.GLSLOAD, -c);
}

HeadCurve torque_curve(int p) {
    const int c = PILES.ITRCRV(p);
    if (c > 0) return row_of(TRUSR.NTRUPT(c), TRUSR.TRUROT, TRUSR.TRUTOR, c);
    return row_of(GTRCRV.NGTRPT(-c), GTRCRV.GTRROT, GTRCRV.GTRTORQ, -c);
}

// The texts of one model's warnings: beyond the last point with the result 0 or held, below the
// first point likewise, and the two labels.
struct WarnTexts {
    const char* bearing_zero;
    const char* bearing_held;
    const char* pull_zero;
    const char* pull_held;
    const char* label_x;
    const char* label_f;
};

// clang-format off
constexpr WarnTexts kSpaceAxial{"APPARENT FAILURE IN BEARING    ,", "REACHED MAXIMUM LOAD IN BEARING  ",
                                "APPARENT FAILURE IN PULL OUT    ", "REACHED MAXIMUM LOAD IN PULLOUT  ",
                                "AX. DISP.=", "AX. FORCE="};
constexpr WarnTexts kPlaneAxial{"APPARENT FAILURE IN BEARING     ", "MAXIMUM LOAD REACHED IN BEARING  ",
                                "APPARENT FAILURE IN PULL OUT    ", "MAXIMUM LOAD REACHED IN PULLOUT  ",
                                "AX. DISP.=", "AX. FORCE="};
constexpr WarnTexts kTorsion{"APPARENT FAILURE IN TORSION     ", "MAXIMUM MOMENT REACHED IN TORSION ",
                             "APPARENT FAILURE IN TORSION     ", "MAXIMUM MOMENT REACHED IN TORSION ",
                             "ROTATION =", "T. MOMENT="};
// clang-format on

const Format kWarning(layout_of("(/,5X,",
                                quoted(lt::kLineMark),
                                ",2X,A,2X,",
                                quoted(lt::kPile),
                                ",I5,/,20X,A,E12.4,' > ',E12.4,5X,A,E12.4)"));

// A warning on the warnings scratch, its three lines kept together, and its count; only while
// the cap solution evaluates the force sum of an iteration.
void warn(const char* text,
          const WarnTexts& t,
          int p,
          double x,
          double r,
          double result,
          std::atomic<int>& counter) {
    if (SOLFLG.KWARN != 1) return;
    {
        ChannelLock lock(kChWarn);
        write_fmt(kChWarn, kWarning, {text, p, t.label_x, x, r, t.label_f, result});
    }
    counter.fetch_add(1, std::memory_order_relaxed);
}

// The lookup of x in the curve: the result, and whether the call goes on (false: the result is
// 0 beyond an end of the curve with IEXTLS not 1). The counters take the bearing (positive) and
// pull-out (negative) side.
struct Lookup {
    double result = 0.0;
    CurveEnd end = CurveEnd::Inside;
    bool go_on = true;
};

Lookup lookup(const HeadCurve& c,
              double x,
              int p,
              const WarnTexts& t,
              std::atomic<int>& beyond_counter,
              std::atomic<int>& below_counter) {
    Lookup out;
    const bool hold = CONTRL.IEXTLS == 1;
    const int n = c.n;
    int j = 0;
    for (int k = 2; k <= n; ++k)
        if (c.disp(k) >= x) {
            j = k;
            break;
        }
    if (j == 0) {
        // Beyond the last point (every displacement, for a curve of fewer than two points).
        const double r = n >= 2 ? c.disp(n) : 0.0;
        out.end = CurveEnd::BeyondLast;
        if (hold) {
            out.result = n >= 1 ? c.load(n) : 0.0;
            warn(t.bearing_held, t, p, x, r, out.result, beyond_counter);
        } else {
            warn(t.bearing_zero, t, p, x, r, 0.0, beyond_counter);
            out.go_on = false;
            return out;
        }
    }
    if (n >= 1 && x >= c.disp(1)) {
        if (j != 0) {
            // A displacement on point j gives its load exactly (also where two points share it).
            const double d0 = c.disp(j - 1), d1 = c.disp(j);
            const double L0 = c.load(j - 1), L1 = c.load(j);
            out.result = x == d1 ? L1 : L0 + (L1 - L0) * (x - d0) / (d1 - d0);
        }
    } else if (n >= 1) {
        // Below the first point: pull-out (the negative twist) beyond the curve.
        const double r = c.disp(1);
        out.end = CurveEnd::BelowFirst;
        if (hold) {
            out.result = c.load(1);
            warn(t.pull_held, t, p, x, r, out.result, below_counter);
        } else {
            out.result = 0.0;
            warn(t.pull_zero, t, p, x, r, 0.0, below_counter);
            out.go_on = false;
        }
    }
    return out;
}

// The axial force and movement profile of pile p for the head displacement x: the side and tip
// curves, then the profile, on work tables of this call (about 100 kB, on the stack of the
// thread that evaluates the pile; kept out of the caller's frame, which every evaluation enters).
[[gnu::noinline]] void
axial_profile(int p, double x, SlotArray& AXDISP, SlotArray& AXFORC, int& ISTAT) {
    TzTable TZT, TZZ;
    TzValues TZTMAX, TZPHI, TZDEP;
    TzCounts NTZPT;
    SecTable SECEA, SECPOS, SECPER, SECDIA;
    TipTable QTIP, WTIP;
    TZT.fill(0.0);
    TZZ.fill(0.0);
    TZTMAX.fill(0.0);
    TZPHI.fill(0.0);
    TZDEP.fill(0.0);
    NTZPT.fill(0);
    SECEA.fill(0.0);
    SECPOS.fill(0.0);
    SECPER.fill(0.0);
    SECDIA.fill(0.0);
    QTIP.fill(0.0);
    WTIP.fill(0.0);
    const int ip = PILES.IPPROP(p);
    // The side and tip curves in this order without a test of the status word between them;
    // curves that failed (a node below the soil profile, a tip without its soil data) carry no
    // profile, so the profile is not integrated on them.
    TZSIDE(p, ip, x, ISTAT, TZT, TZZ, TZTMAX, TZPHI, SECEA, SECPOS, SECPER, SECDIA, NTZPT, TZDEP);
    QWTIP(p, ip, x, ISTAT, TZT, TZZ, TZTMAX, TZPHI, SECEA, SECPOS, SECPER, SECDIA, TZDEP, QTIP,
          WTIP);
    if (ISTAT != 0) return;
    AXPROF(p, ip, x, ISTAT, kTzPoints, AXDISP, AXFORC, TZT, TZZ, TZTMAX, TZPHI, SECEA, SECPOS,
           SECPER, SECDIA, NTZPT, TZDEP, QTIP, WTIP);
}

CurveEnd axial_head(int p,
                    double& F,
                    double x,
                    SlotArray& AXDISP,
                    SlotArray& AXFORC,
                    int& ISTAT,
                    const WarnTexts& t) {
    AXDISP.fill(0.0);
    AXFORC.fill(0.0);
    if (x == 0.0) {
        F = 0.0;
        return CurveEnd::Inside;
    }
    const Lookup l = lookup(axial_curve(p), x, p, t, SOLFLG.NWBEAR, SOLFLG.NWPULL);
    F = l.result;
    if (!l.go_on) return l.end;
    if (CURCAS.IAXVAR == 1 && PILES.ILSCRV(p) <= 0) {
        axial_profile(p, x, AXDISP, AXFORC, ISTAT);
        // The profile's head force; a displacement indistinguishable from zero is its own force.
        F = std::fabs(x) < static_cast<double>(1e-25f) ? x : AXFORC(4);
        const double f = PILES.PAXF(p);
        for (int s = 1; s <= kNodeSlots; ++s)
            AXFORC(s) *= f;
    }
    return l.end;
}

// The slope of the curve's segment that ends at the first point from 2 on at or beyond zero (the
// last segment when none is); 0 for a curve without a segment.
double initial_slope(const HeadCurve& c) {
    if (c.n < 2) return 0.0;
    int j = c.n;
    for (int k = 2; k <= c.n; ++k)
        if (c.disp(k) >= 0.0) {
            j = k;
            break;
        }
    return (c.load(j) - c.load(j - 1)) / (c.disp(j) - c.disp(j - 1));
}

} // namespace

CurveEnd PAXIAL(int p, double& F, double x, SlotArray& AXDISP, SlotArray& AXFORC, int& ISTAT) {
    return axial_head(p, F, x, AXDISP, AXFORC, ISTAT, kSpaceAxial);
}

CurveEnd PAXIAL2D(int p, double& F, double x, SlotArray& AXDISP, SlotArray& AXFORC, int& ISTAT) {
    return axial_head(p, F, x, AXDISP, AXFORC, ISTAT, kPlaneAxial);
}

CurveEnd PTORS(int p, double& T, const FArray1<double, 6>& u) {
    const Lookup l = lookup(torque_curve(p), u(4), p, kTorsion, SOLFLG.NWTORS, SOLFLG.NWTORS);
    T = l.result;
    return l.end;
}

void KAXINI(int p, double& K) { K = initial_slope(axial_curve(p)); }

void KTRINI(int p, double& K) { K = initial_slope(torque_curve(p)); }

} // namespace pc
