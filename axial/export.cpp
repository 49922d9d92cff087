// The axial and torsional blocks of one pile on the curve file (channel 28), after its p-y
// block: at NSEGEX + 1 stations evenly along the pile, each station below the ground carries a
// spring made of half of the segment above it and half of the segment below, from the side t-z
// curve at each segment's middle: force against movement (kind 2, with the tip load added at
// the tip) or torque against rotation (kind 3). Each spring is written as 19 points mirrored
// through the origin. Text form: one line per record; record form (ICRVBN not 0): the same
// items framed, integers as 4-byte and reals as 8-byte little-endian values. Internal units.
#include <cmath>
#include <initializer_list>

#include "axial/axial.hpp"
#include "axial/curve_check.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/run_files.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kHeader("(3I10)");
const Format kStation("(I10,F10.4)");
const Format kFlag("(2I10)");
const Format kPoint("(I10,1P,2(1X,G15.8))");

constexpr int kExportPoints = 19;     // points of every exported spring
constexpr double kBelowGround = 1e-6; // a segment middle this far below the ground has a spring
constexpr double kPi = 3.1415927;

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

// Ten points in increasing movement: a segment's half-spring or a station's spring.
struct Spring {
    double m[kTzPoints + 1] = {};
    double f[kTzPoints + 1] = {};
};

// The value of the n points (m, f) at v: linear between the first point from the second on
// whose movement is not below v and the one before, the last segment extended beyond the last
// point. Two points at one movement give the first one's value.
double interpolate(const double* m, const double* f, int n, double v) {
    int i = 2;
    while (i < n && m[i] < v)
        ++i;
    const double dm = m[i] - m[i - 1];
    if (dm == 0.0) return f[i - 1];
    return f[i - 1] + (v - m[i - 1]) * (f[i] - f[i - 1]) / dm;
}

// The spring of a station from the half-springs above (a) and below (b): on the movements of the
// one whose last movement is the smaller (b's when equal), the other's value added there.
Spring merge(const Spring& a, const Spring& b) {
    const bool on_a = a.m[kTzPoints] < b.m[kTzPoints];
    const Spring& grid = on_a ? a : b;
    const Spring& other = on_a ? b : a;
    Spring s;
    for (int i = 1; i <= kTzPoints; ++i) {
        s.m[i] = grid.m[i];
        s.f[i] = grid.f[i] + interpolate(other.m, other.f, kTzPoints, grid.m[i]);
    }
    return s;
}

// The t-z curve at the depth a (the middle of a segment of pile p, property pp): the soil code
// of the first layer whose bottom lies below a, the profile's side value or the rule's with the
// depth taken below the ground at the pile, the shape drawn with the top diameter. Also gives
// the code and the friction angle (degrees) that a tip at the last segment takes.
void segment_curve(
    int p, int pp, double a, int& status, double* z, double* t, int& code, double& phi) {
    const auto& lay = LAYERS;
    code = lay.NLAYER >= 1 ? lay.ISOIL(1) : 0;
    for (int l = 1; l <= lay.NLAYER; ++l)
        if (lay.LAYBOT(l) > a) {
            code = lay.ISOIL(l);
            break;
        }
    const double depth = a - PILES.PTOPX(p) - PILES.PGRND(p);
    const int type = PPROPS.IPTYPE(pp);
    TzTable TZT{}, TZZ{};
    TzValues TZTMAX{}, TZPHI{};
    double tmax = SOILFMX(a, status);
    if (status != 0) return;
    if (tmax < 1e-10) {
        SoilAtDepth v;
        v.side = tmax;
        v.gam = GAMAVG(a, status);
        if (status != 0) return;
        v.c = SOILC(a, status);
        if (status != 0) return;
        v.phi = SOILPHI(a, status);
        if (status != 0) return;
        ResistanceSite site;
        site.code = code;
        site.z = depth;
        site.zbeta = depth;
        site.batter = PILES.PBATT(p);
        UnitResistance r;
        unit_resistance_rules(ResistanceForm::PileCurves, site, v, true, false, r);
        tmax = type == 2 ? r.side_drilled : r.side_driven;
    }
    TZTMAX(1) = tmax;
    phi = SOILBPHI(a, status) * 180.0 / 3.1416;
    if (status != 0) return;
    TZPHI(1) = phi;
    tz_shape(type, code, 1, PSECT.DIAMT(pp, 1), TZT, TZZ, TZTMAX, TZPHI);
    if ((type == 1 || type == 2) && !has_two_movements(&TZZ(1, 1), kTzPoints)) {
        refuse_flat_curve(pp, 1, "THE SIDE T-Z CURVES", status);
        return;
    }
    for (int i = 1; i <= kTzPoints; ++i) {
        z[i] = TZZ(i, 1);
        t[i] = TZT(i, 1);
    }
}

