// The pile-head load-settlement and torque-rotation curves of a pile property, generated from
// the t-z curves along its representative pile: nine tip movements (or tip twists) integrated up
// to the head, with the reports of the axial curves.
#include <cmath>
#include <string>

#include "axial/axial.hpp"
#include "axial/integration.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

namespace lt = log_text;

constexpr int kTipPoints = 9;
// The tip movements in inches; the ninth grows with a wide pile to 5 % of its diameter.
constexpr double kTipMoves[kTipPoints] = {0.0001, 0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1.0, 2.0};

const Format kCurveTitle("(/,/,5X,A,I3,/)");
const Format kCurveHeading("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,A)");
const Format kTzUnits("(32X,'(',A3,')',11X,'(',A5,')',10X,'(',A3,')')");
const Format kTqUnits("(32X,'(',A3,')',10X,'(',A3,'/',A3,')',9X,'(','RAD',')')");
const Format kCurveLine("(8X,I5,I11,E16.4)");
const Format kPointLine("(40X,E17.4,E16.4)");
const Format kListTitle("(/,5X,'T-Z CURVES, PILE PROPERTY:',I5,/)");
const Format kListHeading("(/,5X,'  N  ','  DEPTH ',5X,'AXIAL LOAD',11X,'MOVEMENT')");
const Format kListUnits("(13X,A3,12X,A3,16X,A3)");
const Format kListLine("(3X,I5,F10.3,2X,E15.7,5X,E15.7)");
const Format kTipTitle("(/,5X,'Q-W CURVE, PILE PROPERTY:',I3,/)");
const Format kTipHeading("(9X,'Q Value',12X,'W Value')");
const Format kTipUnits("(10X,'(',A3,')',14X,'(',A3,')')");
const Format kTipLine("(E18.4,E19.4)");
const Format kLsSummary("(/,/,/,8X,'TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  LOAD')");
const Format kLsSummaryUnits("(11X,A3,13X,A3,14X,A3,12X,A3)");
const Format kLsSummaryLine("(5X,4E15.7)");
const Format kTrSummary("(/,/,/,8X,'TOP  MOM.     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  MOM.')");
const Format kTrSummaryUnits("(9X,A3,'-',A3,11X,'RAD',14X,'RAD',9X,A3,'-',A3)");
const Format kTrSummaryLine("(E17.4,3F16.4)");
const Format kTipWarning(layout_of("(/,29X,", quoted(lt::kBlockHeading), ",/,5X,A)"));
const Format kGjError("(/,/,'       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO',/,/)");

// Offset of the layer points from the layer boundaries: 0.1 in, or 0.00254 m.
double layer_offset() { return CONTRL.IUNITS == 2 ? 0.00254 : 0.1; }

double vertical_length(int p, int pp) {
    return CONTRL.IBATTR == 1 ? PPROPS.PLENG(pp) * std::cos(PILES.PBATT(p)) : PPROPS.PLENG(pp);
}

// A block on the results report, then on the runtime log.
void report_and_log(const Format& layout, std::initializer_list<FItem> items) {
    for (const int unit : {kChResults, kChLog}) {
        ChannelLock lock(unit);
        write_fmt(unit, layout, items);
    }
}

// An element whose movement would not settle: the generation stops with status 36.
void refuse_unsettled(int pp, const char* curve, int& status) {
    warning_block({std::string("THE ") + curve + " CURVE OF PILE PROPERTY " + fmt_i(pp, 0) +
                       " CANNOT BE GENERATED:",
                   "THE MOVEMENT OF AN ELEMENT DID NOT SETTLE WITHIN " +
                       fmt_i(kMaxElementCycles, 0) + " CYCLES"});
    status = 36;
}

