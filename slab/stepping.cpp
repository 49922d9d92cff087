// The slab's load stepping: the loads follow a pseudo-time from TINI to TEND; each step is solved
// by full Newton iterations (element matrices and residual rebuilt every iteration, the
// correction by the frontal solver), accepted when the corrections of the translations and of
// the rotations are both small, and halved when it does not converge, down to DTMIN.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/protocol.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kStepHeader("(/,'STEP ',I5,'   TCUR   =',F10.4,'  DT = ',F10.4)");
const Format kIterShort("('ITER =',I5,' ERR1 =',E11.4,' ERR2 = ',E11.4)");
const Format kIterLong("('ITER =',I5,' ERR1 =',E11.4,' D = ',E11.4,' U =',E11.4,' RHS = ',E11.4,"
                       "/,'      ',5X,' ERR2 =',E11.4,' R = ',E11.4,' RU=',E11.4,' RRHS= ',E11.4)");
const Format kMinimum("('error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED')");
const Format kNodeDump("(I5,7E13.5)");
const Format kPointD("('DDD  ',7E13.5)");
const Format kPointP("('DD2  ',7E13.5)");

// The tolerance and the small value of the convergence tests: single-precision constants
// widened, as the stepping has always used them.
const double kTol = static_cast<double>(1.0e-4f);
const double kEps = static_cast<double>(1.0e-10f);

// One line per node of a nodal vector (or of the sum of two) on the trace.
void dump_nodes(const char* title, const RArr2& a, const RArr2* b) {
    write_list(kChSlabTrace, {title});
    for (int n = 1; n <= a.size2(); ++n) {
        std::vector<FItem> items{n};
        for (int d = 1; d <= a.size1(); ++d)
            items.emplace_back(a(d, n) + (b ? (*b)(d, n) : 0.0));
        write_fmt(kChSlabTrace, kNodeDump, items);
    }
}

// x * 0 is 0 for every finite x and NaN otherwise: one sum tells whether n values are finite.
bool finite_values(const double* v, std::size_t n) {
    double z = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        z += v[i] * 0.0;
    return z == 0.0;
}

// The element matrices and right-hand sides of an iteration must be finite numbers (a rigidity
// or load of the deck may overflow them): otherwise the warning names the first element whose
// matrix or right-hand side is not, with the material of its matrix, and status becomes
// kStatusNotFinite before the equations see it.
bool finite_elements(int& status) {
    const auto& C = SLABCTL;
    const auto& W = SLABWK;
    const auto nevab = static_cast<std::size_t>(C.NEVAB);
    for (int e = 1; e <= C.NELEM; ++e) {
        const bool matrix = finite_values(&W.ELSTIF(1, 1, e), nevab * nevab);
        if (matrix && finite_values(&W.ELRHS(1, e), nevab)) continue;
        std::vector<std::string> lines = {slab_iteration_heading()};
        if (!matrix) {
            const int m = W.MATEL(e);
            const int line = slab_deck_line(W.LINES.material, m);
            const std::string material =
                "MATERIAL " + fmt_i(m, 0) +
                (line > 0 ? " (DECK LINE " + fmt_i(line, 0) + ")" : std::string());
            lines.push_back("THE STIFFNESS MATRIX OF " + slab_element_name(e) +
                            " IS NOT A FINITE NUMBER");
            // The rigidities as the element's stiffness takes them: the membrane's times the
            // thickness, the bending and the transverse shear rigidities.
            DMATM(m, W.PRMAT);
            DMATP(m, W.PRMAT);
            const double rigidities[3] = {SLABMT.DMEMB(1, 1) * W.PRMAT(3, m), SLABMT.DPLAT(1, 1),
                                          SLABMT.DPLAT(4, 4)};
            if (!finite_values(rigidities, 3))
                lines.push_back("THE RIGIDITIES OF ITS " + material +
                                " ARE NOT FINITE NUMBERS: YOUNG MODULUS " +
                                slab_real(W.PRMAT(1, m)) + ", POISSON RATIO " +
                                slab_real(W.PRMAT(2, m)) + ", THICKNESS " +
                                slab_real(W.PRMAT(3, m)));
            else
                lines.push_back("ITS SPRINGS OR COUPLED PILES, OR THE TERMS OF ITS " + material +
                                ", OVERFLOW");
        } else {
            lines.push_back("THE FORCES ON " + slab_element_name(e) + " ARE NOT A FINITE NUMBER");
            lines.push_back(
                "ITS LOADS, SPRINGS OR PILES, OR ITS STIFFNESS TIMES ITS DISPLACEMENTS, OVERFLOW");
        }
        slab_warning(lines);
        status = kStatusNotFinite;
        return false;
    }
    return true;
}