// One pile's block of the given kind (2: t-z springs with the tip; 3: torque springs).
void export_block(int p, int kind, int& status) {
    if (status != 0) return;
    const int pp = PILES.IPPROP(p);
    PC_ASSERT(1 <= pp && pp <= kMaxPropRows);
    const int nseg = CRVEXP.NSEGEX;
    PC_ASSERT(nseg >= 1);
    const double length = PPROPS.PLENG(pp);
    const double hs = length / nseg;
    const double top = PILES.PTOPX(p);
    const double grnd = PILES.PGRND(p);
    const bool torque = kind == 3;

    curve_record(kHeader, {p, nseg + 1, kind});
    Spring above;          // half-spring of the segment above the station
    bool above_in = false; // whether the station above was below the ground
    Spring tipc;           // the tip curve: load against tip movement
    bool tip = false;
    for (int j = 1; j <= nseg + 1; ++j) {
        const double x = top + (j - 1) * hs;
        const double a = x + hs / 2.0;
        curve_record(kStation, {j, x});
        if (!(a - top - grnd >= kBelowGround)) {
            curve_record(kFlag, {0, 0});
            above_in = false;
            above = Spring{};
            continue;
        }
        curve_record(kFlag, {1, kExportPoints});
        Spring spring;
        if (j <= nseg) {
            double z[kTzPoints + 1], t[kTzPoints + 1];
            int code = 0;
            double phi = 0.0;
            segment_curve(p, pp, a, status, z, t, code, phi);
            if (status != 0) return;
            const double da = SECDIAM(p, pp, a);
            const double side = kPi * da * hs;
            const double r = da / 2.0;
            Spring below;
            for (int i = 1; i <= kTzPoints; ++i) {
                below.m[i] = torque ? z[i] / r : z[i];
                below.f[i] = torque ? t[i] * side * r / 2.0 : t[i] * side / 2.0;
            }
            if (!torque && j == nseg) {
                const TipPlace place{top + length, length - grnd, code};
                TipTable QTIP{}, WTIP{};
                tip_curve(ResistanceForm::PileCurves, p, pp, PSECT.AREAB(pp, PPROPS.NPSEC(pp)), phi,
                          status, QTIP, WTIP, &place);
                if (status != 0) return;
                for (int i = 1; i <= kTzPoints; ++i) {
                    tipc.m[i] = WTIP(i);
                    tipc.f[i] = QTIP(i);
                }
                tip = true;
            }
            spring = above_in ? merge(above, below) : below;
            above = below;
        } else {
            spring = above; // the last segment's half, or nothing when it lay above the ground
        }
        above_in = true;
        for (int k = 1; k <= 9; ++k)
            curve_record(kPoint, {k, -spring.m[11 - k], -spring.f[11 - k]});
        for (int k = 10; k <= kExportPoints; ++k) {
            const double m = spring.m[k - 9];
            double f = spring.f[k - 9];
            if (j == nseg + 1 && tip) f += interpolate(tipc.m, tipc.f, kTzPoints, m);
            curve_record(kPoint, {k, m, f});
        }
    }
}

} // namespace

void TZFILE(int p, int& status) { export_block(p, 2, status); }

void TQFILE(int p, int& status) { export_block(p, 3, status); }

} // namespace pc
