// The curve file's blocks of one pile (channel 28): the plot block (kind 0), the pile's length,
// head, axes and section properties at the middles of NSEGEX equal segments, and the p-y block
// (kind 1), a lateral spring at each of the NSEGEX + 1 stations between them. Text form: one
// line per record in its layout; record form (ICRVBN not 0): the same items framed, integers as
// 4-byte and reals as 8-byte little-endian values. Internal units throughout.
#include <cmath>
#include <initializer_list>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "soil/pycurve_node.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kHeader("(3I10)");
const Format kStation("(I10,F10.4)");
const Format kFlag("(3I10)");
const Format kPoint("(I10,1P,2(1X,G15.8))");
const Format kValues1("(10X,1P,1X,G15.8)");
const Format kValues2("(10X,1P,2(1X,G15.8))");
const Format kValues3("(10X,1P,3(1X,G15.8))");
const Format kValues4("(10X,1P,4(1X,G15.8))");
const Format kValues6("(10X,1P,6(1X,G15.8))");

constexpr double kBelowGround = 1e-6; // a station has a spring from this depth below the ground

// One record of the curve file in the form the input chose.
void curve_record(const Format& text, std::initializer_list<FItem> items) {
    if (CONTRL.ICRVBN == 0) {
        write_fmt(kChCurve, text, items);
        return;
    }
    BinRecord r;
    for (const FItem& it : items) {
        PC_ASSERT(it.kind == FItem::Kind::Int || it.kind == FItem::Kind::Real);
        if (it.kind == FItem::Kind::Int)
            r.i32(static_cast<std::int32_t>(it.i));
        else
            r.f64(it.d);
    }
    write_binary(kChCurve, r);
}

// A record of reals after ten blanks: the head records and the section values of the plot.
void values_record(std::initializer_list<FItem> items) {
    switch (items.size()) {
    case 1:
        curve_record(kValues1, items);
        break;
    case 2:
        curve_record(kValues2, items);
        break;
    case 3:
        curve_record(kValues3, items);
        break;
    case 4:
        curve_record(kValues4, items);
        break;
    default:
        PC_ASSERT(items.size() == 6);
        curve_record(kValues6, items);
        break;
    }
}

// A curve of n points in increasing deflection: a segment's half-curve or a station's spring.
struct HalfCurve {
    FArray1<double, kMaxPyCurvePoints> y{};
    FArray1<double, kMaxPyCurvePoints> p{};
};

// Curve c at deflection v, linear between the first point from the second on at or beyond v
// and the one before; a v below the first point extends the first segment. Two points at one
// deflection (a list that repeats a value, a curve left at zero by a failed lookup) give the
// first one's resistance instead of a division by zero.
double interpolate(const HalfCurve& c, int n, double v) {
    int i = 2;
    while (i < n && c.y(i) < v)
        ++i;
    const double dy = c.y(i) - c.y(i - 1);
    if (dy == 0.0) return c.p(i - 1);
    return c.p(i - 1) + (v - c.y(i - 1)) * (c.p(i) - c.p(i - 1)) / dy;
}

// The spring of a station from the half-curves of the segments above (a) and below (b): on the
// deflections of the one that ends first (b's when both end together), the other's resistance
// added there. A single deflection gives the sum of the two resistances.
HalfCurve merge(const HalfCurve& a, const HalfCurve& b, int n) {
    HalfCurve m;
    const bool on_a = b.y(n) > a.y(n);
    const HalfCurve& grid = on_a ? a : b;
    const HalfCurve& other = on_a ? b : a;
    for (int j = 1; j <= n; ++j) {
        m.y(j) = grid.y(j);
        m.p(j) = grid.p(j) + (n == 1 ? other.p(1) : interpolate(other, n, grid.y(j)));
    }
    return m;
}

} // namespace

void PLOTPILE(int p, int& /*ierr*/) {
    const auto& t = PILES;
    const int b = t.IPPROP(p);
    PC_ASSERT(1 <= b && b <= kMaxPropRows);
    const int nseg = CRVEXP.NSEGEX;
    PC_ASSERT(nseg >= 1);
    const double length = PPROPS.PLENG(b);
    const double ds = length / nseg;
    const bool space = CONTRL.IANTYP != 2;

    curve_record(kHeader, {p, nseg, 0});
    values_record({length});
    if (space) {
        const double a = t.PALPHA(p);
        const double be = t.PBETA(p);
        const double sa = std::sin(a), ca = std::cos(a);
        const double sb = std::sin(be), cb = std::cos(be);
        values_record({t.PCORX(p), t.PCORY(p), t.PCORZ(p)});
        values_record({sb, cb * ca, cb * sa});
        values_record({-cb, sb * ca, sb * sa});
        values_record({0.0, -sa, ca});
    } else {
        const double th = CONSTS.PI / 2.0 - t.PBATT(p);
        values_record({t.PCORX(p), t.PCORY(p)});
        values_record({std::cos(th), std::sin(th)});
        values_record({-std::sin(th), std::cos(th)});
    }
    for (int k = 1; k <= nseg; ++k) {
        const double xk = t.PCORX(p) + ds / 2.0 + (k - 1) * ds;
        curve_record(kStation, {k, xk});
        const double d = SECDIAM(p, b, xk);
        const double iz = SECIZ(p, b, xk);
        const double area = SECAREA(p, b, xk);
        const double e = SECEMOD(p, b, xk);
        if (space) {
            const double iy = SECIY(p, b, xk);
            const double gj = SECGJ(p, b, xk);
            values_record({d, area, iz, iy, e, gj});
        } else {
            values_record({d, area, iz, e});
        }
    }
}

