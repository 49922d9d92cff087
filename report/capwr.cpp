// The cap results of a point of an incremental (pushover) analysis: the point and its load
// factor, the equivalent concentrated load and the displacement of the cap at the origin, on the
// summary, results and compact reports; and the incremental table's own heading and rows.
// The compact report (14) carries the values as held; the results (16) and summary (18) reports
// print forces and moments in the printing units (TOKIP) and displacements as held.
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/units.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// The point's line on the summary and results reports.
const char* const kPoint = "(/,4X,'   N:',I5,'  FACTOR :',F10.4)";

int dofs(int model) { return model == 2 ? 3 : 6; }

// Unit labels of the loads (forces, then moments) and of the displacements (lengths, then
// rotations), in the order of the label lines' A items.
std::vector<FItem> load_labels(int model) {
    const auto& u = ULABEL;
    const FItem f(u.UFRP3), d(u.CDASH), l(u.ULEN2);
    if (model == 2) return {f, f, f, d, l};
    return {f, f, f, f, d, l, f, d, l, f, d, l};
}

std::vector<FItem> disp_labels(int model) {
    const auto& u = ULABEL;
    const FItem l(u.ULEN2), r(u.URAD);
    if (model == 2) return {l, l, r};
    return {l, l, l, r, r, r};
}

// One line of m values of the compact report, as held.
void compact_values(int m, const double* x) {
    WRBLNK(kChCompact, 7);
    for (int k = 0; k < m; ++k) {
        WRREAL(kChCompact, 18, 8, x[k]);
        WRBLNK(kChCompact, 5);
    }
    WREOL(kChCompact);
}

// The compact report's block of a point.
void compact_point(int m, int n, double factor, const double* load, const double* disp) {
    write_fmt(kChCompact, "(4X,'    1','   N:',I5,'  FACTOR :',F10.4)", {n, factor});
    write_fmt(kChCompact, "(6X,'* COMPUTATION ON PILE CAP *')", {});
    write_fmt(kChCompact, "(6X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')", {});
    compact_values(m, load);
    write_fmt(kChCompact, "(6X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')", {});
    compact_values(m, disp);
}

// m values in fields of 15 after a lead-in: the loads in printing units, the displacements as
// held.
void values_15(int u, int m, const double* x, bool force) {
    for (int k = 0; k < m; ++k)
        WRREAL(u, 15, 5, force ? TOKIP(x[k]) : x[k]);
    WREOL(u);
}

} // namespace

void CAPWR(int model, int n, double factor, const double* load, const double* disp) {
    const int m = dofs(model);
    const bool plane = model == 2;
    const Format point(kPoint);
    write_fmt(kChSummary, point, {n, factor});
    write_fmt(kChResults, point, {n, factor});
    compact_point(m, n, factor, load, disp);

    const Format load_title("(/,6X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
    const Format disp_title("(/,6X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
    const Format load_line(
        plane ? "(2X,'     ',5X,'   FX,',A3,6X,'   FY,',A3,2X,'   MZ,',A3,A1,A2,5X)"
              : "(2X,'     ',5X,'   FX,',A3,6X,'   FY,',A3,6X,'   FZ,',A3,4X,'   MX,',A3,A1,A2,"
                "3X,'   MY,',A3,A1,A2,3X,'   MZ,',A3,A1,A2,5X)");
    const Format disp_line(
        plane ? "(2X,'     ',5X,'   UX,',A2,7X,'   UY,',A2,7X,'   RZ,',A3,6X)"
              : "(2X,'     ',5X,'   UX,',A2,7X,'   UY,',A2,7X,'   UZ,',A2,7X,'   RX,',A3,6X,"
                "'   RY,',A3,6X,'   RZ,',A3,6X)");
    const std::vector<FItem> ll = load_labels(model);
    const std::vector<FItem> dl = disp_labels(model);
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, load_title, {});
        write_fmt(u, load_line, ll);
        WRBLNK(u, 7);
        values_15(u, m, load, true);
        write_fmt(u, disp_title, {});
        write_fmt(u, disp_line, dl);
        WRBLNK(u, 7);
        values_15(u, m, disp, false);
    }
}

void PUSHWR(int model, int n, double factor, const double* load, const double* disp) {
    const int m = dofs(model);
    write_fmt(kChSummary, kPoint, {n, factor});
    compact_point(m, n, factor, load, disp);
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, "(2X,' LOAD',$)", {});
        values_15(u, m, load, true);
        write_fmt(u, "(2X,' DISP',$)", {});
        values_15(u, m, disp, false);
    }
}

void PUSHTB(int model) {
    const int m = dofs(model);
    const bool plane = model == 2;
    write_fmt(kChResults, "(/,/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChSummary, "(/,/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChCompact, "(5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChLog, "(/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, "(/,4X,'NOTATION')", {});
        write_fmt(u, "(3X,'LOAD: EQUIVALENT CONCENTRATED LOAD AT ORIGIN')", {});
        write_fmt(u, "(3X,'DISP: DISPLACEMENT OF PILE CAP AT ORIGIN')", {});
    }
    for (const int u : {kChResults, kChSummary})
        write_fmt(u, "(/,4X,'UNITS, LOAD AND DISP')", {});
    std::vector<FItem> dof;
    for (int k = 1; k <= m; ++k)
        dof.emplace_back(k);
    const Format dof_line("(2X,'  DOF',6(I11,4X))");
    const Format load_units(plane ? "(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X)"
                                  : "(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X,4X,"
                                    "A3,A1,A2,5X,4X,A3,A1,A2,5X)");
    const Format disp_units(plane ? "(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A3,6X)"
                                  : "(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A2,7X,6X,A3,6X,6X,A3,6X,"
                                    "6X,A3,6X)");
    const std::vector<FItem> ll = load_labels(model);
    const std::vector<FItem> dl = disp_labels(model);
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, dof_line, dof);
        write_fmt(u, load_units, ll);
        write_fmt(u, disp_units, dl);
    }
}

} // namespace pc
