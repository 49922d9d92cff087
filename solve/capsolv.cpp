// The equilibrium of the rigid cap in space: the load fraction is stepped up to the full load
// and each step is solved by Newton iterations on the six displacements of the cap at the
// origin. The force and the tangent of all piles come from the parallel sums over the piles; a
// step that does not converge is halved and retried from the last accepted state. The end of
// the solution (warnings, status lines, the output pass) is in capsolv_end.cpp.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/protocol.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "slab/slab.hpp"
#include "solve/capsolv_state.hpp"
#include "solve/scratch_files.hpp"
#include "solve/solve.hpp"

namespace pc {

namespace capsolv {
namespace {

namespace lt = log_text;

using Vec12 = FArray1<double, 12>;
using Mat12 = FArray2<double, 12, 12>;

const Format kStepLog(layout_of(
    "(5X,", quoted(lt::kStep), ",I5,", quoted(lt::kStepFraction), ",F10.4,', DTCUR ',F10.4)"));
const Format kIterLog(layout_of("(5X,", quoted(lt::kIteration), ",I4)"));
const Format kDspLog("(19X,'- ErrDsp ',E13.5,', IncDsp ',E13.5,', TotDsp ',E13.5)");
const Format kRotLog("(19X,'- ErrRot ',E13.5,', IncRot ',E13.5,', TotRot ',E13.5)");
const Format kMaxLog("(19X,'- MaxDsp ',E13.5,', MaxRot ',E13.5)");
const Format kTraceRow("('SS  ',I1,6E13.5)");
const Format kTraceRow12("('SE ',I2,12E13.5)");
const Format kTraceVec("(A5,6E13.5)");
const Format kTraceVec12("(A5,12E13.5)");
const Format kWarnResults(layout_of("(5X,", quoted(lt::kLineMark), ",2X,A)"));
const Format kWarnLog(layout_of("(/,/,5X,", quoted(lt::kLineMark), ",2X,A)"));
const Format kGiveUp(layout_of("(/,/,5X,", quoted(lt::kLineMark), ",2X,A)"));
const Format kGiveUpIter(layout_of("(/,/,5X,",
                                   quoted(lt::kLineMark),
                                   ",2X,'PILE CAP DISPL DOES NOT CONVERGE AFTER,',I5,"
                                   "2X,'ITERATIONS')"));
const Format kCaseProgress("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' (',I2,'/',I2,' proc.)')");
const Format kCombProgress("('- ANALYSIS FOR LOAD COMB ',I3,'/',I3,' (',I2,'/',I2,' proc.)')");
const Format kIterProgress("(' STEP:',I5,' TCUR:',F10.4,' ITERATION:',I5)");
const Format kIterProgressDof("(' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' ITERATION:',I5)");
const Format kStepProgress("(' STEP:',I5,' TCUR:',F10.4,' COMPLETED')");
const Format kStepProgressDof("(' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' COMPLETED')");
const Format kEndProgress("(' STEP:',I5,' COMPLETED')");
const Format kEndProgressDof("(' DOF:',I3,'/',I3,' STEP:',I5,' COMPLETED')");

// The convergence bounds and the give-up fraction, held in single precision.
const double kTiny = static_cast<double>(1e-12f);
const double kSmall = static_cast<double>(1e-8f);

// ICOND 1 (a lateral pile analysis did not close) or 5 (p-y curves stop short of the tip): the
// step cannot go on.
bool piles_failed() { return (SOLFLG.ICOND.load() & ~4) == 1; }

// Whether the stiffness estimation is at a degree-of-freedom point other than the last one.
bool dof_form() { return ANLPTS.NPOINT > 1 && ANLPTS.IPOINT != ANLPTS.NPOINT; }

bool any_nonzero(const Vec6& v) {
    for (int i = 1; i <= 6; ++i)
        if (v(i) != 0.0) return true;
    return false;
}

void write_vec(const char* tag, const Vec6& v) {
    write_fmt(kChIter, kTraceVec, {tag, v(1), v(2), v(3), v(4), v(5), v(6)});
}

void write_vec12(const char* tag, const Vec12& v) {
    write_fmt(kChIter, kTraceVec12,
              {tag, v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11), v(12)});
}

// Translations converge (or rotations, with their own increment and total) by the relative
// increment, by negligible values, late by small values, or by the alternative tolerance.
bool converged(double err, double inc, double tot, double maxa, double alt, int itcap) {
    const auto& c = CURCAS;
    return err <= c.TOLCAP || inc <= kTiny || tot <= kTiny ||
           (itcap > 40 && (inc <= kSmall || tot <= kSmall)) || (c.KALTTOL == 1 && maxa <= alt);
}

// The message of a stepping given up, by the condition of the last evaluation; cap_loaded: the
// analysis has a load or a specified displacement at the cap; turned: its last step converged
// beyond the small rotations.
void give_up_message(bool cap_loaded, bool turned) {
    const int icond = SOLFLG.ICOND;
    const bool results = CURCAS.IANOPT <= 0 && ANLPTS.IPUSH <= 0;
    const auto both = [results](const Format& f, std::initializer_list<FItem> items) {
        write_fmt(kChLog, f, items);
        if (results) write_fmt(kChResults, f, items);
    };
    if (icond == 1) {
        both(kGiveUp, {"NO CLOSURE ON LATERAL PILE ANALYSIS    "});
    } else if (icond == 5) {
        both(kGiveUp, {"P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)"});
    } else if (turned) {
        both(kGiveUp, {kTurnedText});
    } else if (icond != 2) {
        both(kGiveUpIter, {CURCAS.MAXITF});
    }
    note_soil_movement_stop(results, cap_loaded);
    flush_channel(kChLog);
}

} // namespace

void write_progress_line(const State& s, Progress what, double fraction) {
    const auto& c = CURCAS;
    const auto& t = THREAD;
    const auto& a = ANLPTS;
    const int n = s.KIND == 0 ? LCASES.NLCASE : LCOMBS.NLCOMB;
    const Format& head = s.KIND == 0 ? kCaseProgress : kCombProgress;
    const bool dof = dof_form();
    std::string second;
    switch (what) {
    case Progress::Iteration:
        second = dof ? kIterProgressDof.str({a.IPOINT, a.ITERC, s.NSTEP, fraction, s.ITCAP}).text
                     : kIterProgress.str({s.NSTEP, fraction, s.ITCAP}).text;
        break;
    case Progress::Step:
        second = dof ? kStepProgressDof.str({a.IPOINT, a.ITERC, s.NSTEP, fraction}).text
                     : kStepProgress.str({s.NSTEP, fraction}).text;
        break;
    case Progress::End:
        second = dof ? kEndProgressDof.str({a.IPOINT, a.ITERC, s.NSTEP}).text
                     : kEndProgress.str({s.NSTEP}).text;
        break;
    }
    write_progress({head.str({c.ICUR, n, t.NTHRCAS, t.NTHRMAX}).text, second, ""});
}

} // namespace capsolv