// The t-z curve of one point of the report's layer table in column 1 of the scratch tables: the
// layer's code, z below the ground, the drilled-shaft depth factor from the depth zref.
void layer_curve(int p,
                 int pp,
                 int code,
                 double x,
                 double zref,
                 bool near_zero,
                 int& status,
                 TzTable& TZT,
                 TzTable& TZZ,
                 TzValues& TZTMAX,
                 TzValues& TZPHI) {
    const double ground = PILES.PTOPX(p) + PILES.PGRND(p);
    const double z = x - ground;
    if (z < 0.0) code = 0;
    const int type = PPROPS.IPTYPE(pp);
    TZTMAX(1) = 0.0;
    TZPHI(1) = 0.0;
    if (code != 0) {
        double tmax = SOILFMX(x, status);
        if (status != 0) return;
        if (tmax < 1e-10) {
            SoilAtDepth v;
            v.side = tmax;
            v.gam = GAMAVG(x, status);
            if (status != 0) return;
            v.c = SOILC(x, status);
            if (status != 0) return;
            v.phi = SOILPHI(x, status);
            if (status != 0) return;
            ResistanceSite site;
            site.code = code;
            site.z = z;
            site.zbeta = x - zref;
            site.batter = PILES.PBATT(p);
            UnitResistance r;
            unit_resistance_rules(ResistanceForm::HeadCurves, site, v, true, false, r);
            tmax = type == 2 ? r.side_drilled : r.side_driven;
        }
        if (near_zero) tmax = 1e-6;
        TZTMAX(1) = tmax;
        TZPHI(1) = SOILBPHI(x, status) * 180.0 / 3.1416;
        if (status != 0) return;
    }
    for (int i = 1; i <= kTzPoints; ++i)
        TZT(i, 1) = TZZ(i, 1) = 0.0;
    tz_shape(type, code, 1, PSECT.DIAMT(pp, 1), TZT, TZZ, TZTMAX, TZPHI);
}

// One curve of a printed curve table: its number, point count and depth, then its points
// (t times tscale against z over zscale).
void print_curve(int unit,
                 int k,
                 double depth,
                 int c,
                 const TzTable& TZT,
                 const TzTable& TZZ,
                 double tscale,
                 double zscale) {
    write_fmt(unit, kCurveLine, {k, kTzPoints, TOFT(depth)});
    for (int i = 1; i <= kTzPoints; ++i)
        write_fmt(unit, kPointLine, {TZT(i, c) * tscale, TZZ(i, c) / zscale});
}

// The report's layer table: two points at the ground with the first layer's code and three in
// every layer (below its top, at its middle, above its bottom), built and printed one by one so
// that any number of layers fits. The first point takes the near-zero transfer.
void layer_table(int p, int pp, int w, bool torque, int& status) {
    const auto& lay = LAYERS;
    const auto& lab = ULABEL;
    const double d = layer_offset();
    const double ground = PILES.PTOPX(p) + PILES.PGRND(p);
    const double r = PSECT.DIAMT(pp, 1) / 2.0;
    TzTable TZT{}, TZZ{};
    TzValues TZTMAX{}, TZPHI{};
    int k = 0;
    // The depth factor counts from the first point: the ground, or just below it in torsion.
    const double zref = torque ? ground + d : ground;
    auto point = [&](int code, double x, bool near_zero) {
        layer_curve(p, pp, code, x, zref, near_zero, status, TZT, TZZ, TZTMAX, TZPHI);
        if (status != 0) return;
        ++k;
        if (torque)
            print_curve(kChAxial, k, x, 1, TZT, TZZ, r, r);
        else
            print_curve(kChAxial, k, x, 1, TZT, TZZ, 1.0, 1.0);
    };
    if (torque) {
        write_fmt(kChAxial, kCurveTitle, {"T-q CURVES, PILE PROPERTY:", w});
        write_fmt(kChAxial, kCurveHeading, {"q Value"});
        write_fmt(kChAxial, kTqUnits, {lab.UDEP3, lab.UFOR3, lab.ULEN3});
        // Three points a layer, the first below the ground at the pile.
        for (int i = 1; i <= lay.NLAYER && status == 0; ++i) {
            const double top = (i == 1 ? ground : lay.LAYTOP(i)) + d;
            const double bot = lay.LAYBOT(i) - d;
            point(lay.ISOIL(i), top, i == 1);
            if (status == 0) point(lay.ISOIL(i), (top + lay.LAYBOT(i)) / 2.0, false);
            if (status == 0) point(lay.ISOIL(i), bot, false);
        }
        return;
    }
    write_fmt(kChAxial, kCurveTitle, {"T-Z CURVES, PILE PROPERTY:", w});
    write_fmt(kChAxial, kCurveHeading, {"Z Value"});
    write_fmt(kChAxial, kTzUnits, {lab.UDEP3, lab.USTRS, lab.ULEN3});
    const int code1 = lay.NLAYER >= 1 ? lay.ISOIL(1) : 0;
    point(code1, ground, true);
    if (status == 0) point(code1, ground, true);
    for (int i = 1; i <= lay.NLAYER && status == 0; ++i) {
        const double top = (i == 1 ? ground : lay.LAYTOP(i)) + d;
        point(lay.ISOIL(i), top, false);
        if (status == 0) point(lay.ISOIL(i), (top + lay.LAYBOT(i)) / 2.0, false);
        if (status == 0) point(lay.ISOIL(i), lay.LAYBOT(i) - d, false);
    }
}

