// Default soil parameters where the soil table gives none (zero or negative): e50 and the
// initial modulus k of clay by strength class, k of sand and of c-phi soils by friction angle,
// and the choice of rule by soil criterion code. Each is a step table over classes whose bounds
// are multiples of a base strength; a bound belongs to the class above it. English values are
// in psi and pci, SI values in kPa and kN/m^3; the generic unit system has no table.
#include <numbers>

#include "soil/soil.hpp"

namespace pc {
namespace {

// kPa per psi and kN/m^3 per pci, exact.
constexpr double kKpaPerPsi = 6.894757293168;
constexpr double kKnm3PerPci = 0.0044482216152605 / (0.0254 * 0.0254 * 0.0254);

// Base strengths of the classes: 500 psf and 1000 psf, in psi or kPa; 0 outside English and SI.
// The SI base of e50 is the English one converted, so that a strength of 500 psf and its kPa
// fall in one class (23.94013 kPa lay above 500 psf, 3.472222 psi below it); that of stiff clay
// already lies above 1000 psf in both.
double e50_base(int iunits) {
    return iunits == 1 ? 3.472222 : iunits == 2 ? 3.472222 * kKpaPerPsi : 0.0;
}
double stiff_base(int iunits) { return iunits == 1 ? 6.944445 : iunits == 2 ? 47.88026 : 0.0; }

// Strength class 1..last: 1 below the base, then one class per doubling of the base.
int strength_class(double c, double base, int last) {
    int cls = 1;
    double bound = base;
    while (cls < last && c >= bound) {
        ++cls;
        bound *= 2.0;
    }
    return cls;
}

bool known_units(int iunits) { return iunits == 1 || iunits == 2; }

// The soil counts as above the water table when its unit weight exceeds 0.045 pci (in SI its
// 12.2151 kN/m^3, where 12.225 would take 77.76 to 77.82 pcf for submerged in SI alone); at or
// below it, as submerged.
bool above_water_table(double gam, int iunits) {
    return iunits == 1 ? gam > 0.045 : gam > 0.045 * kKnm3PerPci;
}

double degrees(double phi) { return phi * 180.0 / std::numbers::pi; }

} // namespace

void DEFE50(double c, double& e50, int iunits) {
    static const double kValues[5] = {0.02, 0.01, 0.005, 0.005, 0.004};
    if (!known_units(iunits)) {
        e50 = 0.001;
        return;
    }
    e50 = kValues[strength_class(c, e50_base(iunits), 5) - 1];
}

void DEFE50ST(double c, double& e50, int iunits) {
    static const double kValues[4] = {0.011, 0.007, 0.005, 0.004};
    if (!known_units(iunits)) return;
    e50 = kValues[strength_class(c, stiff_base(iunits), 4) - 1];
}

// The SI values are the English ones times 271.4471 (pci in kN/m^3), held as single-precision
// numbers.
void DEFKCLAY(double c, double& k, int iunits, int istatc) {
    static const double kEnglish[2][4] = {{100.0, 200.0, 400.0, 800.0},
                                          {250.0, 500.0, 1000.0, 2000.0}};
    static const double kSI[2][4] = {{27144.7109375, 54289.421875, 108578.84375, 217157.6875},
                                     {67861.78125, 135723.5625, 271447.125, 542894.25}};
    if (!known_units(iunits) || (istatc != 0 && istatc != 1)) return;
    const int cls = strength_class(c, stiff_base(iunits), 4) - 1;
    k = iunits == 1 ? kEnglish[istatc][cls] : kSI[istatc][cls];
}

// Three pieces over the friction angle in degrees, joined at 27.6423 and 45 degrees.
void DEFKSAND(double phi, double gam, double& k, int iunits) {
    if (!known_units(iunits)) return;
    const double d = degrees(phi);
    const bool above = above_water_table(gam, iunits);
    double v = 0.0;
    if (d < 27.6423) {
        v = (above ? 10.206787 : 10.206726) * d / 27.6423;
    } else if (d <= 45.0) {
        v = above ? 0.4168 * d * d - 8.1254 * d - 83.664
                  : 0.0166 * d * d * d - 1.55262 * d * d + 58.42955 * d - 769.18353;
    } else {
        if (iunits == 2) {
            k = above ? 107143.71 : 62097.7578;
            return;
        }
        v = above ? 394.71298 : 228.76556;
    }
    k = iunits == 2 ? v * 271.44714 : v;
}

// The clay part is the DEFKCLAY rule; where that rule does not apply (an istatc other than 0
// and 1) the sand part is added to the value passed in.
void DEFKCPHI(double phi, double c, double gam, double& k, int iunits, int istatc) {
    static const double kEnglish[2][3] = {{20.0, 60.0, 125.0}, {25.0, 90.0, 225.0}};
    static const double kSI[2][3] = {{5428.9399, 16286.83, 33930.898},
                                     {6786.18, 24430.24, 61075.60}};
    if (!known_units(iunits)) return;
    const double d = degrees(phi);
    const int cls = d <= 30.0 ? 0 : d <= 36.0 ? 1 : 2;
    const int above = above_water_table(gam, iunits) ? 1 : 0;
    const double sand = iunits == 1 ? kEnglish[above][cls] : kSI[above][cls];
    double clay = k;
    DEFKCLAY(c, clay, iunits, istatc);
    k = clay + sand;
}

void DEFKREP(double c,
             double phi,
             double gam,
             double k,
             double& ks,
             double& kc,
             int iunits,
             int code,
             int& kdef,
             int& kboth) {
    ks = k;
    kc = k;
    kboth = 0;
    if (k > 0.0) {
        kdef = 0;
        return;
    }
    kdef = 1;
    switch (code) {
    case 2:
    case 10:
    case 14:
        DEFKCLAY(c, ks, iunits, 1);
        DEFKCLAY(c, kc, iunits, 0);
        kboth = 1;
        break;
    case 7:
        DEFKCPHI(phi, c, gam, ks, iunits, 1);
        DEFKCPHI(phi, c, gam, kc, iunits, 0);
        kboth = 1;
        break;
    case 4:
    case 8:
        DEFKSAND(phi, gam, ks, iunits);
        break;
    default:
        break;
    }
}

void DEFE50M(double c, double& e50, int code, int iunits) {
    switch (code) {
    case 1:
    case 7:
    case 13:
    case 14:
        DEFE50(c, e50, iunits);
        break;
    case 2:
    case 3:
    case 10:
        DEFE50ST(c, e50, iunits);
        break;
    default:
        break;
    }
}

void DEFE50R(double c, double e50, double& e50out, int iunits, int code, int& edef) {
    e50out = e50;
    if (e50 > 0.0) {
        edef = 0;
        return;
    }
    edef = 1;
    DEFE50M(c, e50out, code, iunits);
}

int tip_soil_code(int code, double c, double phi, int iunits) {
    const double strength = iunits == 2 ? 0.1 * kKpaPerPsi : 0.1;
    return c > strength && phi < 1e-4 ? 3 : code;
}

bool clay_tip_curve(int code) {
    return code == 1 || code == 2 || code == 3 || code == 6 || code == 10 || code == 13 ||
           code == 14;
}

} // namespace pc
