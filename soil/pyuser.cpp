// User p-y curves: PYUSER, a pile's whole lateral soil behaviour from its set of input curves,
// and PYINTP, criterion 5, the same interpolation for the nodes of one layer. Both interpolate in
// depth between the two curves that bracket the point (the modulus; the reaction takes the
// deeper curve) and along each curve in deflection, held at its last point beyond it. A curve
// pointer moves only downward within a call. Curves that stop short of a point: the message,
// ICOND := 5 (an atomic store: the routines run on worker threads), and no soil support at the
// points not yet evaluated.
#include <algorithm>
#include <cmath>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kShortCurves(
    "(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE',', PILE VARNO = ',I5)");

void curves_stop_short(int p) {
    for (const int u : {kChResults, kChLog}) {
        ChannelLock lock(u);
        write_fmt(u, kShortCurves, {p});
    }
    SOLFLG.ICOND.store(5);
}

// Resistance of curve c of set s at deflection y (y > 0).
double curve_resistance(int s, int c, double y) {
    const auto& u = PYUSR;
    const int n = u.NPYPT(s, c);
    PC_ASSERT(0 <= n && n <= kMaxCurvePoints);
    if (n < 1) return 0.0;
    int k = 2;
    while (k <= n && u.PYY(s, c, k) < y)
        ++k;
    if (k > n) return u.PYP(s, c, n);
    if (u.PYY(s, c, k) == y) return u.PYP(s, c, k);
    const double dy = u.PYY(s, c, k) - u.PYY(s, c, k - 1);
    if (dy == 0.0) return u.PYP(s, c, k);
    return u.PYP(s, c, k - 1) +
           (y - u.PYY(s, c, k - 1)) * (u.PYP(s, c, k) - u.PYP(s, c, k - 1)) / dy;
}

// The curve pointer of one call: it starts at curve 2 (curve 1 when the set has one curve) and
// only moves down. find() moves it to the first curve at or below depth x and gives the pair
// (lo, hi) that brackets x; false when the curves end above x.
class CurvePointer {
  public:
    explicit CurvePointer(int s) : s_(s), n_(PYUSR.NPYCRV(s)), jc_(std::min(2, n_)) {
        PC_ASSERT(0 <= n_ && n_ <= kMaxPyCurves);
    }
    bool find(double x, int& lo, int& hi) {
        if (n_ < 1) return false;
        while (jc_ <= n_ && depth(jc_) < x)
            ++jc_;
        if (jc_ > n_) return false;
        hi = jc_;
        lo = depth(jc_) == x ? jc_ : std::max(jc_ - 1, 1);
        return true;
    }
    double depth(int c) const { return PYUSR.PYY(s_, c, 0); }
    // Linear in depth between the values at curves lo and hi (hi's alone when lo = hi or the
    // two lie at one depth).
    double between(int lo, int hi, double x, double vlo, double vhi) const {
        const double dd = depth(hi) - depth(lo);
        if (lo == hi || dd == 0.0) return vhi;
        return vhi - (vhi - vlo) * (depth(hi) - x) / dd;
    }

  private:
    int s_;
    int n_;
    int jc_;
};

int curve_set(int p) {
    const int s = std::abs(PILES.IPYCRV(p));
    PC_ASSERT(1 <= s && s <= kMaxPySets);
    return s;
}

bool has_soil_movement(int p) { return SOILMOV.NSMOV > 0 || DLNOD.NSMNOD(p) > 0; }

double movement_at(const PyArray& ysm1, const PyArray& ysm2, int j) {
    return std::sqrt(ysm1(j) * ysm1(j) + ysm2(j) * ysm2(j));
}

void no_support(PyArray& esec, PyArray& esys, PyArray& psoil, int from, int to) {
    for (int j = from; j <= to; ++j) {
        esec(j) = 0.0;
        esys(j) = 0.0;
        psoil(j) = 0.0;
    }
}

} // namespace

