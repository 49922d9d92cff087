// The analysis points of a load case: stiffness estimation degree of freedom by degree of
// freedom (IANOPT 1 to 10), estimation toward target displacements (IANOPT 11 and above) and
// incremental (pushover) points (KINCR >= 1), each point one or more solutions of the cap; the
// last point of every case is the solution under the full loads.
#include <cmath>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "input/input.hpp"
#include "loads/loads.hpp"
#include "run/run.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

namespace lt = log_text;
namespace st = status_text;

const Format kFlexHeadReport("(//,5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
const Format kFlexHeadLog("(5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
const Format kTraceCase("(5X,'LOAD CASE=',I5,5X,'NPOINTS=',I5)");
const Format kTracePoint("(5X,'POINT=',I5)");
// The headings of the points, in the status file after 6 blanks and on the log after 5 (the
// level of a degree of freedom in the status file: status_dof_heading). Made once, never
// destroyed.
const std::string& kPushHeading = *new std::string(
    layout_of(quoted(st::kIncrementalPoint), ",I4,'/',I4,", quoted(st::kFactor), ",F12.5"));
const std::string& kEstPointHeading = *new std::string(
    layout_of(quoted(st::kEstimationPoint), ",I4,'/',I4,", quoted(st::kFactor), ",F12.5"));
const std::string& kEstIterHeading =
    *new std::string(layout_of(quoted(st::kTrial), ",I5,", quoted(st::kFactor), ",F12.5"));
const Format kDofLog(layout_of("(5X,", quoted(st::kDof), ",I5,", quoted(st::kDofLevel), ",I5)"));
const Format kPushLog(layout_of("(/,5X,", kPushHeading, ")"));
const Format kPushStatus(layout_of("(6X,", kPushHeading, ")"));
const Format kEstPointLog(layout_of("(/,5X,", kEstPointHeading, ")"));
const Format kEstPointStatus(layout_of("(6X,", kEstPointHeading, ")"));
const Format kEstPointReport("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format kEstIterLog(layout_of("(/,5X,", kEstIterHeading, ")"));
const Format kEstLoadLog("(/,5X,'LOAD : ',6E13.5)");
const Format kEstIterTrace(layout_of("(5X,", kEstIterHeading, ")"));
const Format kEstIterStatus(layout_of("(6X,", kEstIterHeading, ")"));
const Format kEstFailedCompact("(4X,'   -1','   N:',I5,'  FACTOR :',F10.4)");
// A point that ends without its result: the status line (status_text), the same after 5 blanks
// on the log and the results report; with the search's last recorded pair and the target, with
// the target alone, or bare (a point based on the total applied load).
const std::string& kShortPaired = *new std::string(layout_of(quoted(st::kPointShort),
                                                             ",",
                                                             quoted(st::kLastComputed),
                                                             ",F11.4,",
                                                             quoted(st::kFactor),
                                                             ",F12.5,",
                                                             quoted(st::kTargetDef),
                                                             ",F11.4"));
const std::string& kShortTarget =
    *new std::string(layout_of(quoted(st::kPointShort), ",", quoted(st::kTargetDef), ",F11.4"));
const std::string& kShortBare = *new std::string(quoted(st::kPointShort));
const Format
    kShortPairedStatus(layout_of("(", quoted(st::kPointShortCode), ",", kShortPaired, ")"));
const Format kShortPairedText(layout_of("(5X,", kShortPaired, ")"));
const Format
    kShortTargetStatus(layout_of("(", quoted(st::kPointShortCode), ",", kShortTarget, ")"));
const Format kShortTargetText(layout_of("(5X,", kShortTarget, ")"));
const Format kShortBareStatus(layout_of("(", quoted(st::kPointShortCode), ",", kShortBare, ")"));
const Format kShortBareText(layout_of("(5X,", kShortBare, ")"));
const Format kTotalLoadLog(layout_of("(/,5X,", quoted(st::kTotalLoad), ")"));
const Format kTotalLoadReport("(//,5X,'* ANALYSIS DUE TO TOTAL LOAD *',/)");

// Load-vector component (FX, FY, FZ, MX, MY, MZ) that keep-constant flag k governs in space:
// the flags come in the input order UX/FX, UY/FY, RZ/MZ, UZ/FZ, RY/MY, RX/MX. The specified
// displacements (X, Y, Z, RX, RY, RZ) take the same map.
constexpr int kSpaceComponentOfFlag[6] = {1, 2, 6, 3, 5, 4};

bool plane_model() { return CONTRL.IANTYP == 2; }

// What the points of the case need from its level list.
struct CasePoints {
    int n = 0;           // load levels: the values before the target values, or all of them
    int kind = 0;        // target kind (estimation toward targets)
    int axial = 0;       // 1: the equivalent stiffness considers the axial loads in the piles
    int dof = 0;         // controlled degree of freedom (3 for the plane model's rotation)
    bool seeded = false; // a first pair of the case is recorded in DSPPRV, FACPRV
    // The pair that the search of the current point recorded last, in the order of its trials.
    bool recorded = false;
    double recorded_disp = 0.0;
    double recorded_factor = 0.0;
};

double target_entry(const CasePoints& p, int k) { return ANLPTS.PTLEV(p.n + k); }

bool open_scratch(int unit, int& status) {
    return open_run_channel(unit, OpenMode::Output) || run_file_refused(unit, status);
}

// Number of points, the copies of the levels, factors and flags, the headings of the case.
bool prepare_points(DriverState& d, CasePoints& p, int& status) {
    auto& A = ANLPTS;
    const auto& L = LCASES;
    const int c = d.icase;
    const int iopt = CURCAS.IANOPT;
    const int m = L.LCNSTL(c);
    A.NLEVC = m;
    p.n = m > kTargetValues ? m - kTargetValues : m;
    if (iopt >= 1 && m >= 1)
        for (int k = 1; k <= m; ++k)
            A.PTLEV(k) = L.STFLEV(c, k);

    int base = 1;
    if (iopt >= 1 && iopt <= 10) base = d.ndof + 1;
    if (iopt >= 11) base = p.n + 1;
    A.NPOINT = base;
    if (CURCAS.KINCR >= 1) {
        for (int k = 1; k <= CURCAS.NPUSHF; ++k)
            A.PTPUSH(k) = L.PUSHF(c, k);
        for (int k = 1; k <= 8; ++k)
            A.IPUSHC(k) = L.IPUSHV(c, k);
        A.NPOINT = base + CURCAS.NPUSHF;
    }

    if (iopt >= 1 && iopt <= 10 && A.NPOINT >= 2) {
        write_fmt(kChResults, kFlexHeadReport, {});
        write_fmt(kChSummary, kFlexHeadReport, {});
        write_fmt(kChCompact, kFlexHeadLog, {});
        write_fmt(kChLog, kFlexHeadLog, {});
        flush_channel(kChLog);
        // Each estimation writes its flexibility records from the start of the file.
        if (!open_scratch(kChFlex, status)) return false;
    }
    if (iopt >= 11) {
        p.axial = target_entry(p, kTargetAxial) > 0.0 ? 1 : 0;
        p.kind = truncated(target_entry(p, kTargetKind));
        p.dof = truncated(target_entry(p, kTargetDof));
        if (plane_model() && p.dof == 6) p.dof = 3;
        write_fmt(kChTrace, kTraceCase, {CURCAS.ICUR, A.NPOINT - 1});
    }
    return true;
}

// The component of the load vector (and of the specified displacements) that keep-constant
// flag k governs; the plane model's moment and rotation are also in the sixth place.
void scale_unless_kept(FArray1<double, 6>& v, double f) {
    const auto& flags = ANLPTS.IPUSHC;
    if (plane_model()) {
        for (int k = 1; k <= 3; ++k)
            if (flags(k) == 0) v(k) *= f;
        if (flags(3) == 0) v(6) *= f;
        return;
    }
    for (int k = 1; k <= 6; ++k)
        if (flags(k) == 0) v(kSpaceComponentOfFlag[k - 1]) *= f;
}

// The load vector of one level of a degree-of-freedom point: only the point's component.
void dof_level(DriverState& d, int level) {
    const int ip = ANLPTS.IPOINT;
    d.load.fill(0.0);
    d.load(ip) = ANLPTS.PTLEV(level) * d.base(ip);
    write_fmt(kChLog, kDofLog, {ip, level});
    flush_channel(kChLog);
    status_dof_heading(ip, level);
}

// The load vector of an incremental point: the components not kept constant, the specified
// displacements likewise, and the distributed loads and soil movement unless kept, times the
// point's factor.
void incremental_load(DriverState& d) {
    auto& A = ANLPTS;
    const double f = A.PTPUSH(A.IPOINT);
    d.load = d.base;
    d.spdisp = d.spdisp_saved;
    scale_unless_kept(d.load, f);
    if (LCASES.LCKIND(d.icase) == 1) scale_unless_kept(d.spdisp, f);
    if (A.IPUSHC(7) == 0) SCALDL(f);
    if (A.IPUSHC(8) == 0) SCALSM(f);
    write_fmt(kChLog, kPushLog, {A.IPOINT, A.NPOINT - 1, f});
    flush_channel(kChLog);
    write_fmt(kChStatus, kPushStatus, {A.IPOINT, A.NPOINT - 1, f});
}

// A point of the degree-of-freedom estimation, an incremental point or the full-load point
// (options below 11). False for a degree-of-freedom point that is skipped.
bool plain_point(DriverState& d, int& iterations, int& status) {
    auto& A = ANLPTS;
    const int ip = A.IPOINT;
    const int c = d.icase;
    const bool last = ip == A.NPOINT;
    if (CURCAS.IANOPT >= 1 && A.NPOINT >= 2 && last)
        stiffness_hooks().capflex(LCASES.LCKFLX(c), LCASES.LCKFRM(c), A.NLEVC, d.ndof, 6, A.PTLEV);
    A.IPUSH = 0;
    iterations = 1;
    if (last) {
        // The full loads are no degree-of-freedom point, whatever the point before was.
        A.IPTMOD = 0;
        A.ITERC = 1;
        full_load_point(d, ip == 1, status);
        TGTSRC.NFACH = 0;
        return true;
    }

    A.IPTMOD = 0;
    if (CURCAS.IANOPT >= 1) {
        CLRDL();
        CLRSM();
        iterations = A.NLEVC;
        A.IPTMOD = 2;
        int skip = 0;
        stiffness_hooks().capdof(2, ip, CONTRL.IANTYP, iterations, d.ndof, d.base, skip);
        if (skip == 1) return false;
        if (!open_scratch(kChKPoint, status)) return true;
        d.holds_kpoint = true;
    }
    if (CURCAS.KINCR >= 1) {
        A.IPUSH = 1;
        if (ip == 1) stiffness_hooks().pushhdr();
        iterations = 1;
        A.IPTMOD = 0;
        reassemble_case_loads(d);
    }
    for (int level = 1; level <= iterations; ++level) {
        A.ITERC = level;
        if (A.IPTMOD == 2)
            dof_level(d, level);
        else
            incremental_load(d);
        solve_case_point(d, status);
        if (status != 0) return true;
    }
    TGTSRC.NFACH = 0;
    return true;
}

// The point's load scaled by factor f: only the controlled component when KSCLDF is not 0,
// else the whole vector (the plane model's moment also in the sixth place).
void scaled_load(const FArray1<double, 6>& from, FArray1<double, 6>& to, double f) {
    to = from;
    const int dof = TGTSRC.IDOFTG;
    if (TGTSRC.KSCLDF != 0) {
        if (plane_model() && dof == 3) {
            to(3) *= f;
            to(6) *= f;
        } else {
            to(dof) *= f;
        }
    } else {
        for (int k = 1; k <= 6; ++k)
            to(k) *= f;
    }
}

// The full-load point of an estimation toward target displacements.
void target_full_load(DriverState& d, int& iterations, int& status) {
    TGTSRC.KESTIM = 0;
    iterations = 1;
    ANLPTS.ITERC = 1;
    write_fmt(kChLog, kTotalLoadLog, {});
    flush_channel(kChLog);
    status_total_load_heading();
    write_fmt(kChResults, kTotalLoadReport, {});
    write_fmt(kChSummary, kTotalLoadReport, {});
    for (int k = 1; k <= d.ndof; ++k)
        d.load(k) = d.base(k);
    d.spdisp = d.spdisp_saved;
    solve_case_point(d, status);
}

// The trial before the NFACH-th pair stands recorded: the search holds kMaxTargetPairs pairs.
void note_last_trial() {
    const std::string text = "     " + std::string(lt::kEstimation) + "THE SEARCH HOLDS AT MOST " +
                             fmt_i(kMaxTargetPairs, 0) +
                             " TRIALS: THIS TRIAL IS THE LAST OF THE POINT";
    write_record(kChLog, text);
    flush_channel(kChLog);
    write_record(kChResults, text);
}

// An estimation point (options 11 and above): the point's load at its level, then the search
// for the factor that brings the controlled degree of freedom to its target, one solution per
// trial; or the full-load point.
void target_point(DriverState& d, CasePoints& p, int& iterations, int& status) {
    auto& A = ANLPTS;
    auto& T = TGTSRC;
    const int ip = A.IPOINT;
    A.IPTMOD = 0;
    reassemble_case_loads(d);
    if (ip == A.NPOINT) {
        target_full_load(d, iterations, status);
        return;
    }

    iterations = 1;
    if (ip == 1) {
        T.KESTIM = 0;
        stiffness_hooks().capkhdr(p.kind, CONTRL.IANTYP);
    }
    T.KESTIM = 1;
    if (p.kind == 1) {
        iterations = truncated(target_entry(p, kTargetIter));
        T.TOLTGT = target_entry(p, kTargetTol);
    } else {
        T.TOLTGT = 1.0;
    }
    // Every point after the first starts from the case's first recorded pair; a search whose
    // first point recorded none starts afresh, never from a pair of an earlier case.
    if (ip < 2 || (p.kind == 1 && !p.seeded)) {
        T.NFACH = 0;
    } else {
        T.NFACH = 1;
        T.DSPHST(1) = T.DSPPRV;
        T.FACHST(1) = T.FACPRV;
    }
    T.IDOFTG = p.dof;
    T.KSCLDF = p.kind != 0 ? truncated(target_entry(p, kTargetScaleDof)) : 0;
    const double f = A.PTLEV(ip);
    T.FACNXT = f;
    // The plane model's rotation target is the rotation Z entry, as the echo shows it.
    const int target = plane_model() && T.IDOFTG == 3 ? 6 : T.IDOFTG;
    T.TGTDSP = T.IDOFTG >= 1 ? target_entry(p, kTargetFirst - 1 + target) * f : 0.0;
    FArray1<double, 6> point_base;
    scaled_load(d.load, point_base, f);
    if (plane_model()) point_base(3) = point_base(6);
    d.base = point_base;

    write_fmt(kChLog, kEstPointLog, {ip, A.NPOINT - 1, f});
    flush_channel(kChLog);
    write_fmt(kChStatus, kEstPointStatus, {ip, A.NPOINT - 1, f});
    write_fmt(kChResults, kEstPointReport, {ip, f});

    p.recorded = false;
    for (int iterc = 1; iterc <= iterations; ++iterc) {
        A.ITERC = iterc;
        double factor = T.FACNXT;
        if (p.kind == 1) {
            if (T.NFACH == 1) {
                T.FACNXT = 1.0;
                d.load = d.base;
                factor = 1.0;
            } else {
                T.FACNXT = 1.0;
                stiffness_hooks().factgt();
                T.KSCLDF = truncated(target_entry(p, kTargetScaleDof));
                scaled_load(d.base, d.load, T.FACNXT);
                factor = T.FACNXT;
            }
            write_fmt(kChLog, kEstIterLog, {T.NFACH, factor});
            write_fmt(kChLog, kEstLoadLog,
                      {d.load(1), d.load(2), d.load(3), d.load(4), d.load(5), d.load(6)});
            flush_channel(kChLog);
            write_fmt(kChIter, kEstIterTrace, {T.NFACH, factor});
            flush_channel(kChIter);
        } else {
            d.load = d.base;
        }
        d.spdisp = d.spdisp_saved;
        write_fmt(kChStatus, kEstIterStatus, {T.NFACH, factor});

        // The trial that records the last pair the search can hold is its last.
        const bool last_pair = p.kind == 1 && T.NFACH >= kMaxTargetPairs - 1;
        if (iterations < 2) {
            T.KTGST = p.kind == 0 ? 3 : 0;
        } else if (iterc >= iterations || last_pair) {
            if (iterc < iterations) note_last_trial();
            T.KTGST = 1;
        } else {
            T.KTGST = 2;
        }
        solve_case_point(d, status);
        if (status != 0) return;
        if (T.KTGST < 1) break;
        if (T.NFACH == 0) {
            T.DSPPRV = T.CMPDSP;
            T.FACPRV = T.FACNXT;
            p.seeded = true;
        }
        T.NFACH += 1;
        T.DSPHST(T.NFACH) = T.CMPDSP;
        T.FACHST(T.NFACH) = T.FACNXT;
        p.recorded = true;
        p.recorded_disp = T.CMPDSP;
        p.recorded_factor = T.FACNXT;
        if (last_pair) break;
    }
}

// An estimation point whose last solution failed has no factor and no equivalent stiffness:
// the status file, the log and the results report say so, with what the search last found.
void point_short(const CasePoints& p) {
    const auto say = [](const Format& status, const Format& text,
                        std::initializer_list<FItem> items) {
        write_fmt(kChStatus, status, items);
        write_fmt(kChLog, text, items);
        write_fmt(kChResults, text, items);
    };
    const double target = TGTSRC.TGTDSP;
    if (p.kind != 1)
        say(kShortBareStatus, kShortBareText, {});
    else if (!p.recorded)
        say(kShortTargetStatus, kShortTargetText, {target});
    else
        say(kShortPairedStatus, kShortPairedText, {p.recorded_disp, p.recorded_factor, target});
    flush_channel(kChLog);
}

// After the solutions of a point: the tables of a degree-of-freedom point, the equivalent
// stiffness of an estimation point (or the "-1" line and the lines of a point without its
// result), the trace line of an incremental point.
void after_point(DriverState& d,
                 const CasePoints& p,
                 int iterations,
                 FArray2<double, 6, 6>& stiffness,
                 int& status) {
    auto& A = ANLPTS;
    const auto& T = TGTSRC;
    const int ip = A.IPOINT;
    int hold = d.holds_kpoint ? 1 : 0;
    stiffness_hooks().captbl(A.IPTMOD, ip, iterations, CONTRL.IANTYP, d.ndof, hold);
    d.holds_kpoint = hold != 0;
    if (CURCAS.IANOPT >= 11 && T.KESTIM == 1) {
        if (T.KTGST < 0) {
            write_fmt(kChCompact, kEstFailedCompact, {ip, A.PTLEV(ip)});
            point_short(p);
        } else {
            // Read from the start of what the solution wrote: the file is not emptied.
            if (!open_run_channel(kChPileStf, OpenMode::Input)) {
                run_file_refused(kChPileStf, status, "A RUN FILE CANNOT BE OPENED FOR READING:");
                return;
            }
            int springs = 1;
            stiffness_hooks().presrd(springs);
            close_channel(kChPileStf);
            write_fmt(kChTrace, kTracePoint, {ip});
            // Without the pile springs of this point (its warning says why) there is no matrix.
            if (springs == 1) {
                stiffness_hooks().captstf(status, p.axial, p.n, ip, A.PTLEV(ip), d.resload,
                                          d.resdisp, stiffness);
                if (status != 0) return;
            }
        }
    }
    if (A.IPUSH == 1) write_fmt(kChTrace, kTracePoint, {ip});
}

} // namespace

void analysis_points(DriverState& d, int& status) {
    if (status != 0) return;
    CasePoints p;
    if (!prepare_points(d, p, status)) return;
    // The equivalent stiffness at the origin of each estimation point; nothing here reads it.
    FArray2<double, 6, 6> stiffness{};
    auto& A = ANLPTS;
    for (int ip = 1; ip <= A.NPOINT; ++ip) {
        A.IPOINT = ip;
        CONSTS.IREADK = 0;
        int iterations = 1;
        if (CURCAS.IANOPT >= 11) {
            target_point(d, p, iterations, status);
        } else if (!plain_point(d, iterations, status)) {
            continue;
        }
        if (status != 0) return;
        after_point(d, p, iterations, stiffness, status);
        if (status != 0) return;
    }
}

} // namespace pc
