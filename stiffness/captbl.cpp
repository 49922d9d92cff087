// Tables of one degree-of-freedom point, read back from the point's records on channel 12: the
// applied load and the cap displacements of each level (results report and compact report),
// then the flexibility column of each level (results and summary reports). Loads print through
// TOKIP, flexibilities through TOLB (per printed force), displacements as held; the compact
// report takes the values as held.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// The point's file holds two records per level, load with displacements and then flexibilities, so
// each table has to read past the other's data.
constexpr int kUnit = kChKPoint;

const Format kNoConvergence("(5X,I5,5X,'NO CONVERGENCE ON PILE CAP')");

// clang-format off
const Format kLoadHeadSpaceForce(
    "(/,5X,'    N',5X,'FORCE,',A3,1X,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,"
    "'DISP Z,',A2,1X,5X,'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
const Format kLoadHeadSpaceMoment(
    "(/,5X,'    N',2X,'MOMENT,',A3,A1,A2,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,"
    "'DISP Z,',A2,1X,5X,'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
const Format kLoadHeadPlaneForce(
    "(/,5X,'    N',7X,'FORCE,',A3,5X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,'ROTATION Z,',A3)");
const Format kLoadHeadPlaneMoment(
    "(/,5X,'    N',5X,'MOMENT,',A3,A1,A2,3X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,"
    "'ROTATION Z,',A3)");
// Each column heading takes three items, the letter S, the row and the loaded freedom. Its 15
// characters (9 + 3 + 3) match the 15-wide values of the space rows.
const Format kFlexHeadSpace("(/,5X,'    N',6(9X,A1,I1,I1,3X))");
const Format kFlexHeadPlane("(/,5X,'    N',2X,6(9X,A1,I1,I1,6X))");
const Format kFlexUnitsSpaceForce(
    "(1X,'       ',1X,7X,A2,A1,A3,2X,7X,A2,A1,A3,2X,7X,A2,A1,A3,2X,6X,A3,A1,A3,2X,6X,A3,A1,A3,2X,"
    "6X,A3,A1,A3)");
const Format kFlexUnitsSpaceMoment(
    "(1X,'       ',1X,5X,A2,A1,A2,A1,A3,1X,5X,A2,A1,A2,A1,A3,1X,5X,A2,A1,A2,A1,A3,1X,5X,A3,A1,A2,"
    "A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
const Format kFlexUnitsPlaneForce(
    "(5X,'     ',5X,5X,A2,A1,A3,7X,5X,A2,A1,A3,7X,4X,A3,A1,A3,7X)");
const Format kFlexUnitsPlaneMoment(
    "(5X,'     ',5X,4X,A2,A1,A2,A1,A3,9X,A2,A1,A2,A1,A3,8X,A3,A1,A2,A1,A3,8X)");
// clang-format on

bool reopen() { return open_run_channel(kUnit, OpenMode::Input); }

// The record pair of one level: N (negative without a converged solution), the load F, the
// displacements D and the flexibility column S.
struct Level {
    // The sign carries the outcome: 4 is level 4 solved, -4 is level 4 without convergence.
    int n = 0;
    double f = 0.0;
    // Just the first ndof entries are filled; the rest stay zero, as in s.
    double d[6] = {};
    // Level number of the flexibility record, with its own sign; flex_row tests this one, load_row
    // tests n.
    int n2 = 0;
    double s[6] = {};
};

// Reads the pair of level r; false, after the warning, when the records end or do not read.
bool read_level(int r, int point, int ndof, Level& lv) {
    // Seven places hold the load and up to six displacements. With ndof = 3 the record gives ld =
    // {load, d1, d2, d3}, split below into f and d.
    double ld[7] = {};
    int line = 0;
    DofRecord got = read_dof_record(kUnit, lv.n, ld, ndof + 1, line);
    const char* which = "LOAD AND DISPLACEMENT RECORD";
    // The second record is tried only after the first has read, so which names the record that
    // failed in the warning.
    if (got == DofRecord::Ok) {
        got = read_dof_record(kUnit, lv.n2, lv.s, ndof, line);
        which = "FLEXIBILITY RECORD";
    }
    if (got != DofRecord::Ok) {
        warn_dof_records(kUnit, got, line,
                         std::string(which) + " OF LEVEL " + fmt_i(r, 0) + " OF POINT " +
                             fmt_i(point, 0),
                         "THE TABLES OF THE POINT END BEFORE THIS LEVEL");
        return false;
    }
    lv.f = ld[0];
    for (int k = 0; k < ndof; ++k)
        lv.d[k] = ld[k + 1];
    return true;
}

// Chooses the heading by the loaded freedom j: a force for j up to 3 in space or 2 in the plane, a
// moment beyond that. It goes to the results report alone; the compact rows get no heading here.
void load_header(bool space, int j) {
    const auto& U = ULABEL;
    if (space && j <= 3)
        write_fmt(kChResults, kLoadHeadSpaceForce,
                  {U.UFRP3, U.ULEN2, U.ULEN2, U.ULEN2, U.URAD, U.URAD, U.URAD});
    else if (space)
        write_fmt(kChResults, kLoadHeadSpaceMoment,
                  {U.UFRP3, U.CDASH, U.ULEN2, U.ULEN2, U.ULEN2, U.ULEN2, U.URAD, U.URAD, U.URAD});
    else if (j <= 2)
        write_fmt(kChResults, kLoadHeadPlaneForce, {U.UFRP3, U.ULEN2, U.ULEN2, U.URAD});
    else
        write_fmt(kChResults, kLoadHeadPlaneMoment,
                  {U.UFRP3, U.CDASH, U.ULEN2, U.ULEN2, U.ULEN2, U.URAD});
}

// Units are displacement or rotation per unit of load. Under a moment the divisor becomes length
// and force joined by the dash label, hence five items per column instead of three.
void flex_units(int unit, bool space, int j) {
    const auto& U = ULABEL;
    const auto& L = U.ULEN2;
    const auto& F = U.UFRP3;
    const auto& R = U.URAD;
    const auto& S = U.CSLASH;
    const auto& M = U.CDASH;
    if (space && j <= 3)
        write_fmt(unit, kFlexUnitsSpaceForce,
                  {L, S, F, L, S, F, L, S, F, R, S, F, R, S, F, R, S, F});
    else if (space)
        write_fmt(unit, kFlexUnitsSpaceMoment, {L, S, L, M, F, L, S, L, M, F, L, S, L, M, F,
                                                R, S, L, M, F, R, S, L, M, F, R, S, L, M, F});
    else if (j <= 2)
        write_fmt(unit, kFlexUnitsPlaneForce, {L, S, F, L, S, F, R, S, F});
    else
        write_fmt(unit, kFlexUnitsPlaneMoment, {L, S, L, M, F, L, S, L, M, F, R, S, L, M, F});
}

// Header of the flexibility columns S1j .. Snj.
void flex_header(int unit, const Format& layout, int ndof, int j) {
    // Room for six columns of three items; the span passes on just 3 * ndof of them. For ndof = 3
    // and j = 2 the headings are S12, S22 and S32.
    FItem items[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= ndof; ++k) {
        items[3 * (k - 1)] = FItem("S");
        items[3 * (k - 1) + 1] = FItem(k);
        items[3 * (k - 1) + 2] = FItem(j);
    }
    write_fmt(unit, layout, std::span<const FItem>(items, static_cast<std::size_t>(3 * ndof)));
}

void load_row(bool space, int ndof, int j, const Level& lv) {
    // A level number below 1 prints the no-convergence line with the sign removed, in place of the
    // load and displacement lines.
    if (lv.n >= 1) {
        if (space) {
            WRBLNK(kChResults, 5);
            WRINT(kChResults, 5, lv.n);
            WRREAL(kChResults, 15, 5, TOKIP(lv.f));
            WREOL(kChResults);
            WRBLNK(kChResults, 10);
            for (int k = 0; k < ndof; ++k)
                WRREAL(kChResults, 15, 5, lv.d[k]);
            WREOL(kChResults);
        } else {
            open_dof_row(kChResults, lv.n);
            WRBLNK(kChResults, 5);
            WRREAL(kChResults, 14, 5, TOKIP(lv.f));
            WREOL(kChResults);
            WRBLNK(kChResults, 29);
            for (int k = 0; k < ndof; ++k) {
                WRREAL(kChResults, 14, 5, lv.d[k]);
                WRBLNK(kChResults, 4);
            }
            WREOL(kChResults);
        }
    } else {
        write_fmt(kChResults, kNoConvergence, {-lv.n});
    }
    // The compact row is written for unconverged levels too, keeping the negative number as their
    // mark.
    open_dof_row(kChCompact, lv.n);
    WRBLNK(kChCompact, 2);
    WRREAL(kChCompact, 18, 8, lv.f);
    WRBLNK(kChCompact, 4);
    // The displacement of the loaded freedom comes first, beside its load, and appears again in
    // the full list that follows. j - 1 must lie within ndof, which CAPTBL asserts.
    WRREAL(kChCompact, 18, 8, lv.d[j - 1]);
    WRBLNK(kChCompact, 4);
    for (int k = 0; k < ndof; ++k) {
        WRREAL(kChCompact, 18, 8, lv.d[k]);
        WRBLNK(kChCompact, 4);
    }
    WREOL(kChCompact);
}

// Writes one level to the given unit, so the caller can send the same record to both reports. An
// unconverged level gets the message line and none of its stored column.
void flex_row(int unit, bool space, int ndof, const Level& lv) {
    if (lv.n2 < 1) {
        write_fmt(unit, kNoConvergence, {-lv.n2});
        return;
    }
    if (space) {
        WRBLNK(unit, 5);
        WRINT(unit, 5, lv.n2);
        for (int k = 0; k < ndof; ++k)
            WRREAL(unit, 15, 5, TOLB(lv.s[k]));
    } else {
        open_dof_row(unit, lv.n2);
        WRBLNK(unit, 5);
        for (int k = 0; k < ndof; ++k) {
            WRREAL(unit, 14, 5, TOLB(lv.s[k]));
            WRBLNK(unit, 4);
        }
    }
    WREOL(unit);
}

} // namespace

// Reads the file twice, since the whole load table must be printed before the flexibility table
// while the records alternate. hold12 is 1 while this routine has the channel open for reading and
// 0 once it has finished. For iptmod other than 2 nothing is printed and hold12 keeps its value.
void CAPTBL(int iptmod, int ipoint, int nlev, int iantyp, int ndof, int& hold12) {
    if (iptmod != 2) return;
    // These bounds keep j and ndof inside the six-place arrays of Level and the heading items.
    PC_ASSERT(1 <= ipoint && ipoint <= ndof && ndof <= 6);
    const bool space = iantyp != 2;
    const int j = ipoint;

    // The point's records are read from the start of the file the point wrote.
    close_channel(kUnit);
    hold12 = 0;
    int levels = 0; // levels whose record pair reads
    if (reopen()) {
        hold12 = 1;
    } else {
        warn_dof_file_unopened(kUnit, "THE TABLES OF THE POINT HAVE NO ROWS");
    }

    // Printed even when the file did not open, so the report then shows a heading without rows.
    load_header(space, j);
    for (int r = 1; r <= nlev && hold12 == 1; ++r) {
        Level lv;
        if (!read_level(r, ipoint, ndof, lv)) break;
        load_row(space, ndof, j, lv);
        // Counts complete pairs only. If the third of five levels does not read, levels stays 2
        // and the second pass stops there, without running into the bad record and repeating its
        // warning.
        levels = r;
    }
    // Closing here lets the second pass reopen the file and start again at the first record.
    close_channel(kUnit);
    hold12 = 0;

    flex_header(kChResults, space ? kFlexHeadSpace : kFlexHeadPlane, ndof, j);
    flex_units(kChResults, space, j);
    flex_header(kChSummary, kFlexHeadPlane, ndof, j);
    flex_units(kChSummary, space, j);
    // With no readable level the file is not reopened and no second warning is given; the
    // flexibility headings stand alone.
    if (levels >= 1 && !reopen()) {
        warn_dof_file_unopened(kUnit, "THE FLEXIBILITY TABLE OF THE POINT HAS NO ROWS");
    } else if (levels >= 1) {
        hold12 = 1;
        for (int r = 1; r <= levels; ++r) {
            Level lv;
            if (!read_level(r, ipoint, ndof, lv)) break;
            flex_row(kChResults, space, ndof, lv);
            flex_row(kChSummary, space, ndof, lv);
        }
    }
    close_channel(kUnit);
    hold12 = 0;
}

} // namespace pc
