// The tip-to-head integration of an axially loaded pile over its side t-z curves.
#include "axial/integration.hpp"

#include <cmath>

namespace pc {
namespace {

// A t-z curve at the movement w; beyond its last point it keeps its last value.
double curve_at(int c, double w, const TzTable& TZT, const TzTable& TZZ, const TzCounts& NTZPT) {
    const int npt = NTZPT(c);
    for (int i = 1; i <= npt; ++i) {
        if (w < TZZ(i, c)) {
            if (i == 1) return TZT(1, c);
            const double z0 = TZZ(i - 1, c);
            return TZT(i - 1, c) + (TZT(i, c) - TZT(i - 1, c)) * (w - z0) / (TZZ(i, c) - z0);
        }
        if (w == TZZ(i, c)) return TZT(i, c);
    }
    return TZT(npt, c);
}

} // namespace

void element_sites(const AxialPile& pile,
                   const TzValues& TZDEP,
                   const SecTable& SECPOS,
                   const SecTable& SECPER,
                   const SecTable& SECEA,
                   ElementSite* site) {
    const int n = pile.n;
    const double hv = pile.lv / n;
    const double h = pile.length / n;
    const int last = n + 1;
    const int msec = 2 * pile.nsec;
    // The depth search is the first curve c at or below the depth (the last when none is).
    // Curves 1 and 2 may both sit at the ground, above the node depths of curves 3 on; from 3 on
    // the depths increase, so there the search walks up from the element below.
    int hint = last;
    int m = msec;
    for (int e = 1; e <= n; ++e) {
        ElementSite& st = site[e - 1];
        const double z = pile.top + pile.lv - (e - 0.5) * hv;
        const double s = pile.length - (e - 0.5) * h;
        int c;
        if (z <= TZDEP(1)) {
            c = 1;
        } else if (z <= TZDEP(2) || last == 2) {
            c = 2;
        } else {
            if (hint < 3) hint = 3;
            while (hint < last && z > TZDEP(hint))
                ++hint;
            while (hint > 3 && z <= TZDEP(hint - 1))
                --hint;
            c = hint;
        }
        if (z < TZDEP(c)) {
            if (c == 1) {
                st.c = 0;
                st.wdep = 0.0;
            } else {
                st.c = c;
                st.wdep = (z - TZDEP(c - 1)) / (TZDEP(c) - TZDEP(c - 1));
            }
        } else {
            st.c = c;
            st.wdep = 1.0;
        }
        // The section pair: the first position from the second on at or below the middle.
        if (m < 2) m = 2;
        while (m < msec && SECPOS(m) < s)
            ++m;
        while (m > 2 && SECPOS(m - 1) >= s)
            --m;
        const double p0 = SECPOS(m - 1), p1 = SECPOS(m);
        const double f = p1 > p0 ? (s - p0) / (p1 - p0) : 1.0;
        st.per = SECPER(m - 1) + (SECPER(m) - SECPER(m - 1)) * f;
        st.ea = SECEA(m - 1) + (SECEA(m) - SECEA(m - 1)) * f;
    }
}

double side_transfer(const ElementSite& site,
                     double w,
                     const TzTable& TZT,
                     const TzTable& TZZ,
                     const TzCounts& NTZPT) {
    if (site.c == 0) return 0.0;
    const double t = curve_at(site.c, w, TZT, TZZ, NTZPT);
    if (site.wdep == 1.0) return t;
    const double t0 = curve_at(site.c - 1, w, TZT, TZZ, NTZPT);
    return t0 + (t - t0) * site.wdep;
}

double tip_load(double u, int npt, const TipTable& QTIP, const TipTable& WTIP) {
    int i = npt;
    for (int j = 1; j <= npt; ++j)
        if (WTIP(j) >= u) {
            i = j;
            break;
        }
    if (i == 1) return 0.0;
    return QTIP(i - 1) + (QTIP(i) - QTIP(i - 1)) * (u - WTIP(i - 1)) / (WTIP(i) - WTIP(i - 1));
}

bool integrate_pile(const AxialPile& pile,
                    const ElementSite* site,
                    double u,
                    double q,
                    const TzTable& TZT,
                    const TzTable& TZZ,
                    const TzCounts& NTZPT,
                    double* D,
                    double* F) {
    const double h = pile.length / pile.n;
    bool settled = true;
    D[0] = u;
    F[0] = q;
    for (int e = 1; e <= pile.n; ++e) {
        const ElementSite& st = site[e - 1];
        const double d0 = D[e - 1], f0 = F[e - 1];
        double w = d0;
        for (int cycle = 1;; ++cycle) {
            const double U =
                side_transfer(st, pile.radius * w, TZT, TZZ, NTZPT) * pile.radius * h * st.per;
            F[e] = f0 + U;
            D[e] = d0 + (f0 + U / 2.0) * h / st.ea;
            const double wm = d0 + ((f0 + F[e]) / 2.0 + f0) * (h / 4.0) / st.ea;
            if (!(std::fabs(wm - w) > pile.tol)) break;
            if (cycle == kMaxElementCycles) {
                settled = false;
                break;
            }
            w = wm;
        }
    }
    return settled;
}

} // namespace pc
