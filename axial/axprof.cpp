// The axial force and settlement profile of a pile under a given head displacement: the tip
// movement is found whose integration up the pile reproduces the displacement, starting from
// the pile property's generated load-settlement curve.
#include <cmath>

#include "axial/axial.hpp"
#include "axial/integration.hpp"
#include "common/blocks.hpp"

namespace pc {
namespace {

// The tolerances of the search, as single-precision constants; kStep and kTol are lengths in
// inches, taken in metres (times 0.0254) in SI, and kTol also bounds a relative misfit.
constexpr double kStep = static_cast<double>(1e-6f);
constexpr double kTol = static_cast<double>(1e-4f);
constexpr double kTolLoose = static_cast<double>(1e-3f);
constexpr double kTiny = static_cast<double>(1e-14f);
constexpr int kMaxEvaluations = 26;

struct Work {
    const AxialPile& pile;
    const ElementSite* site;
    int nqw;
    const TzTable& TZT;
    const TzTable& TZZ;
    const TzCounts& NTZPT;
    const TipTable& QTIP;
    const TipTable& WTIP;
    double* D;
    double* F;
};

// One pass at the tip movement magnitude u: the head movement, and the integration left in D, F.
double pass(const Work& w, double u, bool& settled) {
    const double q = tip_load(u, w.nqw, w.QTIP, w.WTIP);
    if (!integrate_pile(w.pile, w.site, u, q, w.TZT, w.TZZ, w.NTZPT, w.D, w.F)) settled = false;
    return w.D[w.pile.n];
}

} // namespace

void AXPROF(int p,
            int pp,
            double d,
            int& /*status*/,
            int nqwpt,
            FArray1<double, kNodeSlots>& AXDISP,
            FArray1<double, kNodeSlots>& AXFORC,
            TzTable& TZT,
            TzTable& TZZ,
            TzValues& /*TZTMAX*/,
            TzValues& /*TZPHI*/,
            SecTable& SECEA,
            SecTable& SECPOS,
            SecTable& SECPER,
            SecTable& /*SECDIA*/,
            TzCounts& NTZPT,
            TzValues& TZDEP,
            TipTable& QTIP,
            TipTable& WTIP) {
    const auto& ls = LSTAB;
    AxialPile pile;
    pile.n = PPROPS.NSEGP(pp);
    PC_ASSERT(pile.n >= 1 && pile.n + 4 <= kNodeSlots);
    pile.length = PPROPS.PLENG(pp);
    pile.lv = CONTRL.IBATTR == 1 ? pile.length * std::cos(PILES.PBATT(p)) : pile.length;
    pile.top = PILES.PTOPX(p);
    pile.nsec = PPROPS.NPSEC(pp);
    const double inch = CONTRL.IUNITS == 2 ? 0.0254 : 1.0;
    const double step = kStep * inch;
    pile.tol = kTol * inch;
    const int n = pile.n;

    ElementSite site[kNodeSlots];
    element_sites(pile, TZDEP, SECPOS, SECPER, SECEA, site);
    double D[kNodeSlots], F[kNodeSlots];
    const Work work{pile, site, nqwpt, TZT, TZZ, NTZPT, QTIP, WTIP, D, F};

    // The first tip movement from the curve; outside it, the end point's profile.
    const int npt = ls.NLSPT;
    double x;
    bool outside = false;
    double ha = 0.0, xa = 0.0, hb = 0.0, xb = 0.0;
    if (d < ls.TOPMOV(pp, 1)) {
        x = ls.TIPMOV(pp, 1);
        outside = true;
    } else if (d > ls.TOPMOV(pp, npt)) {
        x = ls.TIPMOV(pp, npt);
        outside = true;
    } else {
        int j = npt;
        for (int k = 2; k <= npt; ++k)
            if (ls.TOPMOV(pp, k) > d) {
                j = k;
                break;
            }
        ha = ls.TOPMOV(pp, j - 1);
        xa = ls.TIPMOV(pp, j - 1);
        hb = ls.TOPMOV(pp, j);
        xb = ls.TIPMOV(pp, j);
        // Equal head movements at both ends: the lower end.
        x = hb != ha ? xa + (d - ha) * (xb - xa) / (hb - ha) : xa;
    }

    for (int l = 0;;) {
        const double ax = std::fabs(x);
        const double delta = ax >= step ? step : 0.5 * ax;
        const double sign = x > 0.0 ? 1.0 : -1.0;
        bool settled = true;
        const double hm = sign * pass(work, ax - delta, settled);
        const double hp = sign * pass(work, ax + delta, settled);
        const double h = sign * pass(work, ax, settled);
        for (int e = 1; e <= n; ++e) {
            AXDISP(n + 2 - e + 3) = sign * D[e - 1];
            AXFORC(n + 2 - e + 3) = sign * F[e - 1];
        }
        AXDISP(4) = sign * D[n];
        AXFORC(4) = sign * F[n];
        // An element that never settled leaves the whole profile unconverged.
        if (!settled) {
            SOLFLG.ICOND.store(4);
            return;
        }
        if (outside) return;

        const double r = d - h;
        const double ad = std::fabs(d);
        if (ad < kTiny ? std::fabs(r) <= pile.tol
                       : (std::fabs(r / d) <= kTol || (l > 10 && std::fabs(r / d) <= kTolLoose)))
            return;
        if (++l >= kMaxEvaluations) {
            SOLFLG.ICOND.store(4);
            return;
        }
        if (h > d) {
            hb = h;
            xb = x;
        } else {
            ha = h;
            xa = x;
        }
        x = hb != ha ? xa + (d - ha) * (xb - xa) / (hb - ha) : xa;
        if (hp != hm) {
            const double g = 2.0 * delta / (hp - hm);
            const double cand = d >= 0.0 ? ax + g * r : -ax - g * r;
            if (xa <= cand && cand <= xb) x = cand;
        }
    }
}

} // namespace pc