struct NodeCurves {
    TzTable TZT{}, TZZ{};
    TzValues TZTMAX{}, TZPHI{}, TZDEP{};
    TzCounts NTZPT{};
    SecTable SECEA{}, SECPOS{}, SECPER{}, SECDIA{};
};

AxialPile pile_of(int p, int pp) {
    AxialPile pile;
    pile.n = PPROPS.NSEGP(pp);
    pile.length = PPROPS.PLENG(pp);
    pile.lv = vertical_length(p, pp);
    pile.top = PILES.PTOPX(p);
    pile.nsec = PPROPS.NPSEC(pp);
    pile.tol = 1e-4;
    return pile;
}

// The nine tip movements: inches, or metres in SI; the last at least 5 % of the top diameter.
void tip_movements(int pp, double* wt) {
    const double si = CONTRL.IUNITS == 2 ? 0.0254 : 1.0;
    for (int i = 0; i < kTipPoints; ++i)
        wt[i] = kTipMoves[i] * si;
    wt[kTipPoints - 1] = std::max(wt[kTipPoints - 1], 0.05 * PSECT.DIAMT(pp, 1));
}

// The channel 27 table of one integration, the loads and movements signed by sign.
void list_integration(const AxialPile& pile, const double* D, const double* F, double sign) {
    const auto& lab = ULABEL;
    write_fmt(kChAxList, kListHeading, {});
    write_fmt(kChAxList, kListUnits, {lab.ULEN3, lab.UFOR3, lab.ULEN3});
    const double h = pile.length / pile.n;
    for (int k = 1; k <= pile.n; ++k)
        write_fmt(kChAxList, kListLine,
                  {k, pile.length - (k - 1) * h, sign * F[k - 1], sign * D[k - 1]});
    write_fmt(kChAxList, kListLine, {pile.n + 1, 0.0, sign * F[pile.n], sign * D[pile.n]});
}

} // namespace

