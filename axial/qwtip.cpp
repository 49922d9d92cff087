// The tip curve of a pile: tip load against tip movement, from the tip resistance Q of the soil
// at the tip. Clay: a driven pile's curve rises as the square root of the movement to Q at
// 8 D e50; sand: a driven pile's curve grows as a power of the movement over 5 % of the
// diameter; drilled shafts follow normalised curves in both.
#include <cmath>

#include "axial/axial.hpp"
#include "axial/curve_check.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

namespace lt = log_text;

using Ratios = double[kTzPoints];

// clang-format off
// Preset movements in inches.
constexpr Ratios kPresetW     = {0, 1e-4,  0.005, 0.01,  0.05,  0.1,  0.2,   0.4,   0.8,   5.0};
// Driven pile in user p-y curves: movement over D1, load over Q.
constexpr Ratios kDrivenW5    = {0, 0.002, 0.013, 0.042, 0.073, 0.1,  0.12,  0.15,  0.18,  0.2};
constexpr Ratios kDrivenQ5    = {0, 0.25,  0.5,   0.75,  0.9,   1,    1,     1,     1,     1};
// Drilled shafts: movement over D1, load over Q.
constexpr Ratios kDrilledW    = {0, 0.005, 0.01,  0.015, 0.025, 0.03, 0.04,  0.05,  0.07,  0.1};
constexpr Ratios kDrilledClay = {0, 0.395, 0.56,  0.70,  0.865, 0.90, 0.95,  0.97,  0.98,  0.99};
constexpr Ratios kDrilledSand = {0, 0.175, 0.345, 0.485, 0.65,  0.73, 0.88,  1.015, 1.195, 1.46};
// clang-format on

const Format kTipWarning(layout_of("(/,29X,", quoted(lt::kBlockHeading), ",/,5X,A)"));

// The warning block on the results report, then on the runtime log.
void tip_warning(const char* text) {
    for (const int unit : {kChResults, kChLog}) {
        ChannelLock lock(unit);
        write_fmt(unit, kTipWarning, {text});
    }
}

bool clay_family(int code) {
    return code <= 3 || code == 5 || code == 6 || code == 10 || code == 13 || code == 14;
}

void normalised(const Ratios& w,
                double wscale,
                const Ratios& q,
                double qscale,
                TipTable& WTIP,
                TipTable& QTIP) {
    for (int i = 2; i <= kTzPoints; ++i) {
        WTIP(i) = w[i - 1] * wscale;
        QTIP(i) = q[i - 1] * qscale;
    }
}

} // namespace

void QWTIP(int p,
           int pp,
           double disp,
           int& status,
           TzTable& /*TZT*/,
           TzTable& /*TZZ*/,
           TzValues& /*TZTMAX*/,
           TzValues& TZPHI,
           SecTable& SECEA,
           SecTable& SECPOS,
           SecTable& SECPER,
           SecTable& SECDIA,
           TzValues& TZDEP,
           TipTable& QTIP,
           TipTable& WTIP) {
    if (status != 0) return;
    // The axial profile takes the first two side curves at the ground.
    const double ground = PILES.PTOPX(p) + PILES.PGRND(p);
    TZDEP(1) = ground;
    TZDEP(2) = ground;
    axial_section_tables(pp, SECEA, SECPOS, SECPER, SECDIA);
    const double area = disp >= 0.0 ? PSECT.AREAB(pp, PPROPS.NPSEC(pp)) : pullout_tip_area();
    tip_curve(ResistanceForm::PileCurves, p, pp, area, TZPHI(PPROPS.NSEGP(pp) + 1), status, QTIP,
              WTIP);
}