int LTORSION(const FArray1<double, 6>& V) {
    const double bound = static_cast<double>(1e-14f);
    if (!(std::fabs(V(4)) > bound)) return 0;
    for (const int i : {1, 2, 3, 5, 6})
        if (!(std::fabs(V(i)) <= bound)) return 0;
    return 1;
}

void scale_soil_movement(double fraction) {
    auto& SM = SOILMOV;
    for (int k = 1; k <= std::min(SM.NSMOV, kMaxSoilMovePts); ++k) {
        SM.SMOVY(k) = fraction * SM.SMOVY0(k);
        SM.SMOVZ(k) = fraction * SM.SMOVZ0(k);
    }
}

void next_load_fraction(LoadFraction& f, bool accepted, double DTFACMIN, double EPS14) {
    f.given_up = false;
    if (accepted) {
        f.TCONV = f.TCUR;
        f.TCUR += f.DTCUR;
        // The last step lands on the full load exactly.
        if (f.TCUR > 1.0 && -EPS14 > f.TCONV - 1.0) f.TCUR = 1.0;
        return;
    }
    const double span = f.TCUR - f.TCONV; // the failed step, shorter than DTCUR when clipped
    f.DTCUR *= 0.5;
    // Below DTFACMIN, or when the halved step no longer moves the fraction, the stepping is
    // given up (it would otherwise halve for ever).
    if (f.DTCUR < DTFACMIN || !(f.TCONV + f.DTCUR > f.TCONV)) {
        f.given_up = true;
        f.TCUR = static_cast<double>(1.1f);
        return;
    }
    // Halving the step from the failed fraction would retry a clipped step below the accepted
    // state; halving the failed span keeps the retry between the two.
    if (0.5 * span < f.DTCUR * (1.0 - 1e-9))
        f.TCUR = f.TCONV + 0.5 * span;
    else
        f.TCUR -= f.DTCUR;
}