// The correction of an iteration, the displacements it leads to and the reactions must be
// finite numbers: the equations may overflow on finite terms (a load too large for the slab's
// stiffness). Otherwise the warning names the first variable that is not and the largest force
// of the iteration, and status becomes kStatusNotFinite.
bool finite_solution(int nvar, int& status) {
    auto& W = SLABWK;
    const double* ds = W.DSDIS.data();
    const double* ts = W.TSDIS.data();
    const double* as = W.ASDIS.data();
    const double* re = W.REACT.data();
    // A sum is finite only when each of its terms is: the displacement ASDIS + (TSDIS + DSDIS)
    // that the iteration leads to tests its correction and its total too.
    int bad = 0;
    for (int i = 0; i < nvar && bad == 0; ++i)
        if (!std::isfinite(as[i] + (ts[i] + ds[i])) || !std::isfinite(re[i])) bad = i + 1;
    if (bad == 0) return true;
    // The forces of the iteration assembled again: the reactions are of no further use.
    VFILL(W.REACT, nvar, 0.0);
    ASMVEC(W.ELRHS, W.REACT, W.NODEL);
    int at = 1;
    for (int i = 1; i <= nvar; ++i)
        if (std::fabs(re[i - 1]) > std::fabs(re[at - 1])) at = i;
    slab_warning({slab_iteration_heading(),
                  "THE DISPLACEMENT AT " + slab_variable_name(bad) + " IS NOT A FINITE NUMBER",
                  "THE LARGEST FORCE ON THE SLAB IS " + slab_real(re[at - 1]) + " AT " +
                      slab_variable_name(at) + ": THE SOLUTION OF THE SLAB EQUATIONS OVERFLOWS"});
    status = kStatusNotFinite;
    return false;
}

// The slab displacement at local (s, t) of element e, interpolated from ASDIS.
void displacement_at(
    const RArr2& ASDIS, const IArr2& NODEL, int e, double s, double t, double d[6]) {
    const auto& C = SLABCTL;
    SHAPEQ(s, t, C.NNODE);
    for (int j = 0; j < 6; ++j)
        d[j] = 0.0;
    for (int m = 1; m <= C.NNODE; ++m)
        for (int j = 1; j <= 6; ++j)
            d[j - 1] += SLABEL.SHPFN(m) * ASDIS(j, NODEL(m, e));
}

} // namespace

int slab_interrupted() {
    if (write_failed()) return kStatusRunFile;
    auto& C = SLABCTL;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (C.TSTOP != 0 && now - C.TSTOP < kSlabStopInterval) return 0;
    C.TSTOP = now != 0 ? now : 1;
    return run_interrupted();
}

std::string slab_iteration_heading() {
    const auto& C = SLABCTL;
    std::string h;
    if (CURCAS.ICUR >= 1)
        h = std::string(CURCAS.ICOMB == 0 ? "LOAD CASE " : "LOAD COMBINATION ") +
            fmt_i(CURCAS.ICUR, 0) + ", ";
    return h + "SLAB STEP " + fmt_i(C.ISTEP, 0) + ", ITERATION " + fmt_i(C.ITER + 1, 0) +
           " OF THE SLAB ANALYSIS:";
}

std::vector<std::string> slab_unconverged_lines() {
    const auto& C = SLABCTL;
    // The errors as the iteration log prints them.
    const auto e = [](double x) { return strip_blanks(fmt_e(x, 11, 4).text); };
    // The step was halved once more after its last attempt: the attempt took twice DTSTEP.
    std::vector<std::string> lines = {
        "SLAB STEP " + fmt_i(C.ISTEP, 0) + " AT TCUR = " + slab_real(C.TCUR) + ", OF DT = " +
            slab_real(2.0 * C.DTSTEP) + ", DID NOT CONVERGE IN " + fmt_i(C.ITER, 0) + " ITERATIONS",
        "ITS LAST ERRORS: ERR1 = " + e(C.ERR1) + " (TRANSLATIONS), ERR2 = " + e(C.ERR2) +
            " (ROTATIONS); THE TOLERANCE IS " + e(C.TOL),
        "EACH ERROR IS THE LAST CORRECTION OVER THE STEP'S OWN INCREMENT: A SMALLER STEP ASKS A "
        "FINER CORRECTION"};
    return lines;
}

