// The equilibrium of the rigid cap in the plane model: three degrees of freedom at the origin
// (UX vertical, positive downward; UY horizontal; RZ the rotation in the plane), loads FX, FY, MZ.
// The load fraction is stepped up to 1 with halving of a failed step, each step is iterated by
// Newton's method on the force sum of the piles (FVEC2D, the force on the piles, so that
// equilibrium is PCUR = FCAP), and the tangent is formed by central differences of that sum.
// Then the end of the solution: the pile warnings of the last evaluation, one status line, the
// cap's tables, its envelope and the output pass in which every pile stores its results.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/log_texts.hpp"
#include "common/protocol.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "common/units.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "soil/soil.hpp"
#include "solve/scratch_files.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

namespace lt = log_text;
namespace st = status_text;

using Vec3 = FArray1<double, 3>;
using Vec6 = FArray1<double, 6>;
using Mat3 = FArray2<double, 3, 3>;
using Mat6 = FArray2<double, 6, 6>;

// Single-precision constants of the solution, widened as the comparisons use them.
const double kSingularDet = static_cast<double>(1e-14f); // |det| at or below: singular tangent
const double kNegligible = static_cast<double>(1e-10f);  // increment or step total: converged
const double kGivenUp = static_cast<double>(1.1f);       // TCUR past the last step
const double kStepSI = static_cast<double>(2.54e-7f);    // translation step, m
const double kStepInch = static_cast<double>(1.0e-5f);   // translation step, in
const double kStepRot = static_cast<double>(1.0e-8f);    // rotation step, rad

// ---- Layouts of the iterations
const Format kGlobalIterations(layout_of("(/,5X,", quoted(lt::kGlobalIterations), ")"));
const Format kStepLog(layout_of(
    "(5X,", quoted(lt::kStep), ",I5,", quoted(lt::kStepFraction), ",F10.4,', DTCUR ',F10.4)"));
const Format kIterationLog(layout_of("(5X,", quoted(lt::kIteration), ",I4)"));
const Format kDspLog("(19X,'- ErrDsp ',E13.5,', IncDsp ',E13.5,', TotDsp ',E13.5)");
const Format kRotLog("(19X,'- ErrRot ',E13.5,', IncRot ',E13.5,', TotRot ',E13.5)");
const Format kMaxLog("(19X,'- MaxDsp ',E13.5,', MaxRot ',E13.5)");
const Format kTrace3("(A,3E18.10)");
const Format kTrace6("(A,6E18.10)");
const Format kBorderedRow("(A,I1,6E18.10)");
const Format kSingularReport(layout_of("(5X,",
                                       quoted(lt::kLineMark),
                                       ",2X,'DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)"));
const Format kSingularLog(layout_of("(/,/,5X,",
                                    quoted(lt::kLineMark),
                                    ",2X,'DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)"));
const Format kGiveUpText(layout_of("(/,/,5X,", quoted(lt::kLineMark), ",2X,A)"));
const Format kGiveUpIterations(layout_of("(/,/,5X,",
                                         quoted(lt::kLineMark),
                                         ",2X,'PILE CAP DISPL DOES NOT CONVERGE AFTER,',"
                                         "I5,2X,'ITERATIONS')"));

// ---- Layouts of the end of the solution
const Format
    kBearingReport(layout_of("(/,5X,",
                             quoted(lt::kLineMark),
                             ",2X,'SOME PILES, MAY FAIL IN BEARING!',/,20X,"
                             "'AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN',/,20X,"
                             "'MAXIMUM DISPLACEMENT DEFINED',' IN LOAD-SETTLEMENT CURVE')"));
const Format kBearingLog(layout_of("(/,5X,",
                                   quoted(lt::kLineMark),
                                   ",2X,'SOME PILES, MAY FAIL IN BEARING!')"));
const Format kPullReport(layout_of("(/,5X,",
                                   quoted(lt::kLineMark),
                                   ",2X,'SOME PILES, MAY FAIL IN PULL OUT!',/,20X,"
                                   "'AXIAL DISPLACEMENT ESTIMATED IS SMALLER THAN',/,20X,"
                                   "'MINIMUM DISPLACEMENT DEFINED',' IN LOAD-SETTLEMENT CURVE')"));
const Format kPullLog(layout_of("(/,5X,",
                                quoted(lt::kLineMark),
                                ",2X,'SOME PILES, MAY FAIL IN PULL OUT!')"));