void LSCURVE(int pp,
             int pass,
             int w,
             int p,
             int& status,
             int& n,
             BranchPoints& loads,
             BranchPoints& displacements) {
    if (status != 0) return;
    const auto& lab = ULABEL;
    NodeCurves c;
    axial_section_tables(pp, c.SECEA, c.SECPOS, c.SECPER, c.SECDIA);
    if (pass == 1) {
        layer_table(p, pp, w, false, status);
        if (status != 0) return;
    }
    tz_node_curves(p, pp, 0, status, c.TZT, c.TZZ, c.TZTMAX, c.TZPHI, c.NTZPT, c.TZDEP);
    if (status != 0) return;
    // The middle movement settles to 1e-4 in, in SI its metres (the twist of the torque curves
    // to 1e-4 rad).
    AxialPile pile = pile_of(p, pp);
    if (CONTRL.IUNITS == 2) pile.tol *= 0.0254;
    if (pass == 1) {
        write_fmt(kChLSDump, kCurveTitle, {"T-Z CURVES, PILE PROPERTY:", w});
        write_list(kChLSDump, {TOFT(pile.length), TOFT(PILES.PTOPX(p)), TOFT(PILES.PGRND(p))});
        write_list(kChLSDump, {});
        write_fmt(kChLSDump, kCurveHeading, {"Z Value"});
        write_fmt(kChLSDump, kTzUnits, {lab.UDEP3, lab.USTRS, lab.ULEN3});
        for (int k = 1; k <= pile.n + 1; ++k)
            print_curve(kChLSDump, k, c.TZDEP(k), k, c.TZT, c.TZZ, 1.0, 1.0);
    }
    TipTable QTIP{}, WTIP{};
    const double area = pass == 1 ? pullout_tip_area() : PSECT.AREAB(pp, pile.nsec);
    tip_curve(ResistanceForm::HeadCurves, p, pp, area, c.TZPHI(pile.n + 1), status, QTIP, WTIP);
    if (status != 0) return;
    if (pass == 2) {
        write_fmt(kChAxial, kTipTitle, {w});
        write_fmt(kChAxial, kTipHeading, {});
        write_fmt(kChAxial, kTipUnits, {lab.UFOR3, lab.ULEN3});
        for (int i = 1; i <= kTzPoints; ++i)
            write_fmt(kChAxial, kTipLine, {QTIP(i), WTIP(i)});
    } else {
        write_fmt(kChAxList, kListTitle, {w});
        write_list(kChAxList, {9, 1, 9, pile.n, pile.length / pile.n});
    }

    ElementSite site[kTzCurves];
    element_sites(pile, c.TZDEP, c.SECPOS, c.SECPER, c.SECEA, site);
    double wt[kTipPoints], qt[kTipPoints];
    tip_movements(pp, wt);
    double D[kTzCurves + 1], F[kTzCurves + 1];
    const double sign = pass == 1 ? -1.0 : 1.0;
    for (int i = 0; i < kTipPoints; ++i) {
        qt[i] = tip_load(wt[i], kTzPoints, QTIP, WTIP);
        const bool settled = integrate_pile(pile, site, wt[i], qt[i], c.TZT, c.TZZ, c.NTZPT, D, F);
        list_integration(pile, D, F, sign);
        if (!settled) {
            refuse_unsettled(pp, "LOAD-SETTLEMENT", status);
            return;
        }
        loads(i + 1) = F[pile.n];
        displacements(i + 1) = D[pile.n];
    }
    auto& ls = LSTAB;
    for (int i = 1; i <= kTipPoints; ++i) {
        const int col = pass == 1 ? 10 - i : 10 + i;
        ls.TOPMOV(pp, col) = sign * displacements(i);
        ls.TOPLOD(pp, col) = sign * loads(i);
        ls.TIPMOV(pp, col) = sign * wt[i - 1];
        ls.TIPLOD(pp, col) = sign * qt[i - 1];
    }
    n = kTipPoints;
    write_fmt(kChAxial, kLsSummary, {});
    write_fmt(kChAxial, kLsSummaryUnits, {lab.UFOR3, lab.ULEN3, lab.ULEN3, lab.UFOR3});
    for (int i = 1; i <= kTipPoints; ++i)
        write_fmt(kChAxial, kLsSummaryLine,
                  {sign * loads(i), sign * displacements(i), sign * wt[i - 1], sign * qt[i - 1]});
}

