// Stiffness of the cap at the origin from the degree-of-freedom points: the flexibility records
// of channel 11 (one per level of every point, points in order) give per level the columns of
// the flexibility matrix F, which is inverted into the stiffness K, K(i,j) being the force in
// degree of freedom i per unit displacement in j. A point not estimated (skipped for want of
// load, or without a converged solution) left the unit vector as its column: its stiffness is
// 1.0, and a warning names it. The plane form (3 degrees of freedom: vertical, horizontal,
// rotation) and the space form CAPFLEX6 differ only in their tables and in where the compact
// rows come relative to the kips scaling of those 1.0 terms.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

constexpr int kUnit = kChFlex;

const Format kTitleReport("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
const Format kTitleLog("(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
const Format kUnitsTitle("(/,4X,'UNITS')");
const Format kLevelReport("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format kLevelCompact("(4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format kNotEstimated("(/,5X,'WARNING : STIFFNESS VALUES FOR COMPONENT(S): ',6(A3,A2))");
const Format kNotEstimatedWhy("(5X,'WERE NOT ESTIMATED SINCE THERE WAS ','NO CONVERGENCE ON PILE "
                              "CAP ','OR APPLIED FORCE AT CAP IS ZERO',/,5X,'VALUE OF 1.0 IS "
                              "PRINTED FOR THE STIFFNESS(ES)',/)");

// clang-format off
const Format kHeadPlane("(5X,' DOF ',4X,7(I9,9X))");
const Format kHeadPlaneDiag("(5X,'     ',3X,3(7X,'K',I1,I1,8X))");
const Format kHeadSpace("(2X,'  DOF',6(I11,4X))");
const Format kHeadSpaceDiag("(2X,5X,6(9X,'K',I1,I1,3X))");
const Format kUnitsPlaneForce("(5X,I5,4X,4X,A3,A1,A2,12X,A3,A1,A2,13X,A3,A1,A3)");
const Format kUnitsPlaneMoment("(5X,I5,4X,6X,A3,15X,A3,11X,A3,A1,A2,A1,A3)");
const Format kUnitsPlaneDiag("(18X,A3,A1,A2,12X,A3,A1,A2,10X,A3,A1,A2,A1,A3)");
const Format kUnitsSpaceForce(
    "(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3,8X,A3,A1,A3,8X,A3,A1,A3)");
const Format kUnitsSpaceMoment(
    "(2X,I5,3X,6X,A3,12X,A3,12X,A3,8X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
const Format kUnitsSpaceDiag(
    "(11X,3X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,7X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,"
    "A1,A3)");
// clang-format on

using Matrix = FArray2<double, 6, 6>;

// The records of channel 11: record (level, degree of freedom).
struct Records {
    double x[kMaxPoints][6][6] = {};
};

void column_heading(int unit, bool space, bool diag, int n) {
    if (diag) {
        FItem items[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 1; i <= n; ++i) {
            items[2 * (i - 1)] = FItem(i);
            items[2 * (i - 1) + 1] = FItem(i);
        }
        write_fmt(unit, space ? kHeadSpaceDiag : kHeadPlaneDiag,
                  std::span<const FItem>(items, static_cast<std::size_t>(2 * n)));
        return;
    }
    if (space)
        write_fmt(unit, kHeadSpace, {1, 2, 3, 4, 5, 6});
    else
        write_fmt(unit, kHeadPlane, {1, 2, 3});
}

void units_table(int unit, bool space, bool diag, int n) {
    const auto& U = ULABEL;
    const auto& F = U.UFRP3;
    const auto& L = U.ULEN2;
    const auto& R = U.URAD;
    const auto& S = U.CSLASH;
    const auto& M = U.CDASH;
    write_fmt(unit, kUnitsTitle, {});
    column_heading(unit, space, diag, n);
    if (space && diag) {
        write_fmt(unit, kUnitsSpaceDiag,
                  {F, S, L, F, S, L, F, S, L, F, M, L, S, R, F, M, L, S, R, F, M, L, S, R});
    } else if (space) {
        for (int i = 1; i <= 3; ++i)
            write_fmt(unit, kUnitsSpaceForce,
                      {i, F, S, L, F, S, L, F, S, L, F, S, R, F, S, R, F, S, R});
        for (int i = 4; i <= 6; ++i)
            write_fmt(unit, kUnitsSpaceMoment,
                      {i, F, F, F, F, M, L, S, R, F, M, L, S, R, F, M, L, S, R});
    } else if (diag) {
        write_fmt(unit, kUnitsPlaneDiag, {F, S, L, F, S, L, F, M, L, S, R});
    } else {
        for (int i = 1; i <= 2; ++i)
            write_fmt(unit, kUnitsPlaneForce, {i, F, S, L, F, S, L, F, S, R});
        write_fmt(unit, kUnitsPlaneMoment, {3, F, F, F, M, L, S, R});
    }
}

// All n x nlev records, block i of degree of freedom i holding its levels in order. False, after
// the warning, when the file cannot be opened, ends early or holds a record that does not read.
bool read_records(int n, int nlev, Records& rec) {
    if (!open_run_channel(kUnit, OpenMode::Input)) {
        warn_dof_file_unopened(kUnit, "THE STIFFNESS OF THE PILE CAP IS NOT COMPUTED");
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        for (int lev = 1; lev <= nlev; ++lev) {
            // The level number of a record is not compared: the order of the records says it.
            int level = 0;
            int line = 0;
            const DofRecord got = read_dof_record(kUnit, level, rec.x[lev - 1][i - 1], n, line);
            if (got != DofRecord::Ok) {
                warn_dof_records(kUnit, got, line,
                                 "FLEXIBILITY RECORD OF DEGREE OF FREEDOM " + fmt_i(i, 0) +
                                     ", LEVEL " + fmt_i(lev, 0),
                                 "THE STIFFNESS OF THE PILE CAP IS NOT COMPUTED");
                close_channel(kUnit);
                return false;
            }
        }
    }
    close_channel(kUnit);
    return true;
}

void diagonal_table(int unit, bool space, int n, const Matrix& k) {
    column_heading(unit, space, true, n);
    if (space) {
        WRBLNK(unit, 7);
        for (int j = 1; j <= n; ++j)
            WRREAL(unit, 15, 5, TOKIP(k(j, j)));
    } else {
        WRBLNK(unit, 12 + 12); // "(5X,5X,2X,\)", then 12 blanks
        for (int j = 1; j <= n; ++j) {
            WRREAL(unit, 14, 5, TOKIP(k(j, j)));
            WRBLNK(unit, 4);
        }
    }
    WREOL(unit);
}

void full_table(bool space, int n, const Matrix& k) {
    column_heading(kChResults, space, false, n);
    column_heading(kChSummary, space, false, n);
    for (int i = 1; i <= n; ++i) {
        for (const int unit : {kChResults, kChSummary}) {
            if (space) {
                WRBLNK(unit, 2);
                WRINT(unit, 5, i);
                for (int j = 1; j <= n; ++j)
                    WRREAL(unit, 15, 5, TOKIP(k(i, j)));
            } else {
                open_dof_row(unit, i);
                WRBLNK(unit, 2);
                for (int j = 1; j <= n; ++j) {
                    WRREAL(unit, 14, 5, TOKIP(k(i, j)));
                    WRBLNK(unit, 4);
                }
            }
            WREOL(unit);
        }
    }
}

// The compact rows, as held: the diagonal, then the n rows.
void compact_rows(int n, const Matrix& k) {
    constexpr int u = kChCompact;
    WRBLNK(u, 12 + 2); // "(5X,5X,2X,\)", then 2 blanks
    for (int j = 1; j <= n; ++j) {
        WRREAL(u, 18, 8, k(j, j));
        WRBLNK(u, 4);
    }
    WREOL(u);
    for (int i = 1; i <= n; ++i) {
        open_dof_row(u, i);
        WRBLNK(u, 2);
        for (int j = 1; j <= n; ++j) {
            WRREAL(u, 18, 8, k(i, j));
            WRBLNK(u, 4);
        }
        WREOL(u);
    }
}

// Both forms: the plane form writes its compact rows after the kips scaling of the terms not
// estimated (1000.0 in pounds when forces print in kips), the space form before it (1.0).
void cap_stiffness(bool space,
                   int iprt,
                   int idiag,
                   int nlev,
                   int ldk,
                   const FArray1<double, kMaxPoints>& factors) {
    if (iprt != 1) return;
    const int n = space ? 6 : 3;
    const bool diag = idiag == 1;
    PC_ASSERT(ldk == 6);
    for (const int u : {kChResults, kChSummary})
        write_fmt(u, kTitleReport, {});
    for (const int u : {kChCompact, kChLog})
        write_fmt(u, kTitleLog, {});
    flush_channel(kChLog);
    close_channel(kUnit);
    units_table(kChResults, space, diag, n);
    units_table(kChSummary, space, diag, n);
    if (nlev < 1) return;
    PC_ASSERT(nlev <= kMaxPoints);

    static_assert(sizeof(Records) <= 8192, "the records of channel 11 stay on the stack");
    Records rec;
    if (!read_records(n, nlev, rec)) return;

    for (int lev = 1; lev <= nlev; ++lev) {
        bool flagged[6] = {};
        int nflag = 0;
        Matrix k{};
        for (int i = 1; i <= n; ++i) {
            const double* x = rec.x[lev - 1][i - 1];
            if (x[i - 1] == 1.0) {
                flagged[i - 1] = true;
                ++nflag;
            }
            if (diag) {
                k(i, i) = x[i - 1];
            } else {
                for (int m = 1; m <= n; ++m)
                    k(m, i) = x[m - 1];
            }
        }
        int singular = 0;
        MATINV(k.data(), n, ldk, singular);

        write_fmt(kChResults, kLevelReport, {lev, factors(lev)});
        write_fmt(kChSummary, kLevelReport, {lev, factors(lev)});
        write_fmt(kChCompact, kLevelCompact, {lev, factors(lev)});
        if (singular != 0) {
            // The block is left partly reduced: no stiffness to print for this level.
            warning_block({"THE FLEXIBILITY MATRIX OF THE PILE CAP AT LEVEL " + fmt_i(lev, 0) +
                               " IS SINGULAR:",
                           "NO STIFFNESS IS PRINTED FOR THIS LEVEL"},
                          {kChLog, kChResults, kChSummary});
            continue;
        }

        if (space) compact_rows(n, k);
        if (english_kips())
            for (int m = 1; m <= n; ++m)
                if (flagged[m - 1]) k(m, m) *= 1000.0;
        if (diag) {
            diagonal_table(kChResults, space, n, k);
            diagonal_table(kChSummary, space, n, k);
        } else {
            full_table(space, n, k);
        }
        if (nflag > 0) {
            std::string labels[6];
            FItem items[12] = {"", "", "", "", "", "", "", "", "", "", "", ""};
            int at = 0;
            int listed = 0;
            for (int m = 1; m <= n; ++m) {
                if (!flagged[m - 1]) continue;
                // Kmm for a degree of freedom 1..6 (single digits).
                const char digit = static_cast<char>('0' + m);
                labels[listed] = std::string{'K', digit, digit};
                items[at++] = FItem(labels[listed]);
                ++listed;
                items[at++] = FItem(listed == nflag ? "  " : ", ");
            }
            for (const int u : {kChSummary, kChResults}) {
                write_fmt(u, kNotEstimated,
                          std::span<const FItem>(items, static_cast<std::size_t>(at)));
                write_fmt(u, kNotEstimatedWhy, {});
            }
        }
        if (!space) compact_rows(n, k);
    }
}

} // namespace

void CAPFLEX(
    int iprt, int idiag, int nlev, int ndof, int ldim, const FArray1<double, kMaxPoints>& levels) {
    if (ndof == 3)
        cap_stiffness(false, iprt, idiag, nlev, ldim, levels);
    else
        CAPFLEX6(iprt, idiag, nlev, ndof, ldim, levels);
}

void CAPFLEX6(int iprt,
              int idiag,
              int nlev,
              int /*ndof*/,
              int ldim,
              const FArray1<double, kMaxPoints>& levels) {
    cap_stiffness(true, iprt, idiag, nlev, ldim, levels);
}

} // namespace pc