void PILEFIN(const RArr2& ASDIS, const IArr1& LOCCTS, const IArr2& NODEL, const RArr2& XYCTS) {
    const auto& C = SLABCTL;
    if (C.KCOUPL <= 0 || C.NCTSTI < 1) return;
    const bool trace = channel_open(kChSlabTrace);
    if (trace) write_list(kChSlabTrace, {"ITER = ", C.ITER});
    for (int k = 1; k <= C.NCTSTI; ++k) {
        const int e = LOCCTS(k);
        if (e < 1 || e > C.NELEM) continue; // the point lies in no element
        double d[6];
        displacement_at(ASDIS, NODEL, e, XYCTS(1, k), XYCTS(2, k), d);
        // Slab axes (UX, UY in the plane, UZ up) to the pile-head axes of the run (X down).
        FArray1<double, 6> p{};
        slab_to_pile_head(d, p);
        if (trace) {
            write_list(kChSlabTrace, {k});
            write_fmt(kChSlabTrace, kPointD, {d[0], d[1], d[2], d[3], d[4], d[5]});
            write_fmt(kChSlabTrace, kPointP, {p(1), p(2), p(3), p(4), p(5), p(6)});
        }
        // The head forces at the final state; nothing of them is kept.
        FArray1<double, 6> f{};
        int own = 0;
        slab_hooks().pile_forces(k, f, p, own);
    }
}