void TRCURVE(int pp,
             int pass,
             int w,
             int p,
             int& status,
             int& n,
             BranchPoints& torques,
             BranchPoints& rotations) {
    if (status != 0) return;
    const auto& lab = ULABEL;
    const auto& sec = PSECT;
    const double r = sec.DIAMT(pp, 1) / 2.0;
    NodeCurves c;
    if (pass == 1) {
        layer_table(p, pp, w, true, status);
        if (status != 0) return;
    }
    tz_node_curves(p, pp, 1, status, c.TZT, c.TZZ, c.TZTMAX, c.TZPHI, c.NTZPT, c.TZDEP);
    if (status != 0) return;
    const AxialPile pile = [&] {
        AxialPile a = pile_of(p, pp);
        a.radius = r;
        return a;
    }();

    // Section positions, perimeters and torsional rigidities at every section's top and bottom.
    SecTable GJ{};
    axial_section_tables(pp, c.SECEA, c.SECPOS, c.SECPER, c.SECDIA);
    for (int j = 1; j <= pile.nsec; ++j) {
        GJ(2 * j - 1) = sec.GJT(pp, j);
        GJ(2 * j) = sec.GJB(pp, j);
        if (sec.GJT(pp, j) <= 1e-6) report_and_log(kGjError, {});
    }

    // The tip carries no torque; a driven pile with its tip in clay needs E50 and strength there.
    const double xt = pile.top + pile.lv;
    const auto& lay = LAYERS;
    int code = lay.NLAYER >= 1 ? lay.ISOIL(lay.NLAYER) : 0;
    for (int l = 1; l <= lay.NLAYER; ++l)
        if (lay.LAYBOT(l) > xt) {
            code = lay.ISOIL(l);
            break;
        }
    double e50 = SOILE50(xt);
    const double cu = SOILC(xt, status);
    if (status != 0) return;
    if (e50 <= 0.0) DEFE50M(cu, e50, code, CONTRL.IUNITS);
    const double area = pass == 2 ? sec.AREAB(pp, pile.nsec) : pullout_tip_area();
    double cap = 9.0 * cu * area;
    const bool cohesive =
        code == 1 || code == 2 || code == 3 || code == 10 || code == 13 || code == 14;
    if (!cohesive) {
        SOILPHI(xt, status);
        if (status != 0) return;
        GAMAVG(xt, status);
        if (status != 0) return;
        if (code == 6 || code == 9) {
            const double tip = SOILTIP(xt, status);
            if (status != 0) return;
            if (tip >= 1e-10) cap = tip * area;
        }
    }
    if (PPROPS.IPTYPE(pp) == 1 && clay_tip_curve(code)) {
        if (std::fabs(e50) < 1e-14) {
            status = 34;
            report_and_log(kTipWarning,
                           {"THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"});
            return;
        }
        if (std::fabs(cap) < 1e-14) {
            status = 35;
            report_and_log(kTipWarning,
                           {"THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"});
            return;
        }
    }

    ElementSite site[kTzCurves];
    element_sites(pile, c.TZDEP, c.SECPOS, c.SECPER, GJ, site);
    double D[kTzCurves + 1], F[kTzCurves + 1];
    double tt[kTipPoints];
    tip_movements(pp, tt);
    // The twists: the ninth tip movement stays 2 in (or its metres) for every diameter.
    tt[kTipPoints - 1] = kTipMoves[kTipPoints - 1] * (CONTRL.IUNITS == 2 ? 0.0254 : 1.0);
    for (int i = 0; i < kTipPoints; ++i) {
        tt[i] /= r;
        if (!integrate_pile(pile, site, tt[i], 0.0, c.TZT, c.TZZ, c.NTZPT, D, F)) {
            refuse_unsettled(pp, "TORQUE-ROTATION", status);
            return;
        }
        torques(i + 1) = F[pile.n];
        rotations(i + 1) = D[pile.n];
    }
    n = kTipPoints;
    const double sign = pass == 1 ? -1.0 : 1.0;
    write_fmt(kChAxial, kTrSummary, {});
    write_fmt(kChAxial, kTrSummaryUnits, {lab.UFOR3, lab.ULEN3, lab.ULEN3, lab.UFOR3});
    for (int i = 1; i <= kTipPoints; ++i)
        write_fmt(kChAxial, kTrSummaryLine,
                  {sign * torques(i), sign * rotations(i), sign * tt[i - 1], 0.0 * sign});
}

} // namespace pc
