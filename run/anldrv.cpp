// The analysis driver over load cases and load combinations: headings, the stop protocol, the
// controls of each analysis, its loads, its solution, the timing report and, at the end, the
// printed p-y curves and the curve export.
#include <string>
#include <string_view>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/platform.hpp"
#include "common/protocol.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "loads/loads.hpp"
#include "report/report.hpp"
#include "run/run.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

namespace lt = log_text;
namespace st = status_text;

const Format kProceeding(layout_of("(/,/,/,5X,", quoted(lt::kProceeding), ",'......')"));
const Format kResultsHead("(////,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
const Format kTitleIndented("(//,5X,A80)");
const Format kSeriesSummary("(//,17X,'*****',5X,A,5X,'*****')");
const Format kSeriesReport("(////,17X,'*****',5X,A,5X,'*****')");
const Format kCaseHead(layout_of("(///,5X,",
                                 quoted(st::kCase),
                                 ",I5,/,5X,'CASE NAME : ',A80,/,5X,'LOAD TYPE : ',A32)"));
const Format kCaseHeadLog(layout_of("(///,5X,", quoted(st::kCase), ",I5,/,5X,'CASE NAME : ',A80)"));
const Format kCaseLine(layout_of("(", quoted(st::kCase), ",I5)"));
const Format kCaseSummary(layout_of("(/,5X,", quoted(st::kCase), ",I5)"));
const Format kCombHead(layout_of("(///,5X,", quoted(st::kComb), ",I5,/,5X,'COMB. NAME : ',A80)"));
const Format kCombLine(layout_of("(", quoted(st::kComb), ",I5)"));
const Format kCombSummary("(/,5X,'LOAD COMB : ',I5)");
const Format kFinished(layout_of("(5X,A,I3,'/',I3,", quoted(lt::kFinished), ",/)"));
const Format kTotalLoadLog(layout_of("(/,5X,", quoted(st::kTotalLoad), ")"));
const Format kTotalLoadTrace(layout_of("(5X,", quoted(st::kTotalLoad), ")"));
const Format kTotalLoadReport("(//,5X,'* ANALYSIS DUE TO TOTAL LOAD *',/)");
const Format kTableN("(/////,5X,'* TABLE N *   PRINTED P-Y CURVES')");
const Format kCurveHeader("(3I10)");

constexpr const char* kCaseProgress = "- ANALYSIS FOR LOAD CASE ";
constexpr const char* kCombProgress = "- ANALYSIS FOR LOAD COMB. ";

bool plane_model() { return CONTRL.IANTYP == 2; }

void progress(const char* what, int i, int n, const char* state) {
    write_progress({std::string(what) + fmt_i(i, 3) + "/" + fmt_i(n, 3) + state, "", ""});
}

// The stop check made before and after each analysis (a run file that could not be written
// ends the run there too); on a stop the driver's own channels close (channel 24 only while it
// is open, i.e. during the load cases).
bool stopped(DriverState& d, int& status) {
    const int interrupted = run_interrupted();
    if (interrupted == 0) return false;
    status = interrupted;
    close_channel(kChEqK);
    if (d.holds_kpoint) close_channel(kChKPoint);
    d.holds_kpoint = false;
    return true;
}

void series_heading(std::string_view text) {
    write_fmt(kChCase, kSeriesSummary, {text});
    write_fmt(kChResults, kSeriesReport, {text});
    write_fmt(kChSummary, kSeriesReport, {text});
    write_record(kChCompact, text);
    write_record(kChStatus, text);
    ENVFLG.IENVIN = 1;
    if (plane_model())
        report_hooks().envrst2d();
    else
        report_hooks().envrst();
}

// The note of a case ("CASE") or combination ("COMB") marked not to be analysed.
void not_analysed(std::string_view what) {
    const std::string note = "     " + std::string(lt::kNotAnalysedLead) + std::string(what) +
                             std::string(lt::kNotAnalysed);
    for (const int u : {kChResults, kChSummary, kChLog})
        write_record(u, note);
    flush_channel(kChLog);
    write_record(kChStatus, st::kNotRun);
    write_record(kChStatus, st::kNotPerformed);
}

void finished(const char* what, std::string_view logged, int i, int n) {
    progress(what, i, n, " FINISHED");
    write_fmt(kChLog, kFinished, {logged, i, n});
    flush_channel(kChLog);
}

// Timing of the analysis just finished: its elapsed time, the report, the accumulators cleared.
void case_timing() {
    auto& T = TIMING;
    const double e = wall_clock() - T.TSTART;
    T.TCASE = e - T.TCUM;
    int mode = 0;
    TIMSUM(mode);
    T.TCUM = e;
    T.TPARAL = 0.0;
    T.TSERIAL = 0.0;
    T.TPRINT = 0.0;
}

// The controls of the case table, then what the driver adds for the analysis of a case.
void copy_case_controls(int c) {
    copy_case_ctrl(c);
    auto& k = CURCAS;
    const auto& L = LCASES;
    k.RFBEND = 1.0;
    k.RFSHR = 1.0;
    k.IANOPT = L.LCANOP(c);
    k.KINCR = L.LCINCR(c);
    k.NPUSHF = L.LCNPSF(c);
}

// KINCR and NPUSHF keep the values of the last load case.
void copy_comb_controls(int b) {
    copy_comb_ctrl(b);
    auto& k = CURCAS;
    const auto& B = LCOMBS;
    k.RFBEND = B.CBBRF(b);
    k.RFSHR = B.CBSRF(b);
    k.IANOPT = 0;
}

// The base copy of the load vector and the saved specified displacements; the plane model
// keeps its moment, rotation and flag in the third place as well.
void keep_base(DriverState& d) {
    if (plane_model()) d.load(3) = d.load(6);
    d.base = d.load;
    d.spdisp_saved = d.spdisp;
    if (plane_model()) {
        d.spdisp_saved(3) = d.spdisp(6);
        d.spflag(3) = d.spflag(6);
    }
}

// The specified degrees of freedom of the last specified case are not carried into the next
// analysis.
void clear_specified(DriverState& d) {
    d.spload.fill(0.0);
    d.spdisp.fill(0.0);
    d.sploc.fill(0.0);
    d.spflag.fill(0);
}

void case_resultant(DriverState& d) {
    const int c = d.icase;
    CASRES(c, d.load);
    clear_specified(d);
    if (LCASES.LCKIND(c) == 1) CASDOF(c, d.load, d.spload, d.spdisp, d.sploc, d.spflag);
}

void comb_loads(DriverState& d, bool at_point) {
    const int b = CURCAS.ICOMB;
    CMBRES(b, d.load);
    clear_specified(d);
    DLCOMB(b);
    if (at_point) ADDHAX(d.load);
    SMCOMB(b);
    keep_base(d);
}

void call_solution(DriverState& d, int series, int& status) {
    auto& hooks = solver_hooks();
    auto& solve = plane_model() ? hooks.capsolv2d : hooks.capsolv;
    solve(series, d.work, status, d.resload, d.resdisp, d.load, d.spload, d.spdisp, d.sploc,
          d.spflag);
}

// An ordinary load case: a single point, the solution under the full loads.
void ordinary_case(DriverState& d, int& status) {
    auto& A = ANLPTS;
    A.NLEVC = LCASES.LCNSTL(d.icase);
    A.NPOINT = 1;
    A.IPOINT = 1;
    A.ITERC = 1;
    CONSTS.IREADK = 0;
    A.IPUSH = 0;
    full_load_point(d, true, status);
    TGTSRC.NFACH = 0;
}

// One load case; false when the driver must end (status set).
bool load_case(DriverState& d, int& status) {
    const int c = CURCAS.ICUR;
    const int n = LCASES.NLCASE;
    progress(kCaseProgress, c, n, " STARTED");
    if (stopped(d, status)) return false;
    CURCAS.ICOMB = 0;
    CURCAS.IANOPT = 0;
    if (c == 1) series_heading(st::kCaseSeries);

    FString<32> type;
    LDTYPN(LCASES.LCTYPE(c), type);
    for (const int u : {kChResults, kChSummary})
        write_fmt(u, kCaseHead, {c, LCASES.LCNAME(c), type});
    write_fmt(kChLog, kCaseHeadLog, {c, LCASES.LCNAME(c)});
    flush_channel(kChLog);
    write_fmt(kChCompact, kCaseLine, {c});
    write_fmt(kChStatus, kCaseLine, {c});
    if (LCASES.LCSKIP(c) == 1) {
        not_analysed("CASE");
        return true;
    }
    write_fmt(kChCase, kCaseSummary, {c});
    write_fmt(kChIter, kCaseLine, {c});

    d.icase = c;
    copy_case_controls(c);
    assemble_case_loads(d);
    if (CURCAS.IANOPT >= 1 || CURCAS.KINCR >= 1)
        analysis_points(d, status);
    else
        ordinary_case(d, status);
    if (status != 0) {
        if (d.holds_kpoint) close_channel(kChKPoint);
        d.holds_kpoint = false;
        close_channel(kChEqK);
        return false;
    }

    finished(kCaseProgress, lt::kCaseFinished, c, n);
    case_timing();
    return !stopped(d, status);
}

// One load combination: a single solution under the full loads.
bool load_comb(DriverState& d, int& status) {
    const int b = CURCAS.ICUR;
    const int n = LCOMBS.NLCOMB;
    progress(kCombProgress, b, n, " STARTED");
    if (stopped(d, status)) return false;
    d.icase = 0;
    CURCAS.ICOMB = b;
    CURCAS.IANOPT = 0;
    if (b == 1) series_heading(st::kCombSeries);

    for (const int u : {kChResults, kChSummary, kChLog})
        write_fmt(u, kCombHead, {b, LCOMBS.CBNAME(b)});
    flush_channel(kChLog);
    write_fmt(kChCompact, kCombLine, {b});
    write_fmt(kChStatus, kCombLine, {b});
    if (LCOMBS.CBSKIP(b) == 1) {
        not_analysed("COMB");
        return true;
    }
    write_fmt(kChCase, kCombSummary, {b});

    copy_comb_controls(b);
    ANLPTS.NPOINT = 1;
    ANLPTS.IPOINT = 1;
    comb_loads(d, false);
    comb_loads(d, true);
    for (int k = 1; k <= d.ndof; ++k)
        d.load(k) = d.base(k);

    status_total_load_heading();
    status = 0;
    if (SOILMOV.NSMOV >= 1) SMSCAL(0);
    call_solution(d, 1, status);
    if (status != 0) return false;

    finished(kCombProgress, lt::kCombFinished, b, n);
    case_timing();
    return !stopped(d, status);
}

// The printed p-y curves and the export of every pile's curves, after all analyses.
void curves_at_end(int kprint, int& status) {
    auto& K = CONTRL;
    K.IPYPRT = kprint;
    if (K.IPYPRT != 0) {
        SOLFLG.KPYSTO = 0;
        write_fmt(kChEcho, kTableN, {});
        PYPRINT(status);
    }
    if (K.ICRVEX == 1) {
        const int np = PILES.NPILE;
        if (K.ICRVBN != 0) {
            BinRecord r;
            r.i32(np).i32(K.IANTYP).i32(K.IUNITS);
            write_binary(kChCurve, r);
        } else {
            write_fmt(kChCurve, kCurveHeader, {np, K.IANTYP, K.IUNITS});
        }
        SOLFLG.KPYSTO = 1;
        if (np < 1) {
            K.IPYPRT = 0;
            K.KFLAG = 0;
            return;
        }
        K.IPYPRT = 1;
        // Every pile is exported even after a status is set; the status reaches the end of run.
        for (int p = 1; p <= np; ++p) {
            PLOTPILE(p, status);
            PYEXPORT(p, status);
            axial_hooks().tzfile(p, status);
            if (K.IANTYP == 3) axial_hooks().tqfile(p, status);
        }
    }
    if (K.IPYPRT == 1) K.IPYPRT = 0;
    K.KFLAG = 0;
}

} // namespace