SlabOutcome slab_stepping(int& status) {
    auto& C = SLABCTL;
    auto& W = SLABWK;
    const bool trace = channel_open(kChSlabTrace);
    const int nvar = C.NDOFN * C.NPOIN;

    C.TCUR = C.TINI + C.DT;
    C.DTSTEP = C.DT;
    C.ISTEP = 1;
    C.TOL = kTol;
    VFILL(W.DSDIS, nvar, 0.0);
    VFILL(W.ASDIS, nvar, 0.0);
    VFILL(W.TSDIS, nvar, 0.0);

    bool minimum = false;
    while (C.TEND >= C.TCUR) {
        write_fmt(kChStdErr, kStepHeader, {C.ISTEP, C.TCUR, C.DTSTEP});
        write_fmt(kChSlabLog, kStepHeader, {C.ISTEP, C.TCUR, C.DTSTEP});
        if (trace) write_fmt(kChSlabTrace, kStepHeader, {C.ISTEP, C.TCUR, C.DTSTEP});
        C.ITER = 0;
        VFILL(W.TSDIS, nvar, 0.0);

        bool converged = false;
        for (;;) {
            // A run file that could not be written ends the run, not after every step, and a
            // stop request ends it between the iterations, as it ends the cap solution's.
            if (const int interrupted = slab_interrupted(); interrupted != 0) {
                status = interrupted;
                return SlabOutcome::Failed;
            }
            VFILL(W.ELRHS, W.ELRHS.size(), 0.0);
            VFILL(W.DSDIS, nvar, 0.0);
            slab_hooks().slabstf(W.XYNOD, W.PRMAT, W.ASDIS, W.TSDIS, W.ELRHS, W.VALNST, W.VALDST,
                                 W.VALCST, W.XYCTS, W.ELSTIF, W.VALEST, W.XYCST, W.LOCNST, W.LOCDST,
                                 W.LOCCST, W.LOCCTS, W.LOCEST, W.NODEL, W.MATEL, status);
            if (status != 0) return SlabOutcome::Failed;
            if (trace) write_list(kChSlabTrace, {"ITER = ", C.ITER, C.ISTEP});
            SLABLOD(W.XYNOD, W.ELRHS, W.VALNLD, W.VALDLD, W.VALCLD, W.VALELD, W.XYCLD, W.LOCNLD,
                    W.LOCDLD, W.LOCCLD, W.LOCELD, W.NODEL, status);
            if (status != 0 || !finite_elements(status)) return SlabOutcome::Failed;

            double rhs = 0.0, rrhs = 0.0;
            VFILL(W.REACT, nvar, 0.0);
            ASMVEC(W.ELRHS, W.REACT, W.NODEL);
            NORM6(W.REACT, rhs, rrhs, nvar);
            VFILL(W.REACT, nvar, 0.0);

            FRSOLV(W.VALFIX, W.DSDIS, W.ELRHS, W.NODFIX, W.REACT, W.ELSTIF, W.KODFIX, W.NODEL,
                   W.ASDIS, W.TSDIS, status);
            if (status != 0 || !finite_solution(nvar, status)) return SlabOutcome::Failed;
            ++C.NSOLVE;
            if (trace) dump_nodes("DSDIS", W.DSDIS, nullptr);
            VADD(W.TSDIS, W.DSDIS, nvar);
            if (trace) {
                dump_nodes("TSDIS", W.TSDIS, nullptr);
                dump_nodes("ASDIS + TSDIS", W.ASDIS, &W.TSDIS);
            }

            double d = 0.0, r = 0.0, u = 0.0, ru = 0.0;
            NORM6(W.DSDIS, d, r, nvar);
            NORM6(W.TSDIS, u, ru, nvar);
            ++C.ITER;
            const double err1 = u != 0.0 ? d / u : d;
            // The test is on R itself: with RU = 0 and R not 0 the ratio is infinite, and the
            // rotations still pass by RU <= eps.
            const double err2 = r != 0.0 ? r / ru : r;
            C.ERR1 = err1;
            C.ERR2 = err2;
            write_fmt(kChStdErr, kIterShort, {C.ITER, err1, err2});
            write_fmt(kChSlabLog, kIterLong, {C.ITER, err1, d, u, rhs, err2, r, ru, rrhs});
            if (trace)
                write_fmt(kChSlabTrace, kIterLong, {C.ITER, err1, d, u, rhs, err2, r, ru, rrhs});

            if (C.ITER == 1) continue; // the first iteration of an attempt is never tested
            const bool translations = err1 <= C.TOL || d <= kEps || u <= kEps || rhs <= kEps;
            const bool rotations = err2 <= C.TOL || r <= kEps || ru <= kEps || rrhs <= kEps;
            if (translations && rotations) {
                converged = true;
                break;
            }
            if (C.ITER > C.MAXITER) break;
        }

        if (converged) {
            VADD(W.ASDIS, W.TSDIS, nvar);
            SLABOUT(W.ASDIS, W.REACT, W.NODFIX, W.KODFIX, W.VALFIX);
            SLABSTR(W.XYNOD, W.ASDIS, W.NODEL, W.LABELN, W.LABELE, W.SUMNOD, W.WGTNOD, status);
            if (status != 0) return SlabOutcome::Failed;
            // The last step ends exactly at TEND; the step length is not changed by the clip.
            const double before = C.TCUR;
            C.TCUR = slab_next_time(C.TCUR, C.DTSTEP, C.TEND);
            ++C.ISTEP;
            if (C.TCUR == before) {
                // A step too small for the pseudo-time to move: the stepping would never end.
                slab_warning({"THE SLAB PSEUDO-TIME STEP NO LONGER ADVANCES THE PSEUDO-TIME",
                              "AT TCUR = " + slab_real(C.TCUR)});
                status = kStatusSlabFailed;
                return SlabOutcome::Failed;
            }
            continue;
        }

        // Halve the step and start it again from the last converged state. A halved step that
        // no longer moves the pseudo-time counts as below the minimum (DTMIN <= 0 would
        // otherwise halve for ever).
        C.DTSTEP *= 0.5;
        if (C.DTMIN > C.DTSTEP || C.TCUR - C.DTSTEP == C.TCUR) {
            write_fmt(kChStdErr, kMinimum, {});
            write_fmt(kChSlabLog, kMinimum, {});
            if (C.ISTEP == 1) {
                // Not one step converged: the slab analysis has no solution to report.
                std::vector<std::string> lines = {
                    "NO LOAD STEP OF THE SLAB ANALYSIS CONVERGED",
                    "THE FIRST STEP WAS HALVED BELOW THE SMALLEST INCREMENT DTMIN = " +
                        slab_real(C.DTMIN)};
                for (auto& l : slab_unconverged_lines())
                    lines.push_back(std::move(l));
                slab_warning(with_slab_rule_modes(std::move(lines)));
                status = kStatusSlabFailed;
                return SlabOutcome::Failed;
            }
            minimum = true;
            break;
        }
        C.TCUR -= C.DTSTEP;
    }

    if (C.ISTEP > 1) PILEFIN(W.ASDIS, W.LOCCTS, W.NODEL, W.XYCTS);
    write_record(kChSlabStep, "END_STEP_DATA");
    if (C.ISTEP == 1) {
        // The first step lies beyond TEND: not one step was solved, and the cap has no
        // solution to report.
        slab_warning({"NO LOAD STEP OF THE SLAB ANALYSIS WAS SOLVED",
                      "THE FIRST STEP ENDS AT TINI + DT = " + slab_real(C.TINI + C.DT) +
                          ", BEYOND TEND = " + slab_real(C.TEND)});
        status = kStatusSlabFailed;
        return SlabOutcome::Failed;
    }
    return minimum ? SlabOutcome::MinimumIncrement : SlabOutcome::Completed;
}

} // namespace pc
