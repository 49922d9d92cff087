// Equivalent depth of a lower layer in layered soil: the depth below the layer's top, in the
// layer's own soil, at which that soil's ultimate resistance integrated from the top equals the
// resistance PU that the layers above have mobilised (the sum of their PUINT). Closed forms for
// the clays, a stepwise integral for stiff clay with free water (40 steps) and for the sands and
// silt (50 steps). A soil that gives no resistance (a zero strength, width or unit weight) has
// no depth at which it reaches PU: its branches give the depth reached so far instead of
// dividing by zero.
#include <algorithm>
#include <cmath>

#include "common/blocks.hpp"
#include "soil/pyframe.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

// Positive root of f (A z^2 + B z) = pu (A, B >= 0).
double quadratic_root(double a, double b, double pu, double f) {
    if (a > 0.0) return (std::sqrt(b * b + 4.0 * a * pu / f) - b) / (2.0 * a);
    return b > 0.0 ? pu / (f * b) : 0.0;
}

// Soft clay with the factor J: resistance (A z^2 + B z) f down to the transition depth xr, then
// 9 c b f per unit depth. J c + gamma b = 0 (J = 0 on weightless soil) puts xr out of reach.
double soft_clay(const PyEqDepthIn& v, double j, double a, double f, double pu) {
    const double b3 = 3.0 * v.c * v.b;
    const double denom = j * v.c + v.gam * v.b;
    if (denom > 0.0) {
        const double xr = 6.0 * v.c * v.b / denom;
        const double reach = f * (a * xr * xr + b3 * xr);
        if (pu > reach) {
            const double deep = 9.0 * f * v.c * v.b;
            return deep > 0.0 ? xr + (pu - reach) / deep : xr;
        }
    }
    return quadratic_root(a, b3, pu, f);
}

double stiff_clay_dry(const PyEqDepthIn& v, double pu) {
    const double a = 0.25 * v.c + 0.5 * v.gam * v.b;
    const double b3 = 3.0 * v.c * v.b;
    const double denom = 0.5 * v.c + v.gam * v.b;
    if (denom > 0.0) {
        const double xr = (9.0 * v.c - 3.0 * v.ca) * v.b / denom;
        const double reach = a * xr * xr + b3 * xr;
        if (pu > reach) {
            const double deep = 9.0 * v.c * v.b;
            return deep > 0.0 ? xr + (pu - reach) / deep : xr;
        }
    }
    return quadratic_root(a, b3, pu, 1.0);
}

// The step where the running sum passes pu, interpolated within the step.
double crossing(double z, double dz, double sum, double prev, double pu) {
    return z - dz * (sum - pu) / (sum - prev);
}

double stiff_clay_wet(int p, int iset, const PyEqDepthIn& v, double pu) {
    const double denom = v.gam * v.b + 2.83 * v.ca;
    if (!(denom > 0.0)) return 0.0;
    const double xr = (11.0 * v.c - 2.0 * v.ca) * v.b / denom;
    const double dz = xr / 40.0;
    const int istatc = CURCAS.ISTATC;
    double sum = 0.0;
    double r = 0.0;
    for (int k = 1; k <= 40; ++k) {
        const double z = k * dz;
        const double at = PYPILE.XGRND(p) + z;
        if (istatc == 1) {
            const double as = ASCLAY(p, iset, at);
            r = 1.225 * std::sqrt(as) - 0.411 - 0.75 * as;
        } else if (istatc == 0) {
            r = (0.936 - 0.418) * ACCLAY(p, iset, at);
        }
        const double prev = sum;
        sum = sum + dz * r * (2.0 * v.ca * v.b + denom * z);
        if (sum > pu) return crossing(z, dz, sum, prev, pu);
    }
    const double deep = 11.0 * v.c * v.b * r;
    return deep != 0.0 ? xr + (pu - sum) / deep : xr;
}

// The criteria sharing the wedge-and-flow integration: sand (code 4), silt (code 7) and API sand
// (code 8).
enum class SandKind { Sand, Silt, ApiSand };

// Sands and silt: 50 steps down to the depth zt where the wedge and the flow-around resistances
// meet, then the flow-around resistance (plus 9 c b for silt) per unit depth.
double sand(int p, int iset, const PyEqDepthIn& v, SandKind kind, double pu) {
    static const double kStatic[10] = {2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88};
    static const double kCyclic[10] = {0.75, 0.93, 1.07, 1.11, 1.03, 0.98, 0.94, 0.90, 0.88, 0.88};
    const bool stat = CURCAS.ISTATC == 1;
    FArray1<double, 10> table{};
    for (int k = 1; k <= 10; ++k)
        table(k) = stat ? kStatic[k - 1] : kCyclic[k - 1];
    const FArray1<double, 10>& ratios = v.ratios != nullptr ? *v.ratios : sand_ratios();

    const double t = v.tan2beta;
    const double tb = std::tan(v.beta);
    const double ta = std::tan(v.alpha);
    const double tp = std::tan(v.phi);
    const double d =
        tb * (t * ta + v.k0 * (tp * std::sin(v.beta) * (1.0 + 1.0 / std::cos(v.alpha)) - ta));
    const double q = t * t * (t + v.k0 * tp) - v.ka;
    if (d == 0.0) return 0.0;
    const double zt = v.b * (q - t + v.ka) / d;
    const double dz = zt / 50.0;
    double sum = 0.0;
    for (int k = 1; k <= 50; ++k) {
        const double z = k * dz;
        double a = 0.9;
        if (kind == SandKind::ApiSand) {
            if (stat) a = std::max(3.0 - 0.8 * z / v.b, 0.9);
        } else {
            a = COEFZB(p, iset, PYPILE.XGRND(p) + z, table, ratios);
        }
        double inc = a * v.gam * z * (d * z + v.b * (t - v.ka));
        if (kind == SandKind::Silt) inc += 3.0 * v.c * v.b + (v.gam * v.b + 0.5 * v.c) * z;
        const double prev = sum;
        sum = sum + dz * inc;
        if (sum > pu) return crossing(z, dz, sum, prev, pu);
    }
    double deep = 0.88 * v.gam * v.b * q * v.zg;
    if (kind == SandKind::Silt) deep += 9.0 * v.c * v.b;
    return deep != 0.0 ? zt + (pu - sum) / deep : zt;
}

} // namespace

double equivalent_depth(int p, int lay, int iset, const PyEqDepthIn& v) {
    double pu = 0.0;
    for (int l = 1; l < lay; ++l)
        pu += PYPILE.PUINT(p, l);
    const double f = CURCAS.ISTATC == 0 ? 0.72 : 1.0;
    switch (LAYERS.ISOIL(lay)) {
    case 2:
        return stiff_clay_wet(p, iset, v, pu);
    case 3:
    case 10:
        return stiff_clay_dry(v, pu);
    case 4:
        return sand(p, iset, v, SandKind::Sand, pu);
    case 7:
        return sand(p, iset, v, SandKind::Silt, pu);
    case 8:
        return sand(p, iset, v, SandKind::ApiSand, pu);
    case 13:
    case 14:
        return soft_clay(v, v.j, (v.j * v.c + v.gam * v.b) / 2.0, f, pu);
    default:
        return soft_clay(v, 0.5, 0.25 * v.c + 0.5 * v.gam * v.b, f, pu);
    }
}

void PYEQDEP(int p, int lay, int iset, const PyEqDepthIn& v) {
    PYPILE.EQDEPTH(p, lay) = equivalent_depth(p, lay, iset, v);
}

} // namespace pc