void assemble_case_loads(DriverState& d) {
    case_resultant(d);
    if (CURCAS.IANOPT >= 1) {
        CLRDL();
        CLRSM();
    } else {
        DLCASE(d.icase);
        SMCASE(d.icase);
    }
    keep_base(d);
}

void reassemble_case_loads(DriverState& d) {
    case_resultant(d);
    DLCASE(d.icase);
    ADDHAX(d.load);
    SMCASE(d.icase);
    keep_base(d);
}

void solve_case_point(DriverState& d, int& status) {
    // Without its file the pile stiffnesses of the point would be read from an earlier one.
    if (!open_run_channel(kChPileStf, OpenMode::Output)) {
        run_file_refused(kChPileStf, status);
        return;
    }
    write_fmt(kChPileStf, kCaseLine, {d.icase});
    status = 0;
    if (SOILMOV.NSMOV >= 1) SMSCAL(d.icase);
    call_solution(d, 0, status);
    close_channel(kChPileStf);
}

void full_load_point(DriverState& d, bool first, int& status) {
    reassemble_case_loads(d);
    for (int k = 1; k <= d.ndof; ++k)
        d.load(k) = d.base(k);
    d.spdisp = d.spdisp_saved;
    if (!first) {
        write_fmt(kChLog, kTotalLoadLog, {});
        flush_channel(kChLog);
        write_fmt(kChIter, kTotalLoadTrace, {});
        flush_channel(kChIter);
        write_fmt(kChResults, kTotalLoadReport, {});
        write_fmt(kChSummary, kTotalLoadReport, {});
    }
    status_total_load_heading();
    solve_case_point(d, status);
}