bool all_finite(const double* v, int n) {
    double z = 0.0; // x * 0 is 0 for every finite x and NaN otherwise
    for (int i = 0; i < n; ++i)
        z += v[i] * 0.0;
    return z == 0.0;
}

bool finite_cap_system(int series,
                       int step,
                       int iteration,
                       std::span<const double> force,
                       std::span<const double> tangent,
                       int& ISTAT) {
    const bool force_ok = all_finite(force.data(), static_cast<int>(force.size()));
    if (force_ok && all_finite(tangent.data(), static_cast<int>(tangent.size()))) return true;
    warning_block({std::string(series == 0 ? "LOAD CASE " : "LOAD COMBINATION ") +
                       std::to_string(CURCAS.ICUR) + ", LOAD STEP " + std::to_string(step) +
                       ", ITERATION " + std::to_string(iteration) + " OF THE CAP SOLUTION:",
                   force_ok
                       ? "THE TANGENT STIFFNESS OF THE PILES AND THE CAP IS NOT A FINITE NUMBER"
                       : "THE OUT-OF-BALANCE FORCE ON THE CAP IS NOT A FINITE NUMBER"});
    ISTAT = kStatusNotFinite;
    return false;
}

bool usable_increment(std::span<const double> increment,
                      std::span<const double> total,
                      std::span<const double> step) {
    if (!all_finite(increment.data(), static_cast<int>(increment.size()))) return false;
    for (std::size_t i = 0; i < total.size(); ++i)
        if (!std::isfinite(total[i] + increment[i]) || !std::isfinite(step[i] + increment[i]))
            return false;
    return true;
}

namespace {

// The point of its case that a solution belongs to, after a comma, as the status file heads it:
// a level of the estimation degree of freedom by degree of freedom, a trial of the search toward
// a target (the pairs it has recorded), an incremental point; empty for the solution under the
// full loads of a case or a combination.
std::string point_of_solution() {
    const auto& A = ANLPTS;
    if (A.IPUSH > 0) return ", INCREMENTAL POINT " + std::to_string(A.IPOINT);
    if (TGTSRC.KESTIM == 1)
        return ", ESTIMATION POINT " + std::to_string(A.IPOINT) + ", TRIAL " +
               std::to_string(TGTSRC.NFACH);
    if (A.IPTMOD == 2)
        return ", DEGREE OF FREEDOM " + std::to_string(A.IPOINT) + ", LEVEL " +
               std::to_string(A.ITERC);
    return "";
}

} // namespace

bool within_small_rotations(int series,
                            int step,
                            double fraction,
                            std::span<const double> rotation) {
    double sum = 0.0;
    for (const double r : rotation)
        sum += r * r;
    const double angle = std::sqrt(sum);
    if (angle <= kSmallRotation) return true;
    const auto num = [](FText t) { return strip_blanks(t.text); };
    warning_block(
        {"THE CAP SOLUTION CONVERGED TO A ROTATION BEYOND THE SMALL ROTATIONS OF THE ANALYSIS",
         std::string(series == 0 ? "LOAD CASE " : "LOAD COMBINATION ") +
             std::to_string(CURCAS.ICUR) + point_of_solution() + ", LOAD STEP " +
             std::to_string(step) + " AT " + num(fmt_f(100.0 * fraction, 8, 2)) +
             " % OF THE LOAD: THE CAP TURNS " + num(fmt_g(angle, 12, 5)) + " RAD, ABOVE " +
             num(fmt_g(kSmallRotation, 12, 5)) + " RAD",
         "THE STEP IS NOT ACCEPTED"});
    return false;
}

bool load_steps_usable(int series, int& status) {
    const auto& C = CURCAS;
    if (C.DTFAC > 0.0 && C.DTFACMIN > 0.0) return true;
    const auto num = [](double x) { return shortest_real(x); };
    warning_block({std::string(series == 0 ? "LOAD CASE " : "LOAD COMBINATION ") +
                       std::to_string(C.ICUR) + ": LOAD INCREMENT FACTOR " + num(C.DTFAC) +
                       ", SMALLEST FACTOR " + num(C.DTFACMIN),
                   "EXPECTED BOTH ABOVE 0"});
    status = kStatusInputInconsistent;
    return false;
}

