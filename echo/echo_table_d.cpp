// Table D of the input echo (channel 32) and the pile table PILES built from the input rows:
// head coordinates, angles (degrees in the input, radians from here on), the batter angle from
// the vertical, connections, curve and property numbers, springs, multipliers, and the cap
// pseudo-pile as entry NPILE+1.
#include <cmath>
#include <numbers>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"

namespace pc {
namespace {

constexpr int kEcho = kChEcho;
constexpr double kPi = std::numbers::pi;

const Format kTableD("(/,/,/,5X,'* TABLE D *   ARRANGEMENT OF PILE VARNOS')");
const Format kCols2DAx("(/,7X,'VARNO   CONNECT   NO OF PILE   PILE PROP ',"
                       "'   P-Y CURVE    L-S CURVE    R-F-L SET   ','FACT. AXIAL LOAD')");
const Format kCols2D("(/,7X,'VARNO   CONNECT   NO OF PILE   PILE PROP ',"
                     "'   P-Y CURVE    L-S CURVE    R-F-L SET')");
// The leading eight fields repeat kRow2D and only the F10.4 factor is extra, so a change of column
// position has to be made in both row formats and both headings.
const Format kRow2DAx("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5,6X,F10.4)");
const Format kRow2D("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5)");
// The ten A fields take only unit labels and separators, in the order plane_table passes them.
// SLOPE takes three (length, slash, length), and so does SPRING (force, dash, length).
const Format kGeom2D("(/,7X,'VARNO',5X,'VERT,',A2,7X,'HOR,',A2,4X,'SLOPE,',A2,A1,A2,3X,"
                     "'GROUND,',A2,2X,'SPRING,',A3,A1,A2,2X,'SPACING,',A2)");
const Format kCols3DAx("(/,3X,'  VARNO  CONN.Z-Z   CONN.Y-Y   PILE PROP ',"
                       "' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ',' FACT.AX.LD')");
const Format kCols3D("(/,3X,'  VARNO  CONN.Z-Z   CONN.Y-Y   PILE PROP ',"
                     "' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ')");
const Format kRow3DAx("(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,"
                      "1X,I5,5X,1X,F10.4)");
const Format kRow3D("(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,"
                    "1X,I5)");
// Thirteen label fields: three coordinates, three angles, the ground, then force, dash and length
// for each of the two springs. The argument list in space_table must keep this order.
const Format kGeom3D("(/,5X,'VARNO',1X,2X,'CorX,',A2,4X,'CorY,',A2,4X,'CorZ,',A2,1X,"
                     "' ALPHA,',A3,1X,'  BETA,',A3,1X,' THETA,',A3,2X,'GROUND,',A2,1X,"
                     "'SPz,',A3,A1,A2,1X,'SPy,',A3,A1,A2)");

// The reader admits only the codes 1 to 3; anything else would print blank.
const char* connection(int code) {
    switch (code) {
    case 1:
        return "PIN";
    case 2:
        return "FIX";
    case 3:
        return "RES";
    default:
        // Three blanks fill the A3 field, so the columns after it stay aligned.
        return "   ";
    }
}

// A pile's curve as echoed: a user curve with "U", else its generated curve with "G".
struct CurveRef {
    int number;
    // One character, to fit the A1 field that follows the curve number in the row formats.
    const char* mark;
};
// The user number wins whenever it is nonzero, even if a generated curve exists too: (4, 2) gives
// 4 U and (0, 2) gives 2 G. With neither, the row shows 0 G.
CurveRef curve_ref(int user, int generated) {
    return user != 0 ? CurveRef{user, "U"} : CurveRef{generated, "G"};
}

// Entry NPILE+1: the cap as a vertical pseudo-pile from the top of the cap down over its
// thickness, with the cap's own property NPPROP+1. Its ground follows from the soil layers.
void cap_pseudo_pile(double xmin, bool space) {
    auto& P = PILES;
    const auto& c = CAPDAT;
    // NPILE must already hold the count of the current model, and the arrays of PILES need room
    // for one entry beyond it.
    const int j = P.NPILE + 1;
    // X grows downward, so the top of the cap lies one thickness above the highest pile head. With
    // heads at 24 and 36 and a cap 48 thick, the top is at 24 - 48 = -24.
    P.XCAPTP = xmin - c.CAPTHK;
    P.PCORX(j) = P.XCAPTP;
    P.PTOPX(j) = P.XCAPTP;
    P.HCAPP = c.CAPTHK;
    // This is the width of the cap face that table_b leaves in CAPWID, so the cap must be echoed
    // before the piles. In the space model a 30 by 40 cap with no equivalent diameter arrives here
    // as 50.
    P.BCAPP = c.CAPWID;
    P.PCORY(j) = 0.0;
    P.PALPHA(j) = 0.0;
    P.PNUM(j) = 1.0;
    // Every routine that evaluates the cap indexes the property tables by the pile's property.
    P.IPPROP(j) = TABLEE.NPPROP + 1;
    // These angles are stored directly in radians, because the conversion loops of the callers
    // stop at NPILE. A beta of pi/2 is vertical, matching the batter formula pi/2 - beta in
    // space_table.
    if (space) {
        P.PCORZ(j) = 0.0;
        P.PBETA(j) = kPi / 2.0;
        P.PTHETA(j) = 0.0;
        P.PANG0(j) = 0.0;
    }
}

// Works in passes over the rows: copy TABLED into PILES and PYMULT while finding the smallest head
// x, add the cap entry, print the connection and curve table, then print the geometry and turn the
// angles into radians.
void plane_table() {
    auto& P = PILES;
    auto& M = PYMULT;
    const auto& t = TABLED;
    const auto& u = ULABEL;
    const bool axial = CONTRL.IAXFAC != 0;
    // The same flag selects the heading here and the row format below, so the factor column
    // appears in both or in neither.
    write_fmt(kEcho, axial ? kCols2DAx : kCols2D, {});
    P.NPILE = t.NPILE2D;
    const int n = P.NPILE;
    double xmin = 0.0;
    for (int i = 1; i <= n; ++i) {
        P.ICONZ(i) = t.TDI2D(i, 1);
        P.PNUM(i) = static_cast<double>(t.TDI2D(i, 2));
        P.IPPROP(i) = t.TDI2D(i, 3);
        P.IPYCRV(i) = t.TDI2D(i, 4);
        P.ILSCRV(i) = t.TDI2D(i, 5);
        P.IRFSET(i) = t.TDI2D(i, 6);
        P.ILSGEN(i) = t.TDI2D(i, 7);
        P.PSPRZ(i) = t.TDR2D(i, 1);
        P.PSPAC(i) = t.TDR2D(i, 2);
        M.PMULT(i) = t.TDR2D(i, 3);
        M.YMULT(i) = t.TDR2D(i, 4);
        P.PAXF(i) = t.TDR2D(i, 5);
        P.PCORX(i) = t.TDX2D(i, 1);
        P.PCORY(i) = t.TDX2D(i, 2);
        P.PALPHA(i) = t.TDX2D(i, 3);
        P.PGRND(i) = t.TDX2D(i, 4);
        // The first row seeds the minimum. Starting from 0.0 alone, heads at 12 and 18 would
        // wrongly give 0 instead of 12. With no rows xmin stays 0.
        if (i == 1 || P.PCORX(i) < xmin) xmin = P.PCORX(i);
    }
    cap_pseudo_pile(xmin, false);

    for (int i = 1; i <= n; ++i) {
        const CurveRef ls = curve_ref(P.ILSCRV(i), P.ILSGEN(i));
        // PNUM is stored as a double but was filled from an integer, so the cast back for the I5
        // field loses nothing.
        const int like = static_cast<int>(P.PNUM(i));
        if (axial)
            write_fmt(kEcho, kRow2DAx,
                      {i, connection(P.ICONZ(i)), like, P.IPPROP(i), P.IPYCRV(i), ls.number,
                       ls.mark, P.IRFSET(i), P.PAXF(i)});
        else
            write_fmt(kEcho, kRow2D,
                      {i, connection(P.ICONZ(i)), like, P.IPPROP(i), P.IPYCRV(i), ls.number,
                       ls.mark, P.IRFSET(i)});
    }

    write_fmt(kEcho, kGeom2D,
              {u.UDEP2, u.UDEP2, u.ULEN2, u.CSLASH, u.ULEN2, u.UDEP2, u.UFRP3, u.CDASH, u.ULEN2,
               u.UDEP2});
    for (int i = 1; i <= n; ++i) {
        P.PTOPX(i) = P.PCORX(i);
        P.PTOPY(i) = P.PCORY(i);
        P.PBATT(i) = P.PALPHA(i);
    }
    for (int i = 1; i <= n; ++i) {
        // Converted in place. The first loop reloads degrees from TDX2D, so a repeated call does
        // not convert twice. An input of 10 degrees becomes 0.1745, and the slope printed below is
        // tan(0.1745) = 0.1763.
        const double a = P.PALPHA(i) * kPi / 180.0;
        P.PALPHA(i) = a;
        // In the plane model alpha is already measured from the vertical, so it serves as the
        // batter angle unchanged.
        P.PBATT(i) = a;
        WRBLNK(kEcho, 5);
        WRINT(kEcho, 5, i);
        WRBLNK(kEcho, 3);
        // Unit conversions apply to the printed number only; PILES keeps the unconverted value.
        WRREAL(kEcho, 13, 5, TOFT(P.PTOPX(i)));
        WRREAL(kEcho, 13, 5, TOFT(P.PTOPY(i)));
        WRREAL(kEcho, 13, 5, std::tan(a)); // the slope as a ratio of lengths
        WRREAL(kEcho, 13, 5, TOFT(P.PGRND(i)));
        WRREAL(kEcho, 13, 5, TOKIP(P.PSPRZ(i)));
        WRREAL(kEcho, 13, 5, TOFT(P.PSPAC(i)));
        WREOL(kEcho);
    }
}

// Follows the same passes as plane_table, with a second connection, a torsional curve and three
// angles per pile. Here the conversion to radians is a separate last pass, after all the printing.
void space_table() {
    auto& P = PILES;
    auto& M = PYMULT;
    const auto& t = TABLED;
    const auto& u = ULABEL;
    const bool axial = CONTRL.IAXFAC != 0;
    write_fmt(kEcho, axial ? kCols3DAx : kCols3D, {});
    P.NPILE = t.NPILE3D;
    const int n = P.NPILE;
    double xmin = 0.0;
    for (int i = 1; i <= n; ++i) {
        P.ICONZ(i) = t.TDI3D(i, 1);
        P.ICONY(i) = t.TDI3D(i, 2);
        // Each space row stands for a single pile, whereas a plane row carries its own number of
        // piles.
        P.PNUM(i) = 1.0;
        P.IPPROP(i) = t.TDI3D(i, 3);
        P.IPYCRV(i) = t.TDI3D(i, 4);
        P.ILSCRV(i) = t.TDI3D(i, 5);
        P.ITRCRV(i) = t.TDI3D(i, 6);
        P.IRFSET(i) = t.TDI3D(i, 7);
        // The generated curve numbers come from columns 9 and 10; column 8 is not copied here.
        P.ILSGEN(i) = t.TDI3D(i, 9);
        P.ITRGEN(i) = t.TDI3D(i, 10);
        P.PSPRZ(i) = t.TDR3D(i, 1);
        P.PSPRY(i) = t.TDR3D(i, 2);
        M.PMULT(i) = t.TDR3D(i, 3);
        M.YMULT(i) = t.TDR3D(i, 4);
        // The y multipliers repeat columns 3 and 4, the same values as the general PMULT and
        // YMULT. Only the z direction has columns of its own, 5 and 6.
        M.PMULTY(i) = t.TDR3D(i, 3);
        M.YMULTY(i) = t.TDR3D(i, 4);
        M.PMULTZ(i) = t.TDR3D(i, 5);
        M.YMULTZ(i) = t.TDR3D(i, 6);
        P.PAXF(i) = t.TDR3D(i, 7);
        P.PCORX(i) = t.TDX3D(i, 1);
        P.PCORY(i) = t.TDX3D(i, 2);
        P.PCORZ(i) = t.TDX3D(i, 3);
        P.PALPHA(i) = t.TDX3D(i, 4);
        P.PBETA(i) = t.TDX3D(i, 5);
        P.PTHETA(i) = t.TDX3D(i, 6);
        P.PGRND(i) = t.TDX3D(i, 7);
        P.PTOPX(i) = P.PCORX(i);
        if (i == 1 || P.PCORX(i) < xmin) xmin = P.PCORX(i);
    }
    // Has to follow the loop, since xmin is final only after the last row and NPILE locates the
    // cap entry.
    cap_pseudo_pile(xmin, true);

    for (int i = 1; i <= n; ++i) {
        const CurveRef ls = curve_ref(P.ILSCRV(i), P.ILSGEN(i));
        const CurveRef tr = curve_ref(P.ITRCRV(i), P.ITRGEN(i));
        if (axial)
            write_fmt(kEcho, kRow3DAx,
                      {i, connection(P.ICONZ(i)), connection(P.ICONY(i)), P.IPPROP(i), P.IPYCRV(i),
                       ls.number, ls.mark, tr.number, tr.mark, P.IRFSET(i), P.PAXF(i)});
        else
            write_fmt(kEcho, kRow3D,
                      {i, connection(P.ICONZ(i)), connection(P.ICONY(i)), P.IPPROP(i), P.IPYCRV(i),
                       ls.number, ls.mark, tr.number, tr.mark, P.IRFSET(i)});
    }

    write_fmt(kEcho, kGeom3D,
              {u.UDEP2, u.UDEP2, u.UDEP2, u.UDEG, u.UDEG, u.UDEG, u.UDEP2, u.UFRP3, u.CDASH,
               u.ULEN2, u.UFRP3, u.CDASH, u.ULEN2});
    for (int i = 1; i <= n; ++i) {
        WRBLNK(kEcho, 4);
        WRINT(kEcho, 4, i);
        WRBLNK(kEcho, 1);
        // The angles in degrees, as given.
        for (const double v :
             {TOFT(P.PCORX(i)), TOFT(P.PCORY(i)), TOFT(P.PCORZ(i)), P.PALPHA(i), P.PBETA(i),
              P.PTHETA(i), TOFT(P.PGRND(i)), TOKIP(P.PSPRZ(i)), TOKIP(P.PSPRY(i))}) {
            WRBLNK(kEcho, 1);
            WRREAL(kEcho, 10, 3, v);
        }
        WREOL(kEcho);
    }
    // Must stay after the geometry lines, which print these same fields in degrees.
    for (int i = 1; i <= n; ++i) {
        P.PALPHA(i) = kPi * P.PALPHA(i) / 180.0;
        P.PBETA(i) = kPi * P.PBETA(i) / 180.0;
        // Uses PBETA after its conversion on the line before, so the two statements cannot be
        // swapped. A beta of 80 degrees becomes 1.3963 and leaves a batter of 0.1745, or 10
        // degrees; 90 degrees gives a vertical pile with batter 0.
        P.PBATT(i) = kPi / 2.0 - P.PBETA(i);
        P.PTHETA(i) = kPi * P.PTHETA(i) / 180.0;
        P.PANG0(i) = 0.0;
    }
}

} // namespace

// Only the plane (IANTYP 2) and space (IANTYP 3) models have pile rows.
void echo_pile_table() {
    // The table heading is written for every analysis type. With a type other than 2 or 3 no rows
    // follow and PILES is left as it was.
    write_fmt(kEcho, kTableD, {});
    if (CONTRL.IANTYP == 2)
        plane_table();
    else if (CONTRL.IANTYP == 3)
        space_table();
    // Set whatever the analysis type, so the shared constant equals the value used for the angles
    // above.
    CONSTS.PI = kPi;
}

} // namespace pc