void tip_curve(ResistanceForm form,
               int p,
               int pp,
               double area,
               double phi_tip,
               int& status,
               TipTable& QTIP,
               TipTable& WTIP,
               const TipPlace* place) {
    if (status != 0) return;
    const auto& pl = PILES;
    const auto& lay = LAYERS;
    const int type = PPROPS.IPTYPE(pp);
    const int nsec = PPROPS.NPSEC(pp);
    const int units = CONTRL.IUNITS;
    const double lv =
        CONTRL.IBATTR == 1 ? PPROPS.PLENG(pp) * std::cos(pl.PBATT(p)) : PPROPS.PLENG(pp);
    const double xt = place != nullptr ? place->xt : pl.PTOPX(p) + lv;
    const double le = place != nullptr ? place->le : lv - pl.PGRND(p);

    // A tip on a layer bottom belongs to the layer below.
    int code = lay.NLAYER >= 1 ? lay.ISOIL(lay.NLAYER) : 0;
    for (int l = 1; l <= lay.NLAYER; ++l)
        if (lay.LAYBOT(l) > xt) {
            code = lay.ISOIL(l);
            break;
        }
    if (place != nullptr) code = place->code;
    SoilAtDepth v;
    double e50 = SOILE50(xt);
    v.c = SOILC(xt, status);
    if (status != 0) return;
    if (e50 <= 0.0) DEFE50M(v.c, e50, code, units);
    v.phi = SOILPHI(xt, status);
    if (status != 0) return;
    v.tip = SOILTIP(xt, status);
    if (status != 0) return;
    v.gam = GAMAVG(xt, status);
    if (status != 0) return;

    ResistanceSite site;
    site.code = code;
    site.area = area;
    site.length = le;
    UnitResistance r;
    unit_resistance_rules(form, site, v, false, true, r);
    code = r.tip_code;
    const double q = type == 2 ? r.tip_drilled : r.tip_driven;

    const double si = units == 2 ? 0.0254 : 1.0;
    QTIP(1) = 0.0;
    WTIP(1) = 0.0;
    for (int i = 2; i <= kTzPoints; ++i)
        WTIP(i) = kPresetW[i - 1] * si;

    const double d1 = PSECT.DIAMT(pp, 1);
    const double dn = PSECT.DIAMT(pp, nsec);
    const bool clay = clay_family(code);
    const bool clay_curve = type == 1 && clay_tip_curve(code);
    if (type != 1 && type != 2) return;
    if (clay_curve) {
        if (std::fabs(e50) < 1e-14) {
            status = 32;
            tip_warning("THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE");
            return;
        }
        if (std::fabs(q) < 1e-14) {
            status = 33;
            tip_warning("THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE");
            return;
        }
    }
    // Every curve but the clay curve of driven piles scales its movements (or, in sand, divides
    // them) by D1; that one by Dn. A zero diameter leaves no curve to look up.
    if ((clay_curve ? dn : d1) == 0.0) {
        refuse_flat_curve(pp, clay_curve ? nsec : 1, "THE TIP CURVES", status);
        return;
    }

    if (type == 2) {
        normalised(kDrilledW, d1, clay ? kDrilledClay : kDrilledSand, q, WTIP, QTIP);
    } else if (clay && code == 5) {
        normalised(kDrivenW5, d1, kDrivenQ5, q, WTIP, QTIP);
    } else if (clay) {
        // Half of Q at 2 Dn e50, Q from wf = 8 Dn e50 on, held to 10 wf.
        const double kq = 0.5 * q / std::sqrt(2.0 * dn * e50);
        const double wf = (q / kq) * (q / kq);
        const double s = wf / 8.0;
        for (int i = 2; i <= 8; ++i) {
            WTIP(i) = (i - 1) * s;
            QTIP(i) = kq * std::sqrt(WTIP(i));
        }
        WTIP(9) = wf;
        WTIP(10) = 10.0 * wf;
        QTIP(9) = q;
        QTIP(10) = q;
    } else {
        // Beyond 0.05 D1 the load keeps growing past Q.
        const double a = phi_tip <= 31.0 ? 0.5 : phi_tip <= 38.0 ? 0.333 : 0.25;
        for (int i = 2; i <= kTzPoints; ++i)
            QTIP(i) = q * std::pow(WTIP(i) / (0.05 * d1), a);
    }
}

} // namespace pc