void CAPSOLV(int& series,
             int& /*work*/,
             int& ISTAT,
             FArray1<double, 6>& PFINAL,
             FArray1<double, 6>& UFINAL,
             FArray1<double, 6>& PLOAD,
             FArray1<double, 6>& SPLOAD,
             FArray1<double, 6>& SPDISP,
             FArray1<double, 3>& SPCOOR,
             FArray1<int, 6>& KSPEC) {
    using namespace capsolv;
    auto& F = SOLFLG;
    auto& K = CONTRL;
    const auto& C = CURCAS;
    F.NWBEAR = 0;
    F.NWPULL = 0;
    F.NWTORS = 0;
    F.KWARN = 0;
    F.KCAPPY = 0;
    if (K.ICAPFE > 0) {
        CAPFE(PLOAD, ISTAT);
        K.KFLAG = 0;
        return;
    }

    State s;
    s.KIND = series;
    // The specified degrees of freedom belong to a load case of kind 1 alone: any other case and
    // every combination leaves the driver's arrays unread.
    s.specified = series == 0 && C.ICUR >= 1 && C.ICUR <= kMaxCases && LCASES.LCKIND(C.ICUR) > 0;

    if (!load_steps_usable(series, ISTAT)) {
        K.KFLAG = 0;
        return;
    }

    s.PTOT = PLOAD;
    if (s.specified) s.SPDISP0 = SPDISP;
    s.TCUR = s.DTCUR = C.DTFAC;
    s.TCONV = 0.0;
    F.ICOND = 0;
    F.KPYGEN = 0;
    Vec12 tot12{}, conv12{}, step12{};

    write_record(kChLog, "");
    write_record(kChLog, "     " + std::string(lt::kGlobalIterations));
    flush_channel(kChLog);
    // The soil movement follows the load fraction through SMOVY and SMOVZ (below).
    s.KTORS = LTORSION(PLOAD);

    Mat6 SCPAS{}, SCRF{}, SINV{};
    Mat12 SSPEC{};
    Vec12 RSPEC{}, BSPEC{}, DSPEC{};
    const auto& SM = SOILMOV;

    while (C.DTFAC <= 1.0 && s.TCUR <= 1.0) {
        ++s.NSTEP;
        write_fmt(kChLog, kStepLog, {s.NSTEP, s.TCUR, s.DTCUR});
        flush_channel(kChLog);
        s.USTEP.fill(0.0);
        s.DUINC.fill(0.0);
        step12.fill(0.0);
        s.ITCAP = 0;
        bool accepted = false;
        bool turned = false; // converged beyond the small rotations

        for (;;) {
            ++s.ITCAP;
            F.ICOND = 0;
            F.NWBEAR = 0;
            F.NWPULL = 0;
            F.NWTORS = 0;
            write_progress_line(s, Progress::Iteration, s.TCUR);
            if (const int interrupted = run_interrupted(); interrupted != 0) {
                ISTAT = interrupted;
                return;
            }
            if (K.PYMODE > 0) REDFACDIR(s.UCAP, PLOAD, s.ITCAP, s.KTORS);

            // The warnings of this evaluation replace those of the last one.
            if (!open_warnings_scratch(ISTAT)) return;
            F.KWARN = 1;
            scale_soil_movement(s.TCUR);
            solver_hooks().fvec(s.FCAP, s.UCAP, ISTAT);
            close_channel(kChWarn);
            F.KWARN = 0;
            if (ISTAT != 0) return;
            if (piles_failed()) break;
            TITLE.ENDWRD = "END ";

            for (int i = 1; i <= 6; ++i)
                PLOAD(i) = s.TCUR * s.PTOT(i);
            if (s.specified) {
                for (int i = 1; i <= 6; ++i) {
                    SPDISP(i) = s.TCUR * s.SPDISP0(i);
                    s.PPT(i) = s.TCUR * SPLOAD(i);
                }
            }

            s.KPLAIN = (SM.NSMOV > 0 || s.specified) ? 1 : 0;
            solver_hooks().stiff(s.SCAP, s.UCAP, s.DUINC, s.ITCAP, s.KPLAIN, ISTAT);
            if (ISTAT != 0) return;

            if (K.ICAPOP > 0 && (CAPDAT.ICAPSP == 0 || CAPDAT.ICAPSP == 1)) {
                if (CAPDAT.ICAPSP == 0) {
                    CAPPAS(s.FCPAS, s.UCAP, ISTAT);
                    if (ISTAT != 0) return;
                    CAPPASK(SCPAS, s.UCAP, s.DUINC, s.ITCAP, s.KPLAIN, ISTAT);
                } else {
                    CAPSPR(s.FCPAS, s.UCAP, ISTAT);
                    if (ISTAT != 0) return;
                    CAPSPRK(SCPAS, s.UCAP, s.DUINC, s.ITCAP, s.KPLAIN, ISTAT);
                }
                if (ISTAT != 0) return;
                s.PASY = std::fabs(s.FCPAS(2));
                s.PASZ = std::fabs(s.FCPAS(3));
                if (s.PASY > 0.0)
                    s.PASPOS = s.FCPAS(6) / s.FCPAS(2);
                else if (s.PASZ > 0.0)
                    s.PASPOS = -s.FCPAS(5) / s.FCPAS(3);
                else
                    s.PASPOS = PILES.PCORX(std::max(PILES.NPILE, 1));
                for (int i = 1; i <= 6; ++i)
                    s.FCAP(i) += s.FCPAS(i);
                for (int k = 0; k < 36; ++k)
                    s.SCAP.data()[k] += SCPAS.data()[k];
            }

            // The direction-following stiffness is added to the tangent, not put in its place.
            if (K.PYMODE > 0 && s.ITCAP > 10 && !(s.ITCAP > 20 && s.KTORS == 1)) {
                STIFFRF(SCRF, s.UCAP, s.DUINC, PLOAD, s.ITCAP, s.KPLAIN, s.KTORS, ISTAT);
                if (ISTAT != 0) return;
                for (int k = 0; k < 36; ++k)
                    s.SCAP.data()[k] += SCRF.data()[k];
            }

            for (int i = 1; i <= 6; ++i)
                s.RCAP(i) = -(PLOAD(i) + s.FCAP(i));
            F.KCAPPY = 0;
            if (piles_failed()) break;
            if (!finite_cap_system(series, s.NSTEP, s.ITCAP, values_of(s.RCAP), values_of(s.SCAP),
                                   ISTAT))
                return;

            write_list(kChIter, {});
            write_list(kChIter, {s.ITCAP});
            for (int i = 1; i <= 6; ++i)
                write_fmt(kChIter, kTraceRow,
                          {i, s.SCAP(i, 1), s.SCAP(i, 2), s.SCAP(i, 3), s.SCAP(i, 4), s.SCAP(i, 5),
                           s.SCAP(i, 6)});
            s.SKTRC = s.SCAP;
            if (s.ITCAP == 1) {
                for (int i = 1; i <= 6; ++i)
                    for (int j = i + 1; j <= 6; ++j) {
                        const double m = (s.SCAP(i, j) + s.SCAP(j, i)) / 2.0;
                        s.SCAP(i, j) = s.SCAP(j, i) = m;
                    }
            }

            int ising = 0;
            if (s.specified) {
                // ---- Specified point: the bordered system of the point's constraints, on a
                // tangent whose couplings are cut at the first iteration of each step.
                if (s.ITCAP == 1) clip_point_tangent(s.SCAP, pile_head_centroid());
                SPECSYS(SSPEC, s.SCAP, SPCOOR, KSPEC);
                for (int i = 1; i <= 12; ++i) {
                    std::vector<FItem> row{FItem(i)};
                    for (int j = 1; j <= 12; ++j)
                        row.emplace_back(SSPEC(i, j));
                    write_fmt(kChIter, kTraceRow12, std::span<const FItem>(row));
                }
                INVGJ12(SSPEC.data(), 12, 12, ising);
                if (ising == 0) {
                    SPECRES(RSPEC, BSPEC, s.RCAP, s.FCAP, SPDISP, s.UCAP, SPCOOR, KSPEC);
                    MULT12(DSPEC.data(), SSPEC.data(), RSPEC.data(), 1);
                    for (int i = 1; i <= 6; ++i)
                        s.DUINC(i) = DSPEC(i);
                    if (!usable_increment(values_of(DSPEC), values_of(s.UCAP), values_of(s.USTEP)))
                        ising = 1;
                }
            } else {
                SINV = s.SCAP;
                INVGJ(SINV.data(), 6, 6, ising);
                if (ising == 0) MULT6(s.DUINC.data(), SINV.data(), s.RCAP.data(), 1);
                if (ising == 0 &&
                    !usable_increment(values_of(s.DUINC), values_of(s.UCAP), values_of(s.USTEP)))
                    ising = 1;
            }
            if (ising != 0) {
                write_fmt(kChResults, kWarnResults, {"DETERMINANT OF STIFFNESS MATRIX IS ZERO"});
                write_fmt(kChLog, kWarnLog, {"DETERMINANT OF STIFFNESS MATRIX IS ZERO"});
                flush_channel(kChLog);
                F.ICOND = 2;
                break;
            }

            for (int i = 1; i <= 6; ++i) {
                s.UCAP(i) += s.DUINC(i);
                s.USTEP(i) += s.DUINC(i);
            }
            if (s.specified) {
                Vec12 ffuv{};
                for (int i = 1; i <= 12; ++i) {
                    step12(i) = i <= 6 ? step12(i) + DSPEC(i) : DSPEC(i);
                    tot12(i) = conv12(i) + step12(i);
                    ffuv(i) = -(RSPEC(i) + BSPEC(i));
                }
                write_vec12("DDUV ", DSPEC);
                write_vec12("DFUV ", RSPEC);
                write_vec12("UDUV ", step12);
                write_vec12("DUV  ", tot12);
                write_vec12("FFUV ", ffuv);
                write_vec12("RUV  ", BSPEC);
            } else {
                write_vec("DDV  ", s.DUINC);
                write_vec("DFV  ", s.RCAP);
                write_vec("UDV  ", s.USTEP);
                write_vec("DV   ", s.UCAP);
                write_vec("FV   ", PLOAD);
                write_vec("RV   ", s.FCAP);
            }

            double DINC = 0.0, RINC = 0.0, DTOT = 0.0, RTOT = 0.0, DMAXA = 0.0, RMAXA = 0.0;
            VNORM6(s.DUINC.data(), DINC, RINC);
            VNORM6(s.USTEP.data(), DTOT, RTOT);
            MAXABS6(s.DUINC.data(), DMAXA, RMAXA);
            const double DERR = DTOT == 0.0 ? DINC : DINC / DTOT;
            const double RERR = RTOT == 0.0 ? RINC : RINC / RTOT;
            write_fmt(kChLog, kIterLog, {s.ITCAP});
            flush_channel(kChLog);
            write_fmt(kChLog, kDspLog, {DERR, DINC, DTOT});
            write_fmt(kChLog, kRotLog, {RERR, RINC, RTOT});
            if (C.KALTTOL == 1) write_fmt(kChLog, kMaxLog, {DMAXA, RMAXA});

            // The first iteration of a step is never accepted.
            if (s.ITCAP == 1) continue;
            if (converged(DERR, DINC, DTOT, DMAXA, C.TOLDSP, s.ITCAP) &&
                converged(RERR, RINC, RTOT, RMAXA, C.TOLROT, s.ITCAP)) {
                accepted = within_small_rotations(series, s.NSTEP, s.TCUR,
                                                  {s.UCAP.data() + 3, std::size_t{3}});
                turned = !accepted;
                break;
            }
            if (s.ITCAP > C.MAXITF) break;
        }

        LoadFraction f{s.TCUR, s.DTCUR, s.TCONV, false};
        if (accepted) {
            for (int i = 1; i <= 6; ++i)
                s.UCONV(i) += s.USTEP(i);
            s.UCAP = s.UCONV;
            for (int i = 1; i <= 12; ++i)
                conv12(i) += step12(i);
            next_load_fraction(f, true, C.DTFACMIN, CONSTS.EPS14);
            s.ICONVG = 1;
        } else {
            // A step that failed before its iteration count ran out counts as run out.
            if (s.ITCAP <= C.MAXITF) s.ITCAP = C.MAXITF + 1;
            s.UCAP = s.UCONV;
            tot12 = conv12;
            s.ICONVG = -1;
            next_load_fraction(f, false, C.DTFACMIN, CONSTS.EPS14);
            if (f.given_up)
                give_up_message(any_nonzero(s.PTOT) || (s.specified && (any_nonzero(s.SPDISP0) ||
                                                                        any_nonzero(SPLOAD))),
                                turned);
            else
                --s.NSTEP;
        }
        s.TCUR = f.TCUR;
        s.DTCUR = f.DTCUR;
        s.TCONV = f.TCONV;
        write_progress_line(s, Progress::Step, s.TCONV);
    }

    finish(s, ISTAT, PFINAL, UFINAL, PLOAD, SPDISP, SPLOAD, SPCOOR, KSPEC);
}

} // namespace pc
