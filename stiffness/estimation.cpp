// The reports of the estimation toward target displacements: the heading of a case with its
// units grid, the report of one accepted point and its line of target against computed
// displacement. Values print in internal units, loads in kips on the results and summary
// reports when the English forces print in kips.
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/units.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// Entries of the point table behind the W load factors: the target mode, then the controlled
// degree of freedom (before the plane model turns a 6 into 3).
constexpr int kModeEntry = 1;
constexpr int kDofEntry = 2;

const Format kTitleReport("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
const Format kTitleCompact("(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
const Format kTitleLog("(/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
const Format kBasisLoad("(5X,'- BASED ON TOTAL APPLIED LOAD  ')");
const Format kBasisTarget("(5X,'- BASED ON TARGET DEFLECTION   ')");
const Format kUnitsLoadDisp("(/,4X,'UNITS, LOAD AND DISP')");
const Format kUnitsStiffness("(/,4X,'UNITS, STIFFNESS')");
const Format kDofHeading("(2X,'  DOF',6(I11,4X))");

const Format kLoadUnits3("(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X,4X,A3,A1,A2,"
                         "5X,4X,A3,A1,A2,5X)");
const Format kDispUnits3("(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A2,7X,6X,A3,6X,6X,A3,6X,6X,A3,6X)");
const Format kLoadUnits2("(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X)");
const Format kDispUnits2("(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A3,6X)");
// Stiffness units: force per length and per rotation (rows of the forces), moment per length
// and per rotation (rows of the moments).
const Format kForceRow3("(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3,8X,A3,A1,A3,"
                        "8X,A3,A1,A3)");
const Format kMomentRow3("(2X,I5,3X,6X,A3,12X,A3,12X,A3,8X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,"
                         "A3,A1,A2,A1,A3)");
const Format kForceRow2("(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3)");
const Format kMomentRow2("(2X,I5,3X,6X,A3,12X,A3,8X,A3,A1,A2,A1,A3)");

const Format kPointSummary("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format kPointCompact("(4X,'    1','   N:',I5,'  FACTOR :',F10.4)");
const Format kLoadTitleCompact("(7X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kDispTitleCompact("(7X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
const Format kLoadOpen("(2X,' LOAD',$)");
const Format kDispOpen("(2X,' DISP',$)");

const Format kTargetOpen("('  TARGET =',$)");
const Format kComputedOpen("(' , COMPUTED =',$)");
const Format kLengthUnit("(' ',A2,$)");

int dofs(int iantyp) { return iantyp == 2 ? 3 : 6; }

// A degree of freedom stored as a real, truncated toward zero; anything outside 0..6 (or not a
// number) is no degree of freedom.
int truncated_dof(double v) { return v >= 0.0 && v < 7.0 ? static_cast<int>(v) : 0; }

void units_block(int u, int n) {
    const auto& L = ULABEL;
    write_fmt(u, kUnitsStiffness, {});
    if (n == 3)
        write_fmt(u, kDofHeading, {1, 2, 3});
    else
        write_fmt(u, kDofHeading, {1, 2, 3, 4, 5, 6});
    if (n == 3) {
        for (int i = 1; i <= 2; ++i)
            write_fmt(u, kForceRow2,
                      {i, L.UFRP3, L.CSLASH, L.ULEN2, L.UFRP3, L.CSLASH, L.ULEN2, L.UFRP3, L.CSLASH,
                       L.URAD});
        write_fmt(u, kMomentRow2,
                  {3, L.UFRP3, L.UFRP3, L.UFRP3, L.CDASH, L.ULEN2, L.CSLASH, L.URAD});
        return;
    }
    for (int i = 1; i <= 3; ++i)
        write_fmt(u, kForceRow3,
                  {i, L.UFRP3, L.CSLASH, L.ULEN2, L.UFRP3, L.CSLASH, L.ULEN2, L.UFRP3, L.CSLASH,
                   L.ULEN2, L.UFRP3, L.CSLASH, L.URAD, L.UFRP3, L.CSLASH, L.URAD, L.UFRP3, L.CSLASH,
                   L.URAD});
    for (int i = 4; i <= 6; ++i)
        write_fmt(u, kMomentRow3,
                  {i, L.UFRP3, L.UFRP3, L.UFRP3, L.UFRP3, L.CDASH, L.ULEN2, L.CSLASH, L.URAD,
                   L.UFRP3, L.CDASH, L.ULEN2, L.CSLASH, L.URAD, L.UFRP3, L.CDASH, L.ULEN2, L.CSLASH,
                   L.URAD});
}

void load_disp_units(int u, int n) {
    const auto& L = ULABEL;
    if (n == 3) {
        write_fmt(u, kLoadUnits2, {L.UFRP3, L.UFRP3, L.UFRP3, L.CDASH, L.ULEN2});
        write_fmt(u, kDispUnits2, {L.ULEN2, L.ULEN2, L.URAD});
        return;
    }
    write_fmt(u, kLoadUnits3,
              {L.UFRP3, L.UFRP3, L.UFRP3, L.UFRP3, L.CDASH, L.ULEN2, L.UFRP3, L.CDASH, L.ULEN2,
               L.UFRP3, L.CDASH, L.ULEN2});
    write_fmt(u, kDispUnits3, {L.ULEN2, L.ULEN2, L.ULEN2, L.URAD, L.URAD, L.URAD});
}

// One line of n values, each in 18 columns with 8 digits and 5 blanks after it, after 7 blanks.
void compact_values(const FArray1<double, 6>& v, int n) {
    WRBLNK(kChCompact, 7);
    for (int k = 1; k <= n; ++k) {
        WRREAL(kChCompact, 18, 8, v(k));
        WRBLNK(kChCompact, 5);
    }
    WREOL(kChCompact);
}

// The load and displacement lines of the results or summary report.
void report_values(int u, const FArray1<double, 6>& load, const FArray1<double, 6>& disp, int n) {
    write_fmt(u, kLoadOpen, {});
    for (int k = 1; k <= n; ++k)
        WRREAL(u, 15, 5, TOKIP(load(k)));
    WREOL(u);
    write_fmt(u, kDispOpen, {});
    for (int k = 1; k <= n; ++k)
        WRREAL(u, 15, 5, disp(k));
    WREOL(u);
}

} // namespace

void CAPKHDR(int kind, int iantyp) {
    const int n = dofs(iantyp);
    write_fmt(kChResults, kTitleReport, {});
    write_fmt(kChSummary, kTitleReport, {});
    write_fmt(kChCompact, kTitleCompact, {});
    write_fmt(kChLog, kTitleLog, {});
    flush_channel(kChLog);

    const Format& basis = kind == 0 ? kBasisLoad : kBasisTarget;
    write_fmt(kChResults, basis, {});
    write_fmt(kChSummary, basis, {});

    write_fmt(kChResults, kUnitsLoadDisp, {});
    write_fmt(kChSummary, kUnitsLoadDisp, {});
    load_disp_units(kChResults, n);
    load_disp_units(kChSummary, n);

    units_block(kChResults, n);
    units_block(kChSummary, n);
}

void PNTWR(int itarget,
           int iantyp,
           int ipoint,
           double factor,
           double cmpdsp,
           double tgtdsp,
           const FArray1<double, kMaxPoints>& stlev,
           const FArray1<double, 6>& loado,
           const FArray1<double, 6>& dispo) {
    const int n = dofs(iantyp);
    write_fmt(kChSummary, kPointSummary, {ipoint, factor});
    write_fmt(kChCompact, kPointCompact, {ipoint, factor});
    TGTWR(kChResults, itarget, iantyp, cmpdsp, tgtdsp, stlev);
    TGTWR(kChSummary, itarget, iantyp, cmpdsp, tgtdsp, stlev);

    write_fmt(kChCompact, kLoadTitleCompact, {});
    compact_values(loado, n);
    write_fmt(kChCompact, kDispTitleCompact, {});
    compact_values(dispo, n);

    report_values(kChResults, loado, dispo, n);
    report_values(kChSummary, loado, dispo, n);
}

void TGTWR(int unit,
           int itarget,
           int iantyp,
           double computed,
           double target,
           const FArray1<double, kMaxPoints>& stlev) {
    const int w = itarget;
    if (stlev(w + kModeEntry) == 0.0) return;
    const int d = truncated_dof(stlev(w + kDofEntry));
    const bool plane = iantyp == 2;
    // The label of the controlled degree of freedom (after 5 blanks) and whether its values
    // carry the length label; rotations carry none.
    std::string_view label;
    bool length = d < 3 || (d == 3 && !plane);
    switch (d) {
    case 1:
        label = "(5X,'  DISPLACEMENT X,',$)";
        break;
    case 2:
        label = "(5X,'  DISPLACEMENT Y,',$)";
        break;
    case 3:
        label = plane ? "(5X,'      ROTATION Z,',$)" : "(5X,'  DISPLACEMENT Z,',$)";
        break;
    case 4:
        label = "(5X,'      ROTATION X,',$)";
        break;
    case 5:
        label = "(5X,'      ROTATION Y,',$)";
        break;
    case 6:
        label = "(5X,'      ROTATION Z,',$)";
        break;
    default:
        break;
    }
    if (!label.empty()) {
        write_fmt(unit, label, {});
        write_fmt(unit, kTargetOpen, {});
        WRREAL(unit, 13, 5, target);
        if (length) write_fmt(unit, kLengthUnit, {ULABEL.ULEN2});
    }
    write_fmt(unit, kComputedOpen, {});
    WRREAL(unit, 13, 5, computed);
    if (length) write_fmt(unit, kLengthUnit, {ULABEL.ULEN2});
    WREOL(unit);
}

} // namespace pc