void PYUSER(int p,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil) {
    const auto& K = CONTRL;
    const double head = PILES.PTOPX(p);
    if (K.IPYPRT == 0 || K.IPYPRT == 1) PYPILE.XGRND(p) = PILES.PGRND(p) + head;
    const int s = curve_set(p);
    const int ip = PILES.IPPROP(p);
    const int m = PPROPS.NSEGP(ip) + 4;
    PC_ASSERT(m <= kNodeSlots);
    const double h = PPROPS.HSEG(ip);
    const bool movement = has_soil_movement(p);
    CurvePointer curves(s);

    for (int pass = K.ICAPOP > 0 ? 1 : 2; pass <= 2; ++pass) {
        const int last = pass == 1 ? 5 : m;
        const bool cap = pass == 1 && cap_load_model();
        for (int j = 4; j <= last; ++j) {
            const double z = (j - 4) * h;
            double pm = 1.0;
            double ym = 1.0;
            int set = 0;
            if (K.IRFDEP == 1) RFDINT(p, set, z, pm, ym);
            const bool depth_set = K.IRFDEP == 1 && set > 0;
            const double x = z + head;
            if (x < 0.0) {
                esec(j) = 0.0;
                continue;
            }
            const double xc = cap ? 0.99 * head : x;
            int lo = 0;
            int hi = 0;
            if (!curves.find(xc, lo, hi)) {
                curves_stop_short(p);
                no_support(esec, esys, psoil, pass == 2 ? j : 4, m);
                return;
            }
            const double y0 = ydef(j);
            const double ys = movement ? movement_at(ysm1, ysm2, j) : 0.0;
            double yr = movement ? std::fabs(y0 - ys) : std::fabs(y0);
            // The cap's own movement at the cap level; never below EPS14, so that the modulus
            // stays finite when the cap has not moved.
            if (cap) yr = SOLFLG.UCAPHOR;
            yr = std::max(yr, CONSTS.EPS14);
            const double plo = curve_resistance(s, lo, yr);
            const double phi = curve_resistance(s, hi, yr);
            const auto modulus = [&](double pc) {
                double e = PYMULT.PMULT(p) * pc / (yr * PYMULT.YMULT(p));
                if (depth_set) e = e * pm / ym;
                return e;
            };
            esec(j) = curves.between(lo, hi, xc, modulus(plo), modulus(phi));
            if (cap) PYPILE.PCAP(p) = curves.between(lo, hi, xc, plo, phi);
            if (K.IPYPRT == 0 && movement) esys(j) = esec(j) * ys;
            double ps = PYMULT.PMULT(p) * phi;
            if (depth_set) ps *= pm;
            psoil(j) = y0 > ys ? -ps : ps;
        }
    }
}

void PYINTP(int iset,
            int lay,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil) {
    const auto& K = CONTRL;
    // Criterion 5 adds no curve to the printed curves or the export.
    if (SOLFLG.KPYGEN == 1) return;
    const double head = PILES.PTOPX(p);
    if (K.IPYPRT == 0 || K.IPYPRT == 1) PYPILE.XGRND(p) = PILES.PGRND(p) + head;
    const int s = curve_set(p);
    const double h = PPROPS.HSEG(iset);
    const int first = PILENODE.NLAY1(p, lay);
    const int last = PILENODE.NLAY2(p, lay);
    const bool movement = has_soil_movement(p);
    CurvePointer curves(s);
    double sumpu = 0.0;

    for (int pass = K.ICAPOP > 0 ? 1 : 2; pass <= 2; ++pass) {
        const bool cap = pass == 1 && cap_load_model();
        for (int i = first; i <= last; ++i) {
            if (pass == 1 && i < 1) continue;
            if (pass == 1 && i > 1) break;
            double x = ZNODEX(p, i);
            double pm = 1.0;
            double ym = 1.0;
            int set = 0;
            if (K.IRFDEP == 1) RFDINT(p, set, x, pm, ym);
            const bool depth_set = K.IRFDEP == 1 && set > 0;
            if (cap) x = 0.99 * head;
            if (i == first) sumpu = 0.0;
            int lo = 0;
            int hi = 0;
            if (!curves.find(x, lo, hi)) {
                PYPILE.PUINT(p, lay) = sumpu;
                curves_stop_short(p);
                no_support(esec, esys, psoil, std::max(pass == 2 ? i : first, 1), last);
                return;
            }
            // The ultimate resistance is the last point's resistance of each curve.
            const auto& u = PYUSR;
            const double pulo = u.PYP(s, lo, std::max(u.NPYPT(s, lo), 1));
            const double puhi = u.PYP(s, hi, std::max(u.NPYPT(s, hi), 1));
            sumpu += curves.between(lo, hi, x, pulo, puhi) * h;
            PYPILE.PUINT(p, lay) = sumpu;
            // Points above a buried head count in the integral only.
            if (i < 1) continue;

            const double y0 = ydef(i);
            const double ys = movement ? movement_at(ysm1, ysm2, i) : 0.0;
            double yr = std::fabs(y0);
            if (movement && K.IPYPRT == 0) yr = std::fabs(y0 - ys);
            yr = std::max(yr, CONSTS.EPS14);
            const double plo = curve_resistance(s, lo, yr);
            const double phi = curve_resistance(s, hi, yr);
            const auto modulus = [&](double pc) {
                double e = PYMULT.PMULT(row) * pc / (yr * PYMULT.YMULT(row));
                if (depth_set) e = e * pm / ym;
                return e;
            };
            esec(i) = curves.between(lo, hi, x, modulus(plo), modulus(phi));
            if (cap) PYPILE.PCAP(p) = curves.between(lo, hi, x, plo, phi);
            if (K.IPYPRT == 0 && movement) esys(i) = esec(i) * ys;
            double ps = PYMULT.PMULT(row) * phi;
            if (depth_set) ps *= pm;
            psoil(i) = y0 > ys ? -ps : ps;
        }
    }
}

} // namespace pc