void ANLDRV(int& ipyprt, int& status) {
    if (status != 0) return;
    write_fmt(kChLog, kProceeding, {});
    flush_channel(kChLog);
    CONSTS.IREADK = 0;
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, kResultsHead, {});
        write_fmt(u, kTitleIndented, {TITLE.TITL1});
    }
    write_record(kChCompact, "** COMPUTATION RESULTS **");
    write_record(kChCompact, TITLE.TITL1.view());
    write_record(kChStatus, st::kRunHeading);
    write_record(kChStatus, TITLE.TITL1.view());
    ENVFLG.IENVIN = 0;

    DriverState d;
    d.ndof = plane_model() ? 3 : 6;
    if (!open_run_channel(kChEqK, OpenMode::Output)) {
        run_file_refused(kChEqK, status);
        return;
    }

    // ICUR keeps the number of the last analysis after the driver.
    for (int c = 1; c <= LCASES.NLCASE; ++c) {
        CURCAS.ICUR = c;
        if (!load_case(d, status)) return;
    }

    close_channel(kChEqK);
    if (LCASES.IENVCS >= 1) {
        if (plane_model()) {
            report_hooks().envewr2d(1, 1);
            report_hooks().envewr2d(1, 2);
        } else {
            report_hooks().envewr(1, 1);
            report_hooks().envewr(1, 2);
        }
    }

    for (int b = 1; b <= LCOMBS.NLCOMB; ++b) {
        CURCAS.ICUR = b;
        if (!load_comb(d, status)) return;
    }

    if (LCOMBS.IENVCB >= 1) {
        if (plane_model()) {
            report_hooks().envewr2d(2, 1);
            report_hooks().envewr2d(2, 2);
        } else {
            report_hooks().envewr(2, 1);
            report_hooks().envewr(2, 2);
        }
    }

    curves_at_end(ipyprt, status);
}

} // namespace pc