const Format kPointNotAchieved("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
const Format
    kNotAchieved("('    ** SOLUTION NOT ACHIEVED ',/,'    ** NO CONVERGENCE ON PILE CAP')");
const Format kFactorTitle("(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'VARNOS')");
const Format kFactorPredefined("(7X,'USING A PREDEFINED MOVEMENT',7X,33X)");
const Format kFactorMovement("(7X,'ESTIMATED USING MOVEMENT IN',1X,"
                             "'THE DIRECTION OF PILE CAP DISPLACEMENTS',/,7X,33X)");
const Format kFactorColumns("(7X,'     VARNO NO     P-FACTOR     Y-FACTOR        ',/)");
const Format kFactorCompact("(7X,'*REDUCTION FACTORS FOR CLOSELY-SPACED PILE*')");
const Format kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
const Format kPointTitle("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
const Format kPointCoords("(/,/,10X,'  COORD. X ,',A2,6X,'   COORD. Y ,',A2)");
const Format kPointLoadTitle("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
const Format kPointLoadHead("(/,13X,'VERT. LOAD,',A4,A1,3X,'HORI. LOAD,',A4,A1,3X,'MOMENT,',A3,A1,"
                            "A2,A1)");
const Format kPointDispTitle("(/,/,5X,'* DISPLACEMENT OF VARNOED PILE ',"
                             "'FOUNDATION AT SPECIFIED POINT *')");
const Format kPointDispHead("(/,16X,'VERTICAL,',A2,A1,5X,'HORIZONTAL,',A2,A1,4X,'ROTATION,',A3,"
                            "A1)");
const Format kLoadTitle("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kLoadHead("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)");
const Format kDispTitle("(/,/,5X,'* DISPLACEMENT OF VARNOED PILE ','FOUNDATION AT ORIGIN *')");
const Format kDispHead("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,5X,'ROTATION,',A3)");
const Format kIterationCount("(/,/,10X,'NUMBER OF ITERATIONS = ',I3)");
const Format kGlobalCount("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
const Format kCaseLoadTitle("(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kCaseLoadHead("(11X,'LOAD X,',A3,5X,'LOAD Y,',A3,3X,' MOM Z,',A3,A1,A2)");
const Format kCaseDispTitle("(/,5X,'* DISPLACEMENT OF VARNOED PILE ','FOUNDATION AT ORIGIN *')");
const Format kCaseDispHead("(12X,'DISP X,',A2,6X,'DISP Y,',A2,5X,' ROT Z,',A3)");
const Format kCompactTableL("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
const Format kCompactLoad("(5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kCompactDisp("(5X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
const Format
    kPartialLoad(layout_of("(/,5X,",
                           quoted(lt::kLineMark),
                           ",2X,'  VARNO COULD NOT GET SOLUTION FOR 100% OF THE "
                           "LOAD',/,5X,15X,'  RESULTS ARE FOR ',F8.2,'% OF THE TOTAL LOAD',/)"));
const Format kPassiveTitle("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
const Format kPassiveHead("(/,14X,'HORI. LOAD,',A3,6X,'POSITION,',A3,6X,'EQ. DIAM,',A3)");
const Format kPassiveCompact("(5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
const Format kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");

// What the solution keeps from its entry to its end, at the origin.
struct PlaneSolution {
    int kind = 0;      // 0 a load case, 1 a load combination
    bool spec = false; // a load case with a specified point
    Vec3 PTOT{};       // the total load
    Vec3 PCUR{};       // the load of the current fraction
    Vec3 UCAP{};       // trial total displacement
    Vec3 UCONV{};      // displacement of the last accepted step
    Vec3 USTEP{};      // displacement gained in the current step
    Vec3 DUINC{};      // the last Newton increment
    Vec3 FCAP{};       // force on the piles, net of the cap's passive resistance
    Vec3 RCAP{};       // out-of-balance force PCUR - FCAP
    Mat3 SCAP{};       // tangent of FCAP, by columns
    Mat3 SKTRC{};      // the tangent as formed, before symmetrising
    int NSTEP = 0;
    int ITCAP = 0;
    int ICONVG = 0;      // 1 last step accepted, -1 last step failed, 0 no step run
    bool turned = false; // the step converged beyond the small rotations
    double TCUR = 0.0;
    double DTCUR = 0.0;
    double TCONV = 0.0;
    double HTRAN = 0.0; // translation step of the central differences
    double HROT = 0.0;  // rotation step
    // A specified-point case's centre of its tangent's rotation step and clip: the centroid of
    // the pile heads (X, Y); the origin for any other case.
    Vec3 centre{};
    // The cap's passive resistance at the cap displacement, for its table.
    double cap_force = 0.0;
    double cap_position = 0.0;
    // The specified point: the case's values (3 places), the point loads of the fraction, the
    // bordered system, its right-hand side, second vector and solution, and the sums of the
    // solution over the step and over the whole solution (the trace's).
    Vec3 SPLOAD{}, SPDISP{}, SPCOOR{}, PPT{};
    FArray1<int, 3> KSPEC{};
    Mat6 SSPEC{};
    Vec6 RSPEC{}, BSPEC{}, DSPEC{}, spec_step{}, spec_total{};
};

// The force on the piles at the cap displacement U (FVEC2D through the table of the solution).
void force_sum(Vec3& F, const Vec3& U, int& ISTAT) { solver_hooks().fvec2d(F, U, ISTAT); }

// A condition that fails the current step at once: 1 a lateral pile analysis did not close, 5
// p-y curves short of the tip (the bit of weight 4 cleared).
bool failing_condition() { return (SOLFLG.ICOND.load() & ~4) == 1; }

// The progress file: the case or combination, the threads, and where the solution stands.
void progress(const PlaneSolution& s) {
    const auto& A = ANLPTS;
    const auto& T = THREAD;
    const bool comb = s.kind == 1;
    const std::string first =
        std::string(comb ? "- ANALYSIS FOR LOAD COMB " : "- ANALYSIS FOR LOAD CASE ") +
        fmt_i(CURCAS.ICUR, 3) + "/" + fmt_i(comb ? LCOMBS.NLCOMB : LCASES.NLCASE, 3) + " (" +
        fmt_i(T.NTHRCAS, 2) + "/" + fmt_i(T.NTHRMAX, 2) + " proc.)";
    std::string second;
    if (A.NPOINT == 1 || A.IPOINT == A.NPOINT) {
        second = " STEP:" + fmt_i(s.NSTEP, 5) + " TCUR:" + fmt_f(s.TCUR, 10, 4).text;
    } else if (TGTSRC.KESTIM == 1) {
        second = " POINT:" + fmt_i(A.IPOINT, 3) + "/" + fmt_i(A.ITERC, 3) +
                 " STEP:" + fmt_i(s.NSTEP, 5) + " TCUR:" + fmt_f(s.TCUR, 9, 3).text;
    } else {
        second = " DOF:" + fmt_i(A.IPOINT, 3) + "/" + fmt_i(A.ITERC, 3) +
                 " STEP:" + fmt_i(s.NSTEP, 5) + " TCUR:" + fmt_f(s.TCUR, 10, 4).text;
    }
    second += " ITERATION:" + fmt_i(s.ITCAP, 5);
    write_progress({first, second, ""});
}

// The cap's passive resistance by the load model (ICAPSP 0) at the cap displacement U: the
// resultant CAPF (vertical, horizontal, moment at the origin) of the soil pressure against the
// cap's face, averaged over the piles from their last evaluation (XGRND, PCAP), against the
// horizontal movement U(2); force and position are what the passive table reports. The
// trapezoid runs over the embedded height H from pt at its top to PCAVG at X = 0; its moment is
// taken about the head depth of the last pile. A cap that does not move sideways (|UY| at or
// below 1e-14, as in the space model's load model) pushes no soil and has no passive force: a
// force of full size at UY = 0 would leave a cap that only settles without any equilibrium.
void cap_load_model_2d(const Vec3& U, Vec3& CAPF, double& force, double& position, int& /*ISTAT*/) {
    constexpr double kGroundAbove = static_cast<double>(-1e-6f);
    constexpr double kNoMove = static_cast<double>(1e-14f);
    const int n = PILES.NPILE;
    const double xr = PILES.PTOPX(std::max(n, 1));
    CAPF.fill(0.0);
    force = 0.0;
    position = xr;
    if (n < 1) return;
    double XGAVG = 0.0, PCAVG = 0.0;
    for (int p = 1; p <= n; ++p) {
        XGAVG += PYPILE.XGRND(p);
        PCAVG += PYPILE.PCAP(p);
    }
    XGAVG /= n;
    PCAVG /= n;
    if (!cap_load_model() || XGAVG >= kGroundAbove || std::fabs(U(2)) <= kNoMove) return;
    const double D = std::fabs(XGAVG), T = CAPDAT.CAPTHK;
    const double H = D <= T ? D : T;
    const double pt = D <= T ? 0.0 : (D - T) * PCAVG / D;
    const double Fh = (PCAVG + pt) * 0.5 * H;
    const double M = ((0.5 * H - xr) * pt + (PCAVG - pt) * 0.5 * (H / 3.0 - xr)) * H;
    const double s = U(2) >= 0.0 ? 1.0 : -1.0;
    CAPF(2) = -s * Fh;
    CAPF(3) = s * M;
    force = s * Fh;
    if (std::fabs(Fh) > 0.0)
        position = xr - ((pt * H + (PCAVG - pt) * H / 3.0) * 0.5 * H) / std::fabs(Fh);
}

// The cap's passive load at U by the cap model of the run (the load model after the piles'
// evaluation at U, or the spring model), and what the passive table reports.
void cap_load(const Vec3& U, Vec3& load, double& force, double& position, int& ISTAT) {
    if (CAPDAT.ICAPSP == 0) {
        cap_load_model_2d(U, load, force, position, ISTAT);
        return;
    }
    Vec3 u = U;
    CAPSPR2D(load, u, ISTAT);
    force = std::fabs(load(2));
    position = std::fabs(load(2)) > 0.0 ? load(3) / load(2) : PILES.PCORX(std::max(PILES.NPILE, 1));
}

bool cap_modelled() { return CONTRL.ICAPOP > 0 && (CAPDAT.ICAPSP == 0 || CAPDAT.ICAPSP == 1); }

// The displacement U with component j moved by sign x h; the rotation (j 3) about the centre c:
// the origin's UX, UY move too, by sign x h (c_Y, -c_X).
Vec3 perturbed(const Vec3& U, int j, double h, double sign, const Vec3& c) {
    Vec3 v = U;
    v(j) = sign > 0.0 ? U(j) + h : U(j) - h;
    if (j == 3 && (c(1) != 0.0 || c(2) != 0.0)) {
        v(1) += sign * h * c(2);
        v(2) -= sign * h * c(1);
    }
    return v;
}

// The tangent SCAP of the force net of the cap's resistance, by central differences at UCAP:
// the piles' force sum (and, with the cap's passive resistance, the cap's load, from separate
// evaluations of the piles) at UCAP - h e1, - h e2, - h e3, + h e1, + h e2, + h e3. Every
// evaluation runs with KWARN 0: it writes and counts no warnings. The rotation step turns the
// cap about the solution's centre (the origin, but the pile heads' centroid in a specified-point
// case): where the piles' curves bend sharply, as from rest, a difference over a step is not the
// derivative, and a turn about the origin moved the heads by other amounts for every origin of
// the same deck. The column of that step is brought back to a rotation about the origin: RZ's
// column plus c_X x UY's less c_Y x UX's.
void tangent(PlaneSolution& s, int& ISTAT) {
    const double h[3] = {s.HTRAN, s.HTRAN, s.HROT};
    Mat3 KC;
    KC.fill(0.0);
    Vec3 G;
    if (cap_modelled()) {
        Vec3 minus[3], plus[3];
        double force = 0.0, position = 0.0;
        for (const double sign : {-1.0, 1.0}) {
            for (int j = 1; j <= 3; ++j) {
                const Vec3 u = perturbed(s.UCAP, j, h[j - 1], sign, s.centre);
                force_sum(G, u, ISTAT);
                if (ISTAT != 0) return;
                cap_load(u, sign > 0.0 ? plus[j - 1] : minus[j - 1], force, position, ISTAT);
                if (ISTAT != 0) return;
            }
        }
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i)
                KC(i, j) = (plus[j - 1](i) - minus[j - 1](i)) * 0.5 / h[j - 1];
    }
    Vec3 minus[3], plus[3];
    for (const double sign : {-1.0, 1.0}) {
        for (int j = 1; j <= 3; ++j) {
            force_sum(sign > 0.0 ? plus[j - 1] : minus[j - 1],
                      perturbed(s.UCAP, j, h[j - 1], sign, s.centre), ISTAT);
            if (ISTAT != 0) return;
        }
    }
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            s.SCAP(i, j) = ((plus[j - 1](i) - minus[j - 1](i)) * 0.5) / h[j - 1] - KC(i, j);
    if (s.centre(1) != 0.0 || s.centre(2) != 0.0)
        for (int i = 1; i <= 3; ++i)
            s.SCAP(i, 3) += s.centre(1) * s.SCAP(i, 2) - s.centre(2) * s.SCAP(i, 1);
}

// The inverse of the 3 x 3 S in place by cofactors (the determinant expanded along the first
// column); false, S unchanged, when |det| <= 1e-14.
bool invert_by_cofactors(Mat3& S) {
    Mat3 C; // cofactors
    C(1, 1) = S(2, 2) * S(3, 3) - S(2, 3) * S(3, 2);
    C(2, 1) = -(S(1, 2) * S(3, 3) - S(1, 3) * S(3, 2));
    C(3, 1) = S(1, 2) * S(2, 3) - S(1, 3) * S(2, 2);
    C(1, 2) = -(S(2, 1) * S(3, 3) - S(2, 3) * S(3, 1));
    C(2, 2) = S(1, 1) * S(3, 3) - S(1, 3) * S(3, 1);
    C(3, 2) = -(S(1, 1) * S(3, 2) - S(1, 2) * S(3, 1));
    C(1, 3) = S(2, 1) * S(3, 2) - S(2, 2) * S(3, 1);
    C(2, 3) = -(S(1, 1) * S(2, 3) - S(1, 3) * S(2, 1));
    C(3, 3) = S(1, 1) * S(2, 2) - S(1, 2) * S(2, 1);
    const double det = S(1, 1) * C(1, 1) + S(2, 1) * C(2, 1) + S(3, 1) * C(3, 1);
    if (std::fabs(det) <= kSingularDet) return false;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            S(i, j) = C(j, i) / det;
    return true;
}

void singular_warning() {
    write_fmt(kChResults, kSingularReport, {});
    write_fmt(kChLog, kSingularLog, {});
    flush_channel(kChLog);
    SOLFLG.ICOND = 2;
}

// The Newton increment DUINC from the tangent and the out-of-balance force; false when the
// system is singular (warned, ICOND 2).
bool solve_increment(PlaneSolution& s) {
    if (s.spec) {
        // ---- Specified point: the bordered system of order 6.
        if (s.ITCAP == 1) clip_point_tangent_2d(s.SCAP, s.centre);
        SPECSYS2D(s.SSPEC, s.SCAP, s.KSPEC, s.SPCOOR);
        for (int i = 1; i <= 6; ++i)
            write_fmt(kChIter, kBorderedRow,
                      {"SE  ", i, s.SSPEC(i, 1), s.SSPEC(i, 2), s.SSPEC(i, 3), s.SSPEC(i, 4),
                       s.SSPEC(i, 5), s.SSPEC(i, 6)});
        int singular = 0;
        MATINV(s.SSPEC.data(), 6, 6, singular);
        if (singular != 0) {
            singular_warning();
            return false;
        }
        SPECVEC2D(s.RSPEC, s.BSPEC, s.RCAP, s.FCAP, s.SPDISP, s.UCAP, s.SPCOOR, s.KSPEC);
        TRANS6(s.DSPEC.data(), s.SSPEC.data(), s.RSPEC.data(), 1);
        for (int i = 1; i <= 3; ++i)
            s.DUINC(i) = s.DSPEC(i);
        return true;
    }
    Mat3 inverse = s.SCAP;
    if (!invert_by_cofactors(inverse)) {
        singular_warning();
        return false;
    }
    TRANS3(s.DUINC.data(), inverse.data(), s.RCAP.data(), 1);
    return true;
}

void trace_vectors(const PlaneSolution& s) {
    if (s.spec) {
        Vec6 ffuv;
        for (int i = 1; i <= 6; ++i)
            ffuv(i) = s.RSPEC(i) + s.BSPEC(i);
        const std::pair<const char*, const Vec6*> rows[] = {
            {"DDUV ", &s.DSPEC},      {"DFUV ", &s.RSPEC}, {"UDUV ", &s.spec_step},
            {"DUV  ", &s.spec_total}, {"FFUV ", &ffuv},    {"RUV  ", &s.BSPEC}};
        for (const auto& [tag, v] : rows)
            write_fmt(kChIter, kTrace6,
                      {tag, (*v)(1), (*v)(2), (*v)(3), (*v)(4), (*v)(5), (*v)(6)});
        return;
    }
    const std::pair<const char*, const Vec3*> rows[] = {{"DDV  ", &s.DUINC}, {"DFV  ", &s.RCAP},
                                                        {"UDV  ", &s.USTEP}, {"DV   ", &s.UCAP},
                                                        {"FV   ", &s.PCUR},  {"RV   ", &s.FCAP}};
    for (const auto& [tag, v] : rows)
        write_fmt(kChIter, kTrace3, {tag, (*v)(1), (*v)(2), (*v)(3)});
}

// The norms of the iteration, its log lines, and whether the step has converged.
bool converged(const PlaneSolution& s) {
    double DINC = 0.0, RINC = 0.0, DTOT = 0.0, RTOT = 0.0, DMAXA = 0.0, RMAXA = 0.0;
    VNORM3(s.DUINC.data(), DINC, RINC);
    VNORM3(s.USTEP.data(), DTOT, RTOT);
    MAXABS3(s.DUINC.data(), DMAXA, RMAXA);
    const double DERR = DTOT == 0.0 ? DINC : DINC / DTOT;
    const double RERR = RTOT == 0.0 ? RINC : RINC / RTOT;
    write_fmt(kChLog, kIterationLog, {s.ITCAP});
    write_fmt(kChLog, kDspLog, {DERR, DINC, DTOT});
    write_fmt(kChLog, kRotLog, {RERR, RINC, RTOT});
    const auto& k = CURCAS;
    if (k.KALTTOL == 1) write_fmt(kChLog, kMaxLog, {DMAXA, RMAXA});
    flush_channel(kChLog);
    if (s.ITCAP == 1) return false; // the first iteration of a step is never accepted
    // A comparison with a NaN is false: not converged.
    const bool translations = DERR <= k.TOLCAP || DINC <= kNegligible || DTOT <= kNegligible ||
                              (k.KALTTOL == 1 && DMAXA <= k.TOLDSP);
    const bool rotation = RERR <= k.TOLCAP || RINC <= kNegligible || RTOT <= kNegligible ||
                          (k.KALTTOL == 1 && RMAXA <= k.TOLROT);
    return translations && rotation;
}

enum class Iteration { Next, Accepted, Failed, Ended };

// One Newton iteration of the current step. Ended: the status word is set (or a stop).
Iteration iterate(PlaneSolution& s, int& ISTAT) {
    auto& F = SOLFLG;
    s.ITCAP += 1;
    s.turned = false;
    F.ICOND = 0;
    F.NWBEAR = 0;
    F.NWPULL = 0;
    progress(s);
    if (const int interrupted = run_interrupted(); interrupted != 0) {
        ISTAT = interrupted;
        return Iteration::Ended;
    }

    // The force on the piles at UCAP, with the soil movement of this fraction; the warnings of
    // this evaluation alone stay on the warnings scratch.
    if (!open_warnings_scratch(ISTAT)) return Iteration::Ended;
    F.KWARN = 1;
    scale_soil_movement(s.TCUR);
    force_sum(s.FCAP, s.UCAP, ISTAT);
    close_channel(kChWarn);
    F.KWARN = 0;
    if (ISTAT != 0) return Iteration::Ended;
    if (failing_condition()) return Iteration::Failed;

    for (int i = 1; i <= 3; ++i)
        s.PCUR(i) = s.TCUR * s.PTOT(i);
    if (s.spec)
        for (int i = 1; i <= 3; ++i)
            s.PPT(i) = s.TCUR * s.SPLOAD(i);

    // The cap's passive resistance at UCAP, then the tangent of the net force.
    s.SCAP.fill(0.0);
    if (cap_modelled()) {
        if (CAPDAT.ICAPSP == 0) F.UCAPHOR = std::fabs(s.UCAP(2));
        Vec3 load;
        cap_load(s.UCAP, load, s.cap_force, s.cap_position, ISTAT);
        if (ISTAT != 0) return Iteration::Ended;
        for (int i = 1; i <= 3; ++i)
            s.FCAP(i) -= load(i);
    }
    tangent(s, ISTAT);
    if (ISTAT != 0) return Iteration::Ended;
    if (failing_condition()) return Iteration::Failed;

    for (int i = 1; i <= 3; ++i)
        s.RCAP(i) = s.PCUR(i) - s.FCAP(i);
    if (!finite_cap_system(s.kind, s.NSTEP, s.ITCAP, values_of(s.RCAP), values_of(s.SCAP), ISTAT))
        return Iteration::Ended;
    write_list(kChIter, {});
    write_list(kChIter, {s.ITCAP});
    s.SKTRC = s.SCAP;
    if (s.ITCAP == 1) {
        for (int i = 1; i <= 3; ++i)
            for (int j = i + 1; j <= 3; ++j)
                s.SCAP(i, j) = s.SCAP(j, i) = (s.SCAP(i, j) + s.SCAP(j, i)) / 2.0;
    }
    if (!solve_increment(s)) return Iteration::Failed;
    if (!usable_increment(s.spec ? values_of(s.DSPEC) : values_of(s.DUINC), values_of(s.UCAP),
                          values_of(s.USTEP))) {
        singular_warning();
        return Iteration::Failed;
    }

    for (int i = 1; i <= 3; ++i) {
        s.UCAP(i) += s.DUINC(i);
        s.USTEP(i) += s.DUINC(i);
    }
    if (s.spec) {
        for (int i = 1; i <= 6; ++i) {
            s.spec_step(i) += s.DSPEC(i);
            s.spec_total(i) += s.DSPEC(i);
        }
    }
    trace_vectors(s);
    if (converged(s)) {
        if (within_small_rotations(s.kind, s.NSTEP, s.TCUR, {s.UCAP.data() + 2, std::size_t{1}}))
            return Iteration::Accepted;
        s.turned = true;
        return Iteration::Failed;
    }
    return s.ITCAP <= CURCAS.MAXITF ? Iteration::Next : Iteration::Failed;
}

// A failed step: halved and retried from the accepted state, or given up below DTFACMIN with
// the message of the condition that failed it.
void failed_step(PlaneSolution& s) {
    // A step that failed before its iteration count ran out counts as run out.
    if (s.ITCAP <= CURCAS.MAXITF) s.ITCAP = CURCAS.MAXITF + 1;
    LoadFraction f{s.TCUR, s.DTCUR, s.TCONV, false};
    next_load_fraction(f, false, CURCAS.DTFACMIN, CONSTS.EPS14);
    s.DTCUR = f.DTCUR;
    s.UCAP = s.UCONV;
    s.ICONVG = -1;
    if (f.given_up) {
        const int icond = SOLFLG.ICOND;
        const bool report = CURCAS.IANOPT <= 0 && ANLPTS.IPUSH <= 0;
        if (icond != 2) {
            for (const int u : {kChLog, kChResults}) {
                if (u == kChResults && !report) continue;
                if (icond == 1) {
                    write_fmt(u, kGiveUpText, {"NO CLOSURE ON LATERAL PILE ANALYSIS    "});
                } else if (icond == 5) {
                    write_fmt(u, kGiveUpText, {"P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)"});
                } else if (s.turned) {
                    write_fmt(u, kGiveUpText, {kTurnedText});
                } else {
                    write_fmt(u, kGiveUpIterations, {CURCAS.MAXITF});
                }
            }
        }
        bool cap_loaded = false;
        for (int i = 1; i <= 3; ++i)
            cap_loaded = cap_loaded || s.PTOT(i) != 0.0 ||
                         (s.spec && (s.SPLOAD(i) != 0.0 || s.SPDISP(i) != 0.0));
        note_soil_movement_stop(report, cap_loaded);
        flush_channel(kChLog);
        s.TCUR = kGivenUp;
        return;
    }
    s.TCUR = f.TCUR;
    s.NSTEP -= 1;
}

void accepted_step(PlaneSolution& s) {
    for (int i = 1; i <= 3; ++i)
        s.UCONV(i) += s.USTEP(i);
    s.UCAP = s.UCONV;
    LoadFraction f{s.TCUR, s.DTCUR, s.TCONV, false};
    next_load_fraction(f, true, CURCAS.DTFACMIN, CONSTS.EPS14);
    s.TCONV = f.TCONV;
    s.TCUR = f.TCUR;
    s.ICONVG = 1;
}

// ---- The end of the solution

// Bearing and pull-out warnings of the last evaluation: their blocks and the pile lines of the
// warnings scratch; ICOND 3.
void pile_warnings() {
    auto& F = SOLFLG;
    const int nbear = F.NWBEAR.load();
    const int npull = F.NWPULL.load();
    if (nbear > 0) {
        write_fmt(kChResults, kBearingReport, {});
        write_fmt(kChLog, kBearingLog, {});
        F.ICOND = 3;
    }
    if (npull > 0) {
        write_fmt(kChResults, kPullReport, {});
        write_fmt(kChLog, kPullLog, {});
        F.ICOND = 3;
    }
    if (F.ICOND.load() != 3) return;
    copy_warnings(std::max(nbear, 0) + std::max(npull, 0), true);
    if (TGTSRC.KESTIM == 1) TGTSRC.KTGST = -1;
}

void reduction_factor_table() {
    const auto& R = PYMULT;
    for (const int u : {kChResults, kChSummary}) {
        write_fmt(u, kFactorTitle, {});
        if (CONTRL.PYMODE == 3 || CONTRL.PYMODE == 4) {
            write_fmt(u, kFactorPredefined, {});
        } else {
            write_fmt(u, kFactorMovement, {});
        }
        write_fmt(u, kFactorColumns, {});
    }
    write_fmt(kChCompact, kFactorCompact, {});
    for (int p = 1; p <= PILES.NPILE; ++p) {
        for (const int u : {kChResults, kChSummary}) {
            WRBLNK(u, 12);
            WRINT(u, 5, p);
            WRBLNK(u, 5);
            WRREAL(u, 12, 4, R.PMULT(p));
            WRBLNK(u, 1);
            WRREAL(u, 12, 4, R.YMULT(p));
            WREOL(u);
        }
        WRINT(kChCompact, 10, p);
        WRBLNK(kChCompact, 4);
        WRREAL(kChCompact, 18, 8, R.PMULT(p));
        WRBLNK(kChCompact, 4);
        WRREAL(kChCompact, 18, 8, R.YMULT(p));
        WREOL(kChCompact);
    }
}

// A row: b blanks, then each value in width w with d decimals.
void value_row(int u, int b, int w, int d, double v1, double v2, double v3) {
    WRBLNK(u, b);
    WRREAL(u, w, d, v1);
    WRREAL(u, w, d, v2);
    WRREAL(u, w, d, v3);
    WREOL(u);
}

// The point tables of a specified point away from the origin, on channel u.
void point_tables(int u,
                  const PlaneSolution& s,
                  const Vec3& USPT,
                  const Vec3& PSPT,
                  const FArray1<FString<1>, 3>& MLOAD,
                  const FArray1<FString<1>, 3>& MDISP) {
    const auto& L = ULABEL;
    write_fmt(u, kPointTitle, {});
    write_fmt(u, kPointCoords, {L.UDEP2, L.UDEP2});
    WRBLNK(u, 5);
    WRREAL(u, 19, 5, TOFT(s.SPCOOR(1)));
    WRREAL(u, 19, 5, TOFT(s.SPCOOR(2)));
    WREOL(u);
    write_fmt(u, kPointLoadTitle, {});
    write_fmt(u, kPointLoadHead,
              {L.UFRP4, MLOAD(1), L.UFRP4, MLOAD(2), L.UFRP3, L.CDASH, L.ULEN2, MLOAD(3)});
    value_row(u, 10, 18, 5, TOKIP(PSPT(1)), TOKIP(PSPT(2)), TOKIP(PSPT(3)));
    write_fmt(u, kPointDispTitle, {});
    write_fmt(u, kPointDispHead, {L.ULEN2, MDISP(1), L.ULEN2, MDISP(2), L.URAD, MDISP(3)});
    value_row(u, 10, 18, 5, USPT(1), USPT(2), USPT(3));
}

// The cap's load and displacement at the origin on the results or the summary report.
void origin_tables(int u, const PlaneSolution& s) {
    const auto& L = ULABEL;
    write_fmt(u, kLoadTitle, {});
    write_fmt(u, kLoadHead, {L.UFRP4, L.UFRP4, L.UFRP3, L.CDASH, L.ULEN2});
    value_row(u, 10, 18, 5, TOKIP(s.PCUR(1)), TOKIP(s.PCUR(2)), TOKIP(s.PCUR(3)));
    write_fmt(u, kDispTitle, {});
    write_fmt(u, kDispHead, {L.ULEN2, L.ULEN2, L.URAD});
    value_row(u, 10, 18, 5, s.UCAP(1), s.UCAP(2), s.UCAP(3));
}

void compact_row(const Vec3& v) {
    for (int i = 1; i <= 3; ++i) {
        WRREAL(kChCompact, 18, 8, v(i));
        WRBLNK(kChCompact, 5);
    }
    WREOL(kChCompact);
}

void passive_table(const PlaneSolution& s) {
    if (!(CONTRL.ICAPOP > 0 && CAPDAT.ICAPSP <= 1)) return;
    if (CURCAS.IPRINT >= 0) {
        const auto& L = ULABEL;
        for (const int u : {kChResults, kChSummary}) {
            write_fmt(u, kPassiveTitle, {});
            write_fmt(u, kPassiveHead, {L.UFRP3, L.UDEP3, L.UDEP2});
            value_row(u, 10, 18, 5, TOKIP(s.cap_force), TOFT(s.cap_position), TOFT(CAPDAT.CAPWID));
        }
    }
    write_fmt(kChCompact, kPassiveCompact, {});
    WRREAL(kChCompact, 18, 8, s.cap_force);
    WRBLNK(kChCompact, 5);
    WRREAL(kChCompact, 18, 8, s.cap_position);
    WREOL(kChCompact);
}

// The force on the piles net of the cap's passive resistance at the accepted state of a
// specified-point case, into the force part of the last right-hand side (BSPEC 1-3), of which
// the load at the origin is made: after a step that failed, the last evaluation belongs to a
// trial state of that step. One more evaluation at UCAP (the soil movement already at the
// accepted fraction), KFLAG 0 and no warnings counted; the conditions of the solution are kept.
void accepted_force_2d(PlaneSolution& s, int& ISTAT) {
    const int icond = SOLFLG.ICOND;
    Vec3 F;
    force_sum(F, s.UCAP, ISTAT);
    if (ISTAT == 0 && cap_modelled()) {
        Vec3 load;
        double force = 0.0, position = 0.0;
        cap_load(s.UCAP, load, force, position, ISTAT);
        for (int i = 1; i <= 3; ++i)
            F(i) -= load(i);
    }
    SOLFLG.ICOND = icond;
    for (int i = 1; i <= 3; ++i)
        s.BSPEC(i) = F(i);
}

// The ordinary results of a case or combination: the reduction factors, TABLE L on the reports,
// the envelope, the load reached, the passive resistance and the output pass with the report of
// the case.
void ordinary_end(PlaneSolution& s, int& ISTAT) {
    if (CONTRL.PYMODE > 0) reduction_factor_table();
    for (int i = 1; i <= 3; ++i)
        s.PCUR(i) = s.TCONV * s.PTOT(i);
    if (s.spec)
        for (int i = 1; i <= 3; ++i)
            s.PPT(i) = s.TCONV * s.SPLOAD(i);
    write_fmt(kChResults, kTableL, {});

    if (s.spec) {
        // ---- Specified point: the equivalent load is the force the piles carry.
        if (s.ICONVG != 1) accepted_force_2d(s, ISTAT);
        if (ISTAT != 0) return;
        for (int i = 1; i <= 3; ++i)
            s.PCUR(i) = s.BSPEC(i);
        Vec3 USPT, PSPT;
        int IAWAY = 0;
        SPECPT2D(s.UCAP, s.PCUR, s.SPCOOR, USPT, PSPT, s.PPT, s.KSPEC, IAWAY);
        FArray1<FString<1>, 3> MLOAD, MDISP;
        SPECMARK2D(s.KSPEC, MLOAD, MDISP);
        if (IAWAY > 0)
            for (const int u : {kChResults, kChSummary})
                point_tables(u, s, USPT, PSPT, MLOAD, MDISP);
    }

    origin_tables(kChResults, s);
    write_fmt(kChResults, kIterationCount, {s.ITCAP});
    write_fmt(kChLog, kGlobalCount, {s.ITCAP});
    flush_channel(kChLog);

    const auto& L = ULABEL;
    write_fmt(kChCase, kCaseLoadTitle, {});
    write_fmt(kChCase, kCaseLoadHead, {L.UFRP3, L.UFRP3, L.UFRP3, L.CDASH, L.ULEN2});
    value_row(kChCase, 7, 15, 5, TOKIP(s.PCUR(1)), TOKIP(s.PCUR(2)), TOKIP(s.PCUR(3)));
    write_fmt(kChCase, kCaseDispTitle, {});
    write_fmt(kChCase, kCaseDispHead, {L.ULEN2, L.ULEN2, L.URAD});
    value_row(kChCase, 7, 15, 5, s.UCAP(1), s.UCAP(2), s.UCAP(3));

    const int idof = TGTSRC.IDOFTG;
    if (idof >= 1 && idof <= 3) TGTSRC.CMPDSP = s.UCAP(idof);

    write_fmt(kChSummary, kTableL, {});
    origin_tables(kChSummary, s);
    write_fmt(kChCompact, kCompactTableL, {});
    write_fmt(kChCompact, kCompactLoad, {});
    compact_row(s.PCUR);
    write_fmt(kChCompact, kCompactDisp, {});
    compact_row(s.UCAP);

    ENVCAP2D(s.PCUR, s.UCAP);

    if (s.TCONV - 1.0 < -CONSTS.EPS14) {
        const double percent = 100.0 * s.TCONV;
        write_fmt(kChResults, kPartialLoad, {percent});
        write_fmt(kChSummary, kPartialLoad, {percent});
        status_partial_line(percent);
    } else {
        write_record(kChStatus, st::kCompleted);
    }

    CONTRL.KFLAG = 1;
    passive_table(s);
    if (CURCAS.IPRINT > 0) {
        write_fmt(kChResults, kTableM, {});
        write_fmt(kChSummary, kTableM, {});
    }

    // The output pass: every pile stores its results at the accepted displacement; the
    // pile-top scratch is open for the report writers and receives nothing here.
    if (!open_output_pass_scratch(ISTAT)) return;
    Vec3 F;
    force_sum(F, s.UCAP, ISTAT);
    close_channel(kChPileTop);
    if (ISTAT != 0) return;

    SOLFLG.KPRINT = CURCAS.IPRINT;
    SOLFLG.KPRNODE = CURCAS.NPREVY;
    report_hooks().envewr2d(0, 0);
    if (ANLPTS.IPTMOD == 0) ENVFLG.IENVIN += 1;
}

void end_of_solution(PlaneSolution& s, Vec6& PFINAL, Vec6& UFINAL, int& ISTAT) {
    pile_warnings();

    // The load of the accepted state; a step given up or not run leaves the load of no
    // evaluation in PCUR, and every end below pairs this load with the accepted displacement.
    for (int i = 1; i <= 3; ++i)
        s.PCUR(i) = s.TCONV * s.PTOT(i);
    const bool none_accepted = s.NSTEP == 1 && s.ICONVG == -1;
    const auto& A = ANLPTS;
    const int icond = SOLFLG.ICOND;
    if (icond == 1 || icond == 2) {
        write_record(kChStatus, icond == 1 ? st::kNoPileConvergence : st::kSingular);
        // One record set per degree-of-freedom level, also after accepted steps, so that the
        // estimation reads every later level against its own records.
        if (A.IPTMOD == 2) dof_point_records_2d(!none_accepted, s.PCUR, s.UCAP, ISTAT);
        if (TGTSRC.KESTIM == 1) TGTSRC.KTGST = -1;
        return;
    }
    if (none_accepted) {
        if (A.IPTMOD == 2) dof_point_records_2d(false, s.PCUR, s.UCAP, ISTAT);
        write_record(kChStatus, st::kNoCapConvergence);
        if (A.IPUSH > 0) {
            const int ip = std::clamp(A.IPOINT, 1, kMaxPoints);
            write_fmt(kChSummary, kPointNotAchieved, {A.IPOINT, A.PTPUSH(ip)});
            write_fmt(kChSummary, kNotAchieved, {});
            write_fmt(kChResults, kNotAchieved, {});
        }
        if (TGTSRC.KESTIM == 1) TGTSRC.KTGST = -1;
        return;
    }
    // Every evaluation from here on (the point's accepted force, the target pass, the output
    // pass) is of the accepted state: the soil movement of its fraction, not of the last trial
    // step of a solution given up (the same bits when the full load was reached).
    scale_soil_movement(s.TCONV);
    if (A.IPTMOD == 2) {
        dof_point_records_2d(true, s.PCUR, s.UCAP, ISTAT);
        if (ISTAT == 0) point_status_line(s.TCONV);
        return;
    }
    if (A.IPUSH > 0) {
        if (s.spec) {
            if (s.ICONVG != 1) accepted_force_2d(s, ISTAT);
            if (ISTAT != 0) return;
            for (int i = 1; i <= 3; ++i)
                s.PCUR(i) = s.BSPEC(i);
        }
        incremental_point_2d(s.PCUR, s.UCAP, s.TCONV, PFINAL, UFINAL, ISTAT);
        return;
    }
    // A trial of the search toward a target that ended short of its load holds no displacement
    // of its factor: its point ends without its factor, as after a failed solution.
    if (TGTSRC.KESTIM == 1 && s.TCONV < 1.0 - CONSTS.EPS14) TGTSRC.KTGST = -1;
    if (TGTSRC.KESTIM == 1 && !target_point_2d(s.PCUR, s.UCAP, s.SKTRC, PFINAL, UFINAL, ISTAT))
        return;
    ordinary_end(s, ISTAT);
}

} // namespace

void ENVCAP2D(const FArray1<double, 3>& P, const FArray1<double, 3>& U) {
    auto& mn = ENVMIN.ENVCAPMN;
    auto& mx = ENVMAX.ENVCAPMX;
    if (ENVFLG.IENVIN == 1) {
        for (int i = 1; i <= 3; ++i) {
            mn(i) = mx(i) = P(i);
            mn(6 + i) = mx(6 + i) = U(i);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        UPDMIN(mn(i), P(i));
        UPDMAX(mx(i), P(i));
        UPDMIN(mn(6 + i), U(i));
        UPDMAX(mx(6 + i), U(i));
    }
}

void CAPSOLV2D(int& series,
               int& work,
               int& status,
               FArray1<double, 6>& pres,
               FArray1<double, 6>& ures,
               FArray1<double, 6>& load,
               FArray1<double, 6>& spload,
               FArray1<double, 6>& spdisp,
               FArray1<double, 3>& sploc,
               FArray1<int, 6>& spflag) {
    work = CONTRL.IPYPRT;
    auto& F = SOLFLG;
    F.NWBEAR = 0;
    F.NWPULL = 0;
    F.NWTORS = 0;
    F.KWARN = 0;
    F.KPYGEN = 0;
    // The conditions of an earlier solution do not describe this one, not even when no step runs.
    F.ICOND = 0;
    CONTRL.KFLAG = 0;
    TITLE.ENDWRD = "END ";

    PlaneSolution s;
    s.kind = series;
    s.spec = series == 0 && CURCAS.ICUR >= 1 && CURCAS.ICUR <= kMaxCases &&
             LCASES.LCKIND(CURCAS.ICUR) > 0;
    if (s.spec) s.centre = pile_head_centroid();
    for (int i = 1; i <= 3; ++i) {
        s.PTOT(i) = load(i);
        s.SPLOAD(i) = spload(i);
        s.SPDISP(i) = spdisp(i); // prescribed displacements at their full value at every fraction
        s.KSPEC(i) = spflag(i);
    }
    s.SPCOOR(1) = sploc(1);
    s.SPCOOR(2) = sploc(2);
    s.TCUR = s.DTCUR = CURCAS.DTFAC;
    if (!load_steps_usable(series, status)) return;

    write_fmt(kChLog, kGlobalIterations, {});
    flush_channel(kChLog);

    // No step runs when the first fraction exceeds the full load.
    if (CURCAS.DTFAC <= 1.0) {
        while (s.TCUR <= 1.0) {
            s.NSTEP += 1;
            write_fmt(kChLog, kStepLog, {s.NSTEP, s.TCUR, s.DTCUR});
            flush_channel(kChLog);
            s.USTEP.fill(0.0);
            s.DUINC.fill(0.0);
            s.spec_step.fill(0.0);
            s.ITCAP = 0;
            F.KPYGEN = 0;
            s.HTRAN = CONTRL.IUNITS == 2 ? kStepSI : kStepInch;
            s.HROT = kStepRot;
            Iteration it = Iteration::Next;
            while (it == Iteration::Next)
                it = iterate(s, status);
            if (it == Iteration::Ended) {
                F.KWARN = 0;
                CONTRL.KFLAG = 0;
                return;
            }
            if (it == Iteration::Accepted) {
                accepted_step(s);
            } else {
                failed_step(s);
            }
        }
    }

    end_of_solution(s, pres, ures, status);
    CONTRL.KFLAG = 0;
}

} // namespace pc