// Stations k = 1..NSEGEX + 1 at z = PCORX + (k - 1) ds; the half-curve of segment k is the
// curve at its middle (node 1 moved there) times ds / 2. A station's spring merges the
// half-curves of its two segments; the first station below the ground and one whose lower
// segment stores no curve (a layer of user curves, below the last layer) take the one half-curve
// they have, the tip the last segment's. A layer of input p-y curves (code 5) stores none: its
// curves are the piles' sets, which the export does not hold, so that a station with no
// half-curve beside such a layer has no spring (flag 0) rather than one of zeros. Written
// mirrored through the origin, 2n - 1 points.
void PYEXPORT(int p, int& ierr) {
    auto& lay = LAYERS;
    const int nlayin = TABLEF.NLAYIN;
    PC_ASSERT(nlayin <= kMaxSoilLayers);
    lay.NLAYER = nlayin < 0 ? 0 : nlayin;
    auto& f = SOLFLG;
    f.KPYGEN = 1;

    const int b = PILES.IPPROP(p);
    PC_ASSERT(1 <= b && b <= kMaxPropRows);
    const auto& e = CRVEXP;
    const int nseg = e.NSEGEX;
    PC_ASSERT(nseg >= 1);
    const double ds = PPROPS.PLENG(b) / nseg;
    curve_record(kHeader, {p, nseg + 1, 1});

    f.IPYCUR = p;
    f.NPYPTS = e.KYEXP > 0 ? e.NYEXP : 0;
    PC_ASSERT(0 <= f.NPYPTS && f.NPYPTS <= kMaxPyDefl);
    const int n = f.NPYPTS == 0 ? 17 : f.NPYPTS;
    const int c = 2 * n - 1;

    auto& cs = PYCURVE;
    HalfCurve above;
    HalfCurve station;
    cs.IBELOW = 0;
    double z = PILES.PCORX(p);
    CurveNode node(p);
    PyArray ydef{}, esec{}, ysm1{}, ysm2{}, esys{}, psoil{};
    bool input_curves_above = false; // the segment above the station lies in a code-5 layer
    for (int k = 1; k <= nseg + 1; ++k) {
        const int previous = cs.IBELOW;
        bool input_curves_below = false;
        cs.IBELOW = 0;
        for (int j = 1; j <= n; ++j) {
            cs.YCURV(j) = 0.0;
            cs.PCURV(j) = 0.0;
        }
        station = above;
        above = HalfCurve{};
        curve_record(kStation, {k, z});
        cs.DBELOW = z;

        if (k <= nseg) {
            const int layer = node.move_to(z + ds / 2.0);
            input_curves_below = layer > 0 && lay.ISOIL(layer) == 5;
            PYSOIL(b, ierr, p, p, ydef, esec, ysm1, ysm2, esys, psoil);
            // The soil resistance of half a segment.
            HalfCurve below;
            for (int j = 1; j <= n; ++j) {
                cs.PCURV(j) = cs.PCURV(j) * ds / 2.0;
                below.y(j) = cs.YCURV(j);
                below.p(j) = cs.PCURV(j);
            }
            above = below;
            // A segment whose middle no criterion evaluated (IBELOW stays 0 below a segment
            // that had a curve) adds nothing: the upper half-curve stands alone.
            if (previous == 0)
                station = below;
            else if (cs.IBELOW != 0)
                station = merge(station, below, n);
        }

        const bool no_curve =
            previous == 0 && cs.IBELOW == 0 && (input_curves_above || input_curves_below);
        input_curves_above = input_curves_below;
        const int spring = cs.DBELOW >= kBelowGround && !no_curve ? 1 : 0;
        curve_record(kFlag, {spring, spring == 1 ? c : 0, cs.KPYFAM});
        if (spring == 1) {
            for (int m = 1; m <= n - 1; ++m)
                curve_record(kPoint, {m, -station.y(n + 1 - m), -station.p(n + 1 - m)});
            for (int m = n; m <= c; ++m)
                curve_record(kPoint, {m, station.y(m - n + 1), station.p(m - n + 1)});
        }
        z += ds;
    }
}

} // namespace pc
