// Unit side resistance and end bearing from the soil profile: the rules shared by the soil
// table's estimates and the curve builders, and UNITRES, which evaluates them for the soil
// table. Clays by the alpha method, sands by 0.8 g' z tan(phi - 5 degrees) on driven piles and
// by the beta method on drilled shafts; end bearing 9 c in clay and Nq g' z in sand.
#include <cmath>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

// A profile value below this counts as none given.
constexpr double kNone = 1e-10;

// kPa per psi: the SI form of a strength the rules give in psi.
constexpr double kKpaPerPsi = 6.894757293168;

// The depth that stands for one near the ground: an inch, 0.0254 m in SI.
double one_inch() { return CONTRL.IUNITS == 2 ? 0.0254 : 1.0; }

bool clay_side(int code) {
    return code == 1 || code == 2 || code == 3 || code == 10 || code == 11 || code == 13 ||
           code == 14;
}
bool clay_tip(int code) {
    return code == 1 || code == 2 || code == 3 || code == 10 || code == 13 || code == 14;
}
bool sand_code(int code) { return code == 4 || code == 7 || code == 8; }
bool user_tip_code(int code) { return code == 5 || code == 6 || code == 9 || code == 11; }

// The alpha factor at depth z (already raised to 1 when near 0), at most 1.0 as the alpha method
// bounds it, so that the side friction of a clay never exceeds its strength (a normally
// consolidated clay, psi below 0.25, would otherwise get more); a weak clay (below 3.47 psi, in SI
// its 23.925 kPa, where 24 kPa would take 500 psf for weak in SI alone) whose factor falls below
// 0.5 takes 1.0 (English and SI only).
double alpha_factor(double c, double z, double gam) {
    double psi = c / (z * gam);
    if (!(psi >= 1e-10)) psi = 1e-10; // also a 0/0 of a clay without strength or weight
    double a = psi <= 1.0 ? 0.5 * std::pow(psi, -0.5) : 0.5 * std::pow(psi, -0.25);
    if (a > 1.0) a = 1.0;
    const int u = CONTRL.IUNITS;
    if (a < 0.5 && ((u == 1 && c < 3.47) || (u == 2 && c < 3.47 * kKpaPerPsi))) a = 1.0;
    return a;
}

// The beta factor at depth zb (inches or metres), in [0.25, 1.2].
double beta_factor(double zb) {
    const int u = CONTRL.IUNITS;
    double zft = u == 1 ? zb / 12.0 : u == 2 ? zb / 0.3048 : 0.0;
    if (zft < 1e-7) zft = 1e-7;
    double b = 1.5 - 0.135 * std::sqrt(zft);
    if (b > 1.2) b = 1.2;
    if (b < 0.25) b = 0.25;
    return b;
}

// Nq by the friction angle in degrees, linear between (20, 8), (25, 12), (30, 20), (35, 40)
// and (40, 50), held at both ends.
double bearing_factor(double phi_deg) {
    if (phi_deg <= 20.0) return 8.0;
    if (phi_deg <= 25.0) return 8.0 + 0.8 * (phi_deg - 20.0);
    if (phi_deg <= 30.0) return 12.0 + 1.6 * (phi_deg - 25.0);
    if (phi_deg <= 35.0) return 20.0 + 4.0 * (phi_deg - 30.0);
    if (phi_deg <= 40.0) return 40.0 + 2.0 * (phi_deg - 35.0);
    return 50.0;
}

void side_rules(ResistanceForm form,
                const ResistanceSite& s,
                const SoilAtDepth& v,
                double z_table,
                UnitResistance& r) {
    const bool table = form == ResistanceForm::SoilTable;
    // The driven rule sees z raised to 1 near the ground; the drilled rule the raised z only in
    // the soil table, and in the curve builders its beta factor counts from zbeta.
    double zd = table ? z_table : s.z;
    if (!table && zd < 1e-10) zd = one_inch();
    const double zs = table ? z_table : s.z;
    const double zb = table ? z_table : s.zbeta;

    const double f_tan = v.gam * zd * std::tan(v.phi - 0.087);
    double friction = 0.8 * f_tan;
    const auto alpha_c = [&] { return alpha_factor(v.c, zd, v.gam) * v.c; };
    const auto beta_term = [&] { return beta_factor(zb) * v.gam * zs; };
    const int code = s.code;
    if (clay_side(code)) {
        r.side_driven = alpha_c();
        r.side_drilled = 0.55 * v.c;
    } else if (code == 6 || code == 9) {
        r.side_driven = 0.1 * v.c;
        r.side_drilled = 0.1 * v.c;
    } else if (code == 4 || code == 8) {
        if (!table && CONTRL.IBATTR == 1)
            friction = (0.8 * std::cos(s.batter) + std::sin(s.batter)) * f_tan;
        r.side_driven = friction;
        r.side_drilled = beta_term();
    } else if (code == 7) {
        r.side_driven = friction + alpha_c();
        r.side_drilled = 0.55 * v.c + beta_term();
    } else {
        // User p-y curves, elastic subgrade and unknown codes: the profile's own value (found
        // below 1e-10 where the rules are asked for).
        r.side_driven = v.side;
        r.side_drilled = v.side;
    }
}

