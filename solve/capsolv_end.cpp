// The end of the space cap solution: the last progress line, the pile warnings of the last
// evaluation copied into the reports, the status line of the analysis and, for an ordinary load
// case or combination, the output pass: the cap tables (TABLE L), the envelopes, the force
// evaluation in which every pile stores its results, and the per-case report. Also the cap
// envelopes of a series.
#include <algorithm>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/log_texts.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "common/units.hpp"
#include "report/report.hpp"
#include "solve/capsolv_state.hpp"
#include "solve/scratch_files.hpp"
#include "solve/solve.hpp"

namespace pc {

void ENVCAP(const FArray1<double, 6>& PLOAD, const FArray1<double, 6>& UCAP) {
    auto& mn = ENVMIN.ENVCAPMN;
    auto& mx = ENVMAX.ENVCAPMX;
    if (ENVFLG.IENVIN == 1) {
        for (int i = 1; i <= 6; ++i) {
            mn(i) = mx(i) = PLOAD(i);
            mn(6 + i) = mx(6 + i) = UCAP(i);
        }
    }
    for (int i = 1; i <= 6; ++i) {
        UPDMIN(mn(i), PLOAD(i));
        UPDMAX(mx(i), PLOAD(i));
        UPDMIN(mn(6 + i), UCAP(i));
        UPDMAX(mx(6 + i), UCAP(i));
    }
}

namespace capsolv {
namespace {

namespace lt = log_text;
namespace st = status_text;

const Format kWarnResults(layout_of("(/,5X,", quoted(lt::kLineMark), ",2X,A,/,20X,A,/,20X,A,A)"));
const Format kWarnLog(layout_of("(/,5X,", quoted(lt::kLineMark), ",2X,A)"));
const Format
    kWarnLogMax(layout_of("(/,5X,", quoted(lt::kLineMark), ",2X,'SOME PILES REACHED MAXIMUM',A)"));
const Format kNoSolution("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format
    kNotAchieved("('    ** SOLUTION NOT ACHIEVED ',/,'    ** NO CONVERGENCE ON PILE CAP')");
const Format kRfHead("(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,"
                     "'VARNOS, COMBINED Y AND Z DIRECTIONS')");
const Format kRfPredefined("(7X,'USING A PREDEFINED MOVEMENT',7X,33X)");
const Format kRfEstimated("(7X,'ESTIMATED USING MOVEMENT IN',1X,'THE DIRECTION OF PILE CAP "
                          "DISPLACEMENTS',/,7X,33X)");
const Format kRfColumns("(7X,'     VARNO NO     P-FACTOR     Y-FACTOR        ',/)");
const Format kRfCompact("(7X,'*REDUCTION FACTORS FOR CLOSELY-SPACED PILE*')");
const Format kTableLCase("(/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
const Format kTableLReport("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
const Format kTableLCompact("('* TABLE L *   COMPUTATION ON PILE CAP')");
const Format kLoadHead("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kDispHead("(/,/,5X,'* DISPLACEMENT OF VARNOED PILE ','FOUNDATION AT ORIGIN *')");
const Format kPointHead("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
const Format kPointLoadHead("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
const Format kPointDispHead("(/,/,5X,'* DISPLACEMENT OF VARNOED PILE ',"
                            "'FOUNDATION AT SPECIFIED POINT *')");
const Format kLabels3("(/,5X,3A19)");
const Format kLabels6Case("(5X,6A15)");
const Format kLoadCompact("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kDispCompact("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
const Format kIterations("(/,/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4)");
const Format kIterationsLog("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
const Format
    kPartial(layout_of("(/,5X,",
                       quoted(lt::kLineMark),
                       ",2X,'  VARNO COULD NOT GET SOLUTION FOR 100% OF THE "
                       "LOAD',/,5X,15X,'  RESULTS ARE FOR ',F8.2,'% OF THE TOTAL LOAD',/)"));
const Format kPassiveHead("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
const Format kPassiveCompact("('* PASSIVE RESISTANCE IN PILE CAP *')");
const Format kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
const Format kTableMCase("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");

bool to_results() { return CURCAS.IANOPT <= 0 && ANLPTS.IPUSH <= 0; }

std::string force_label() { return ULABEL.UFRP4.str(); }
std::string moment_label() {
    const auto& u = ULABEL;
    return u.UFRP3.str() + u.CDASH.str() + u.ULEN2.str();
}

// A warning counted in the last evaluation: its block on the results report (unless an
// estimation or an incremental point runs) and its line on the runtime log.
struct PileWarning {
    const char* report;   // "SOME PILES MAY FAIL IN ..."
    const char* line1;    // what was estimated
    const char* line2;    // against what
    const char* line3;    // in which curve
    const char* extended; // the end of the log line when the curves are extended
};
constexpr PileWarning kBearing{
    "SOME PILES MAY FAIL IN BEARING!", "AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN",
    "MAXIMUM DISPLACEMENT DEFINED", " IN AXIAL LOAD-DISPLACEMENT CURVE", " IN BEARING!"};
constexpr PileWarning kPullOut{
    "SOME PILES MAY FAIL IN PULL OUT!", "AXIAL DISPLACEMENT ESTIMATED IS SMALLER THAN",
    "MINIMUM DISPLACEMENT DEFINED", " IN AXIAL LOAD-DISPLACEMENT CURVE", " IN PULL OUT!"};
constexpr PileWarning kTorsion{
    "SOME PILES MAY FAIL IN TORSION!", "TORSIONAL ROTATION ESTIMATED IS LARGER/SMALLER",
    "THAN MAXIMUM/MINIMUM ROTATION DEFINED", " IN TORQUE-ROTATION CURVE", " IN TORSION!"};

void pile_warning(const PileWarning& w) {
    if (to_results()) write_fmt(kChResults, kWarnResults, {w.report, w.line1, w.line2, w.line3});
    if (CONTRL.IEXTLS == 1)
        write_fmt(kChLog, kWarnLogMax, {w.extended});
    else
        write_fmt(kChLog, kWarnLog, {w.report});
    SOLFLG.ICOND = 3;
}

void value_row(int u, int lead, int w, int d, std::initializer_list<double> v) {
    WRBLNK(u, lead);
    for (const double x : v)
        WRREAL(u, w, d, x);
    WREOL(u);
}

// The load and displacement tables at the origin of the results and summary reports.
void origin_tables(int u, const Vec6& P, const Vec6& U) {
    const std::string f = force_label(), m = moment_label();
    const std::string len = ULABEL.ULEN3.str();
    const std::string rad = ULABEL.URAD.str();
    write_fmt(u, kLoadHead, {});
    write_fmt(u, kLabels3, {"VERT. LOAD," + f, "HOR. LOAD Y," + f, "HOR. LOAD Z," + f});
    value_row(u, 5, 19, 5, {TOKIP(P(1)), TOKIP(P(2)), TOKIP(P(3))});
    write_fmt(u, kLabels3, {"MOMENT X ," + m, "MOMENT Y," + m, "MOMENT Z," + m});
    value_row(u, 5, 19, 5, {TOKIP(P(4)), TOKIP(P(5)), TOKIP(P(6))});
    write_fmt(u, kDispHead, {});
    write_fmt(u, kLabels3, {"  VERTICAL ," + len, "HORIZONTAL Y," + len, "HORIZONTAL Z," + len});
    value_row(u, 5, 19, 5, {U(1), U(2), U(3)});
    write_fmt(u, kLabels3, {"ANGLE ROT. X," + rad, "ANGLE ROT. Y," + rad, "ANGLE ROT. Z," + rad});
    value_row(u, 5, 19, 5, {U(4), U(5), U(6)});
}

// The tables of a specified point away from the origin: its coordinates, its loads and its
// displacements, each value followed by its marker (a star on the prescribed quantity).
void point_tables(int u,
                  const FArray1<double, 3>& X,
                  const Vec6& PSPT,
                  const Vec6& USPT,
                  const FArray1<char, 6>& MLOAD,
                  const FArray1<char, 6>& MDISP) {
    const std::string f = force_label(), m = moment_label();
    const std::string dep = ULABEL.UDEP3.str(), len = ULABEL.ULEN3.str(), rad = ULABEL.URAD.str();
    const auto marked = [u](const Vec6& v, int from, const FArray1<char, 6>& mark, bool load) {
        WRBLNK(u, 5);
        for (int i = from; i < from + 3; ++i) {
            WRREAL(u, 19, 5, load ? TOKIP(v(i)) : v(i));
            append_text(u, std::string(1, mark(i)));
        }
        WREOL(u);
    };
    write_fmt(u, kPointHead, {});
    write_fmt(u, kLabels3, {"  COORD. X ," + dep, "   COORD. Y ," + dep, "   COORD. Z ," + dep});
    value_row(u, 5, 19, 5, {TOFT(X(1)), TOFT(X(2)), TOFT(X(3))});
    write_fmt(u, kPointLoadHead, {});
    write_fmt(u, kLabels3, {"VERT. LOAD," + f, "HOR. LOAD Y," + f, "HOR. LOAD Z," + f});
    marked(PSPT, 1, MLOAD, true);
    write_fmt(u, kLabels3, {"MOMENT X ," + m, "MOMENT Y," + m, "MOMENT Z," + m});
    marked(PSPT, 4, MLOAD, true);
    write_fmt(u, kPointDispHead, {});
    write_fmt(u, kLabels3, {"  VERTICAL ," + len, "HORIZONTAL Y," + len, "HORIZONTAL Z," + len});
    marked(USPT, 1, MDISP, false);
    write_fmt(u, kLabels3, {"ANGLE ROT. X," + rad, "ANGLE ROT. Y," + rad, "ANGLE ROT. Z," + rad});
    marked(USPT, 4, MDISP, false);
}

// The case summary's rows of the cap at the origin.
void case_tables(const Vec6& P, const Vec6& U) {
    const int u = kChCase;
    const std::string f = force_label(), m = moment_label();
    const std::string len = ULABEL.ULEN3.str(), rad = ULABEL.URAD.str();
    write_fmt(u, kLoadHead, {});
    write_fmt(
        u, kLabels6Case,
        {"LOAD X," + f, "LOAD Y," + f, "LOAD Z," + f, " MOM X," + m, " MOM Y," + m, " MOM Z," + m});
    value_row(u, 5, 15, 5,
              {TOKIP(P(1)), TOKIP(P(2)), TOKIP(P(3)), TOKIP(P(4)), TOKIP(P(5)), TOKIP(P(6))});
    write_fmt(u, kDispHead, {});
    write_fmt(u, kLabels6Case,
              {"DISP X," + len, "DISP Y," + len, "DISP Z," + len, " ROT X," + rad, " ROT Y," + rad,
               " ROT Z," + rad});
    value_row(u, 5, 15, 5, {U(1), U(2), U(3), U(4), U(5), U(6)});
}

void reduction_factor_table() {
    const int mode = CONTRL.PYMODE;
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, kRfHead, {});
        write_fmt(u, mode == 3 || mode == 4 ? kRfPredefined : kRfEstimated, {});
        write_fmt(u, kRfColumns, {});
    }
    write_fmt(kChCompact, kRfCompact, {});
    const auto& m = PYMULT;
    const int n = std::min(PILES.NPILE, kMaxPileEntries);
    for (int i = 1; i <= n; ++i) {
        for (const int u : {kChResults, kChSummary}) {
            WRBLNK(u, 12);
            WRINT(u, 5, i);
            WRBLNK(u, 5);
            WRREAL(u, 12, 4, m.PMULT(i));
            WRBLNK(u, 1);
            WRREAL(u, 12, 4, m.YMULT(i));
            WREOL(u);
        }
        WRINT(kChCompact, 5, i);
        WRREAL(kChCompact, 18, 8, m.PMULT(i));
        WRREAL(kChCompact, 18, 8, m.YMULT(i));
        WREOL(kChCompact);
    }
}

void passive_table(const State& s) {
    const auto& k = CURCAS;
    const double y = TOKIP(s.PASY), z = TOKIP(s.PASZ), pos = TOFT(s.PASPOS);
    if (k.IPRINT >= 0) {
        const std::string f = force_label(), dep = ULABEL.UDEP3.str();
        for (const int u : {kChResults, kChSummary}) {
            write_fmt(u, kPassiveHead, {});
            write_fmt(
                u, "(/,5X,4A19)",
                {"HOR. LOAD Y," + f, "HOR. LOAD Z," + f, "POSITION," + dep, "EQ. DIAM," + dep});
            value_row(u, 5, 19, 5, {y, z, pos, TOFT(CAPDAT.CAPWID)});
        }
    }
    write_fmt(kChCompact, kPassiveCompact, {});
    value_row(kChCompact, 0, 18, 8, {y, z, pos});
}

// The evaluation of the accepted state in which every pile stores its results, with the
// pile-top scratch file open for the report writers that follow.
void output_evaluation(State& s, int& ISTAT) {
    if (!open_output_pass_scratch(ISTAT)) return;
    solver_hooks().fvec(s.FCAP, s.UCAP, ISTAT);
    close_channel(kChPileTop);
}

// The force on the cap at the accepted state of a specified-point case, of which the load at
// the origin and the point's reactions are made: after a step that failed, the last evaluation
// belongs to a trial state of that step. The piles (and the cap's passive resistance) are
// evaluated once more at UCAP (the soil movement already at the accepted fraction), with KFLAG 0
// and no warnings counted; the conditions of the solution are kept.
void accepted_force(State& s, int& ISTAT) {
    const int icond = SOLFLG.ICOND;
    solver_hooks().fvec(s.FCAP, s.UCAP, ISTAT);
    if (ISTAT == 0 && CONTRL.ICAPOP > 0 && (CAPDAT.ICAPSP == 0 || CAPDAT.ICAPSP == 1)) {
        Vec6 FCPAS{};
        if (CAPDAT.ICAPSP == 0)
            CAPPAS(FCPAS, s.UCAP, ISTAT);
        else
            CAPSPR(FCPAS, s.UCAP, ISTAT);
        for (int i = 1; i <= 6; ++i)
            s.FCAP(i) += FCPAS(i);
    }
    SOLFLG.ICOND = icond;
}

} // namespace

void finish(State& s,
            int& ISTAT,
            Vec6& PFINAL,
            Vec6& UFINAL,
            Vec6& PLOAD,
            Vec6& SPDISP,
            const Vec6& SPLOAD,
            const FArray1<double, 3>& SPCOOR,
            const FArray1<int, 6>& KSPEC) {
    auto& F = SOLFLG;
    auto& K = CONTRL;
    const auto& C = CURCAS;
    auto& A = ANLPTS;
    auto& T = TGTSRC;

    write_progress_line(s, Progress::End, 0.0);

    const int nbear = F.NWBEAR, npull = F.NWPULL, ntors = F.NWTORS;
    if (nbear > 0) pile_warning(kBearing);
    if (npull > 0) pile_warning(kPullOut);
    if (ntors > 0) pile_warning(kTorsion);
    flush_channel(kChLog);
    if (F.ICOND == 3) {
        copy_warnings(nbear + npull + ntors, to_results());
        if (T.KESTIM == 1) T.KTGST = -1;
    }

    // The load of the accepted state: the last iteration of a step that failed left the load of
    // its own fraction behind.
    Vec6 Pacc;
    for (int i = 1; i <= 6; ++i)
        Pacc(i) = s.TCONV * s.PTOT(i);
    const bool first_failed = s.NSTEP == 1 && s.ICONVG == -1;
    const int icond = F.ICOND;
    if (icond == 1 || icond == 2 || first_failed) {
        if (icond == 1)
            write_record(kChStatus, st::kNoPileConvergence);
        else if (icond == 2)
            write_record(kChStatus, st::kSingular);
        else
            write_record(kChStatus, st::kNoCapConvergence);
        // One record set per degree-of-freedom level, also when a pile condition ends the
        // solution after accepted steps (their partial state), so that every later level is
        // read against its own records.
        if (A.IPTMOD == 2) estimation_point_records(!first_failed, Pacc, s.UCAP, ISTAT);
        if (icond != 1 && icond != 2 && A.IPUSH > 0) {
            const double factor =
                A.IPOINT >= 1 && A.IPOINT <= kMaxPoints ? A.PTPUSH(A.IPOINT) : 0.0;
            write_fmt(kChSummary, kNoSolution, {A.IPOINT, factor});
            for (const int u : {kChSummary, kChResults})
                write_fmt(u, kNotAchieved, {});
        }
        if (T.KESTIM == 1) T.KTGST = -1;
        K.KFLAG = 0;
        return;
    }
    // Every evaluation from here on (the point's accepted force, the target pass, the output
    // pass) is of the accepted state: the soil movement of its fraction, not of the last trial
    // step of a solution given up (the same bits when the full load was reached).
    scale_soil_movement(s.TCONV);
    if (A.IPTMOD == 2) {
        estimation_point_records(true, Pacc, s.UCAP, ISTAT);
        if (ISTAT == 0) point_status_line(s.TCONV);
        K.KFLAG = 0;
        return;
    }

    if (A.IPUSH > 0) {
        // An incremental point: the cap's result and the pile reports of the point.
        if (s.specified) {
            if (s.ICONVG != 1) accepted_force(s, ISTAT);
            if (ISTAT != 0) {
                K.KFLAG = 0;
                return;
            }
            NEG6(s.FCAP.data(), PLOAD.data());
        } else {
            PLOAD = Pacc;
        }
        UFINAL = s.UCAP;
        PFINAL = PLOAD;
        // A point given up short of its full load says how far it came.
        point_status_line(s.TCONV);
        K.KFLAG = 1;
        output_evaluation(s, ISTAT);
        if (ISTAT != 0) {
            K.KFLAG = 0;
            return;
        }
        const double factor = A.IPOINT >= 1 && A.IPOINT <= kMaxPoints ? A.PTPUSH(A.IPOINT) : 0.0;
        CAPWR(K.IANTYP, A.IPOINT, factor, PFINAL.data(), UFINAL.data());
        ENVEWRP();
        K.KFLAG = 0;
        return;
    }

    // ---- The ordinary output pass.
    // A trial of the search toward a target that ended short of its load holds no displacement
    // of its factor: its point ends without its factor, as after a failed solution.
    if (T.KESTIM == 1 && s.TCONV < 1.0 - CONSTS.EPS14) T.KTGST = -1;
    if (T.KESTIM == 1 && target_point_handshake(PFINAL, UFINAL, Pacc, s.UCAP, s.SKTRC, ISTAT)) {
        K.KFLAG = 0;
        return;
    }
    if (K.PYMODE > 0) reduction_factor_table();
    PLOAD = Pacc;
    Vec6 PPT = s.PPT;
    if (s.specified) {
        for (int i = 1; i <= 6; ++i) {
            SPDISP(i) = s.TCONV * s.SPDISP0(i);
            PPT(i) = s.TCONV * SPLOAD(i);
        }
    }
    write_fmt(kChCase, kTableLCase, {});
    write_fmt(kChResults, kTableLReport, {});

    if (s.specified) {
        // ---- Specified point: the load at the origin is what the piles carry, and the point's
        // own tables come first.
        if (s.ICONVG != 1) accepted_force(s, ISTAT);
        if (ISTAT != 0) {
            K.KFLAG = 0;
            return;
        }
        NEG6(s.FCAP.data(), PLOAD.data());
        Vec6 USPT{}, PSPT{};
        int IAWAY = 0;
        SPECORIG(s.UCAP, PLOAD, SPCOOR, USPT, PSPT, PPT, KSPEC, IAWAY);
        FArray1<char, 6> MLOAD{}, MDISP{};
        SPECMARK(KSPEC, MLOAD, MDISP);
        if (IAWAY != 0)
            for (const int u : {kChResults, kChSummary})
                point_tables(u, SPCOOR, PSPT, USPT, MLOAD, MDISP);
    }

    origin_tables(kChResults, PLOAD, s.UCAP);
    write_fmt(kChResults, kIterations, {s.ITCAP});
    write_fmt(kChLog, kIterationsLog, {s.ITCAP});
    flush_channel(kChLog);
    case_tables(PLOAD, s.UCAP);
    write_fmt(kChSummary, kTableLReport, {});
    origin_tables(kChSummary, PLOAD, s.UCAP);
    write_fmt(kChCompact, kTableLCompact, {});
    write_fmt(kChCompact, kLoadCompact, {});
    value_row(kChCompact, 0, 18, 8, {PLOAD(1), PLOAD(2), PLOAD(3), PLOAD(4), PLOAD(5), PLOAD(6)});
    write_fmt(kChCompact, kDispCompact, {});
    value_row(kChCompact, 0, 18, 8,
              {s.UCAP(1), s.UCAP(2), s.UCAP(3), s.UCAP(4), s.UCAP(5), s.UCAP(6)});

    ENVCAP(PLOAD, s.UCAP);

    if (s.TCONV < 1.0 - CONSTS.EPS14) {
        for (const int u : {kChResults, kChSummary})
            write_fmt(u, kPartial, {100.0 * s.TCONV});
        status_partial_line(100.0 * s.TCONV);
    } else {
        write_record(kChStatus, st::kCompleted);
    }

    K.KFLAG = 1;
    if (K.ICAPOP > 0 && CAPDAT.ICAPSP <= 1) passive_table(s);
    if (C.IPRINT > 0) {
        for (const int u : {kChResults, kChSummary})
            write_fmt(u, kTableM, {});
        write_fmt(kChCase, kTableMCase, {});
    }
    output_evaluation(s, ISTAT);
    // A status raised while the piles stored their results leaves them incomplete: no report.
    if (ISTAT != 0) {
        K.KFLAG = 0;
        return;
    }
    SOLFLG.KPRINT = CURCAS.IPRINT;
    SOLFLG.KPRNODE = CURCAS.NPREVY;
    report_hooks().envewr(0, 0);
    ENVFLG.IENVIN += 1;
    TITLE.ENDWRD = "END ";
    K.KFLAG = 0;
}

} // namespace capsolv
} // namespace pc