// The sand end bearing: driven Nq g' d A; drilled by the friction-angle bands, 0.1 as it stands
// below 30 degrees (a force in the curve builders), 222.2 and 555.56 psi above (in SI their kPa,
// 1532.0 and 3830.5, where 1530 and 3830 fell 0.13 and 0.01 % short), the driven value in the
// generic unit system.
void sand_bearing(
    const SoilAtDepth& v, double depth, double area, double& driven, double& drilled) {
    driven = bearing_factor(57.296 * v.phi) * v.gam * depth * area;
    const int u = CONTRL.IUNITS;
    const bool mid = v.phi < 0.628;
    if (v.phi < 0.5236)
        drilled = 0.1;
    else if (u == 1)
        drilled = (mid ? 222.2 : 555.56) * area;
    else if (u == 2)
        drilled = (mid ? 222.2 : 555.56) * kKpaPerPsi * area;
    else
        drilled = driven;
}

void tip_rules(ResistanceForm form,
               const ResistanceSite& s,
               const SoilAtDepth& v,
               double z_table,
               UnitResistance& r) {
    const int code = tip_soil_code(s.code, v.c, v.phi, CONTRL.IUNITS);
    r.tip_code = code;
    if (form == ResistanceForm::SoilTable) {
        double drv = 0.0;
        double drl = 0.0;
        if (clay_tip(code) || user_tip_code(code)) {
            drv = drl = 9.0 * v.c;
        } else if (sand_code(code)) {
            sand_bearing(v, z_table, 1.0, drv, drl);
            if (code == 7) {
                drv += 9.0 * v.c;
                drl += 9.0 * v.c;
            }
        }
        r.tip_driven = drv;
        r.tip_drilled = drl;
        return;
    }

    const double a = s.area;
    const double user = v.tip * a;
    double drv = user;
    double drl = user;
    if (user < kNone) {
        const bool sand_rule =
            form == ResistanceForm::PileCurves ? !clay_tip(code) : sand_code(code);
        if (clay_tip(code)) {
            drv = drl = 9.0 * v.c * a;
        } else if (sand_rule) {
            sand_bearing(v, s.length, a, drv, drl);
            if (code == 7) {
                drv += 9.0 * v.c * a;
                drl += 9.0 * v.c * a;
            }
        }
        // Rock, user p-y curves and liquefied sand: no user value, so 9 c A.
        if (user_tip_code(code)) drv = drl = 9.0 * v.c * a;
    }
    r.tip_driven = drv;
    r.tip_drilled = drl;
}

} // namespace

void unit_resistance_rules(ResistanceForm form,
                           const ResistanceSite& site,
                           const SoilAtDepth& soil,
                           bool side,
                           bool tip,
                           UnitResistance& out) {
    // The soil table raises a depth near the top of the profile to 1 wherever it computes the
    // side values, and keeps it for the end bearing.
    double z_table = site.z;
    if (form == ResistanceForm::SoilTable && side && z_table < 1e-10) z_table = one_inch();
    if (side) side_rules(form, site, soil, z_table, out);
    if (tip) tip_rules(form, site, soil, z_table, out);
}

void UNITRES(int code,
             double x,
             int& iside,
             double& side_driven,
             double& side_drilled,
             int& itip,
             double& tip_driven,
             double& tip_drilled,
             int& status) {
    iside = 0;
    itip = 0;
    side_driven = side_drilled = tip_driven = tip_drilled = 0.0;

    SoilAtDepth v;
    bool have_soil = false;
    const auto read_soil = [&] {
        if (have_soil) return;
        have_soil = true;
        v.gam = GAMAVG(x, status);
        if (status != 0) return;
        v.c = SOILC(x, status);
        if (status != 0) return;
        v.phi = SOILPHI(x, status);
    };

    v.side = SOILFMX(x, status);
    if (status != 0) return;
    const bool side = v.side < kNone;
    if (side) {
        read_soil();
        if (status != 0) return;
    }
    v.tip = SOILTIP(x, status);
    if (status != 0) return;
    const bool tip = v.tip < kNone;
    if (tip) {
        read_soil();
        if (status != 0) return;
    }

    ResistanceSite s;
    s.code = code;
    s.z = x - LAYERS.LAYTOP(1);
    UnitResistance r;
    unit_resistance_rules(ResistanceForm::SoilTable, s, v, side, tip, r);
    if (side) {
        iside = 1;
        side_driven = r.side_driven;
        side_drilled = r.side_drilled;
    }
    if (tip) {
        itip = 1;
        tip_driven = r.tip_driven;
        tip_drilled = r.tip_drilled;
    }
}

} // namespace pc
