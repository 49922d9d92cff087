#pragma once
// The foundation equilibrium solution: the nonlinear solution of the cap for the current load
// case or combination, in space (CAPSOLV, six degrees of freedom) and in the plane (CAPSOLV2D,
// three). Vectors are at the cap origin in the order FX, FY, FZ, MX, MY, MZ (the plane model
// uses the first three as FX, FY, MZ).

#include <functional>
#include <span>

#include "common/farray.hpp"
#include "common/fstring.hpp"

namespace pc {

// series: 0 during the load cases, 1 during the combinations. work: a word of the caller that
// the solution may overwrite. status: 0 on entry; 4 on a stop request, another code on an
// error. pres, ures: the cap's load and displacement at the origin at the end (read only at
// incremental and estimation points). load: the load vector. spload, spdisp, sploc, spflag:
// the specified degrees of freedom as CASDOF gives them.
void CAPSOLV(int& series,
             int& work,
             int& status,
             FArray1<double, 6>& pres,
             FArray1<double, 6>& ures,
             FArray1<double, 6>& load,
             FArray1<double, 6>& spload,
             FArray1<double, 6>& spdisp,
             FArray1<double, 3>& sploc,
             FArray1<int, 6>& spflag);
// The plane twin; it also overwrites the work word with IPYPRT. The vectors use their first three
// places (FX, FY, MZ; UX, UY, RZ; the point's flags X, Y, RZ) and the first two coordinates of
// sploc; load is read, never rewritten. Status 13 (a pile below the deepest layer), 3 (the cap),
// 4 (stop request) or 39 (load steps that cannot advance) end it at once.
void CAPSOLV2D(int& series,
               int& work,
               int& status,
               FArray1<double, 6>& pres,
               FArray1<double, 6>& ures,
               FArray1<double, 6>& load,
               FArray1<double, 6>& spload,
               FArray1<double, 6>& spdisp,
               FArray1<double, 3>& sploc,
               FArray1<int, 6>& spflag);

// 1 when only the twist about the vertical axis of V is loaded (|V(4)| > 1e-14 and every other
// component at most 1e-14, the bound held in single precision), else 0.
int LTORSION(const FArray1<double, 6>& V);

// The load-step rule of the cap solutions. After a step at the fraction TCUR: accepted, TCONV
// takes TCUR and the next step is TCUR + DTCUR, clipped to 1 exactly when it would pass the
// full load; failed, DTCUR is halved and the step is retried from TCONV at TCONV + min(DTCUR,
// (TCUR - TCONV) / 2), so that a retry after a clipped last step stays above the accepted
// state (without a clip this is TCUR - DTCUR). A halved DTCUR below DTFACMIN, or too small to
// move the fraction, gives the stepping up: given_up is set and TCUR becomes 1.1 (in single
// precision), ending the loop. Both cap solutions step by this rule.
struct LoadFraction {
    double TCUR = 0.0;  // fraction of the step just run; on return, of the next step
    double DTCUR = 0.0; // current fraction step
    double TCONV = 0.0; // fraction of the last accepted step
    bool given_up = false;
};
void next_load_fraction(LoadFraction& f, bool accepted, double DTFACMIN, double EPS14);
// Whether the current controls can step the load to its end: DTFAC and DTFACMIN both above 0 (a
// first fraction of 0 never advances the load, a smallest step of 0 halves a failing step until
// it no longer moves the fraction). Otherwise a warning naming the load case (series 0) or the
// combination, status 39 and false. Both cap solutions refuse such controls before any step.
bool load_steps_usable(int series, int& status);

// Whether each of the n values at v is a finite number.
bool all_finite(const double* v, int n);
// The values of a vector or matrix of the solutions, for the guards below.
template <int N> std::span<const double> values_of(const FArray1<double, N>& a) {
    return {a.data(), static_cast<std::size_t>(N)};
}
template <int N1, int N2> std::span<const double> values_of(const FArray2<double, N1, N2>& a) {
    return {a.data(), static_cast<std::size_t>(N1) * N2};
}
// The guards of both cap solutions on a Newton iteration. The out-of-balance force at the trial
// displacements and the tangent must be finite: otherwise a warning block names
// the case or combination (series 0 or 1), the step, the iteration and the quantity, ISTAT
// becomes kStatusNotFinite and the result is false. An increment is usable when it and the
// displacements it leads to (the total and the step's) are finite: one that is not comes from a
// tangent that is singular in all but name, and fails the step as a singular one does.
bool finite_cap_system(int series,
                       int step,
                       int iteration,
                       std::span<const double> force,
                       std::span<const double> tangent,
                       int& ISTAT);
bool usable_increment(std::span<const double> increment,
                      std::span<const double> total,
                      std::span<const double> step);
// The largest rotation of the cap (rad) that the analysis takes as small: the cap's rigid-body
// kinematics are linear in its rotation, and beyond 0.1 rad they are more than 5 % off the pile
// heads' true displacements (a head 10 ft from the centre of rotation then moves 12 in). Newton's
// iterations can land far from where they started, on a state that balances the loads with piles
// beyond the ends of their curves and the cap turned by a radian or more. A load step of any
// solution of the rigid cap (a load case or combination, a specified point, a level of the
// estimation degree of freedom by degree of freedom, a trial of the search toward a target, an
// incremental point; in space and in the plane) whose iterations converge to a rotation (the
// angle of the rotation vector; in the plane |RZ|) above the bound is therefore not accepted:
// within_small_rotations writes a warning block that names the case (series 0) or combination,
// the point of the case where one runs, the step, its share of the load and the rotation, and
// returns false; the step fails (halved, or given up with kTurnedText), and the solution ends
// short of its load as any solution whose steps fail.
inline constexpr double kSmallRotation = 0.1;
inline constexpr const char* kTurnedText =
    "PILE CAP ROTATION BEYOND THE SMALL ROTATIONS OF THE ANALYSIS";
bool within_small_rotations(int series,
                            int step,
                            double fraction,
                            std::span<const double> rotation);

// The soil-movement profile of a load fraction: SMOVY, SMOVZ := fraction x SMOVY0, SMOVZ0 at
// the NSMOV points. The iterations of a step take its trial fraction; every evaluation of the
// accepted state after the stepping (the output pass, the specified point's force) takes TCONV.
void scale_soil_movement(double fraction);

// Cap load and displacement envelopes of the series: places 1-6 the loads at the origin, 7-12
// the displacements; the first solution of a series (IENVIN 1) sets them.
void ENVCAP(const FArray1<double, 6>& PLOAD, const FArray1<double, 6>& UCAP);

// ---- Degrees of freedom controlled at a specified point (a load case of LCKIND 1)
// The tangent's clip at the first iteration of a step of a specified-point case: row by row
// (i = 1..6, on the matrix as already clipped), an off-diagonal term larger in magnitude than
// half the row's diagonal term is cut to that half, its sign kept, at (i, j) and (j, i).
void clip_point_tangent(FArray2<double, 6, 6>& SCAP);
// The same clip of the tangent SCAP at the origin, made on the tangent about a centre (its
// coordinates from the origin) and brought back to the origin. A coupling of a translation and a
// rotation depends on where it is taken about: the clip about the origin itself cut the tangent
// otherwise for every origin of the same deck, and the first iterate of a step with it, so that
// the solution landed elsewhere, or wandered off, when the origin moved. The cap solutions take
// it about the centroid of the pile heads, which moves with the piles: the clip about the origin
// where the origin lies there, the same clip for every origin. A centre at the origin clips SCAP
// itself. In space (6 x 6) and in the plane (3 x 3: UX, UY, RZ; the centre's X and Y).
void clip_point_tangent(FArray2<double, 6, 6>& SCAP, const FArray1<double, 3>& centre);
void clip_point_tangent_2d(FArray2<double, 3, 3>& SCAP, const FArray1<double, 3>& centre);
// The centroid of the pile heads (PCORX, PCORY, PCORZ), each entry weighed by the like piles it
// stands for (PNUM); the origin when there are no piles.
FArray1<double, 3> pile_head_centroid();
// SSPEC: the 12 x 12 bordered system (6 displacement increments at the origin, 6 reactions at
// the point) from the 6 x 6 tangent SCAP, the point SPCOOR and the flags KSPEC (non-zero: load
// given, 0: displacement given).
void SPECSYS(FArray2<double, 12, 12>& SSPEC,
             const FArray2<double, 6, 6>& SCAP,
             const FArray1<double, 3>& SPCOOR,
             const FArray1<int, 6>& KSPEC);
// RSPEC: its right-hand side, BSPEC the force vector and the prescribed point displacements,
// from the out-of-balance force RCAP, the force FCAP, the displacements SPDISP prescribed at the
// point for the fraction, the cap displacement UCAP.
void SPECRES(FArray1<double, 12>& RSPEC,
             FArray1<double, 12>& BSPEC,
             const FArray1<double, 6>& RCAP,
             const FArray1<double, 6>& FCAP,
             const FArray1<double, 6>& SPDISP,
             const FArray1<double, 6>& UCAP,
             const FArray1<double, 3>& SPCOOR,
             const FArray1<int, 6>& KSPEC);
// Y := A X for N vectors of order 12.
void MULT12(double* Y, const double* A, const double* X, int N);
// The results at the point for the report: USPT, PSPT from the origin's UO and PO (PO takes the
// prescribed point forces), PPT the prescribed point loads; IAWAY 0 when the point is the origin.
void SPECORIG(const FArray1<double, 6>& UO,
              FArray1<double, 6>& PO,
              const FArray1<double, 3>& SPCOOR,
              FArray1<double, 6>& USPT,
              FArray1<double, 6>& PSPT,
              const FArray1<double, 6>& PPT,
              const FArray1<int, 6>& KSPEC,
              int& IAWAY);
// The one-character markers after each printed point load (MLOAD) and displacement (MDISP):
// "*" on the prescribed quantity, a blank on the other.
void SPECMARK(const FArray1<int, 6>& KSPEC, FArray1<char, 6>& MLOAD, FArray1<char, 6>& MDISP);

// ---- The records of the stiffness estimations at the end of a cap solution
// The records of the degree-of-freedom estimation on channels 11 and 12: one text line each,
// the level (minus the level on channel 12 when its solution did not converge) and up to seven
// reals in internal units, "(5X,I5,2X,1P,7(G18.8,3X))". Channel 11 holds one flexibility record
// per level of every point, points in order; channel 12 the current point's pairs of a load and
// displacement record (n+1 values) and a flexibility record (n values). The cap solutions write
// them here, the stiffness estimation reads them back.
void write_dof_record(int unit, int level, const double* values, int count);
// The numbered status line after a solution whose state was accepted at a point of the
// estimations or of the incremental analysis: "1 ANALYSIS COMPLETED" when the accepted state
// holds the whole load of the point, else the share of it reached (a degree-of-freedom level
// given up short of its load is no level completed: its records hold the state reached).
void point_status_line(double TCONV);
// A degree-of-freedom point (IPTMOD 2, d = IPOINT, level ITERC): the rows of channels 12 and 11
// for the load P and the displacement U of the accepted state, U / P(d) as the flexibility
// column (U itself when |P(d)| < 1e-14); reached false (the first step never converged): -ITERC
// with zeros on 12 and the unit vector of d on 11. The solution writes the status line. A
// target-displacement point (KESTIM 1): PFINAL, UFINAL, the test of UCAP(IDOFTG) against TGTDSP
// by the search state KTGST and, on acceptance, the tangent SKTRC of the last iteration (before
// its symmetrising) and the piles' equivalent stiffnesses on channel 23; true when it ends the
// solution (no output pass).
void estimation_point_records(bool reached,
                              const FArray1<double, 6>& P,
                              const FArray1<double, 6>& U,
                              int& ISTAT);
bool target_point_handshake(FArray1<double, 6>& PFINAL,
                            FArray1<double, 6>& UFINAL,
                            const FArray1<double, 6>& P,
                            FArray1<double, 6>& UCAP,
                            const FArray2<double, 6, 6>& SKTRC,
                            int& ISTAT);
// The cap's loads P (FX, FY, MZ) and displacements U (UX, UY, RZ) at the origin into the envelope
// of the series: places 1-3 and 7-9 of ENVCAPMN and ENVCAPMX, set from P and U when IENVIN is 1.
void ENVCAP2D(const FArray1<double, 3>& P, const FArray1<double, 3>& U);

// ---- The plane solution's specified point: loads or displacements prescribed at a point of
// the cap away from the origin (3 degrees of freedom and 3 reactions, unknowns 4-6).
// SPECSYS2D: the bordered system SSPEC (6 x 6 by columns) from the tangent SCAP, the flags KSPEC
// (non-zero a load given) and the point's coordinates SPCOOR (X, Y). SPECVEC2D: its right-hand
// side RSPEC and the second vector BSPEC (the force vector FCAP, then the prescribed
// displacements) from RCAP, FCAP, SPDISP and UCAP. SPECPT2D: the displacements USPT and loads
// PSPT at the point from the origin's UO and PO (PO takes the given point forces), the
// prescribed point loads PPT; IAWAY 0 for a point at the origin. SPECMARK2D: "*" marks the
// prescribed quantity of each degree of freedom, in MLOAD (loads) or MDISP (displacements).
void SPECSYS2D(FArray2<double, 6, 6>& SSPEC,
               const FArray2<double, 3, 3>& SCAP,
               const FArray1<int, 3>& KSPEC,
               const FArray1<double, 3>& SPCOOR);
void SPECVEC2D(FArray1<double, 6>& RSPEC,
               FArray1<double, 6>& BSPEC,
               const FArray1<double, 3>& RCAP,
               const FArray1<double, 3>& FCAP,
               const FArray1<double, 3>& SPDISP,
               const FArray1<double, 3>& UCAP,
               const FArray1<double, 3>& SPCOOR,
               const FArray1<int, 3>& KSPEC);
void SPECPT2D(const FArray1<double, 3>& UO,
              FArray1<double, 3>& PO,
              const FArray1<double, 3>& SPCOOR,
              FArray1<double, 3>& USPT,
              FArray1<double, 3>& PSPT,
              const FArray1<double, 3>& PPT,
              const FArray1<int, 3>& KSPEC,
              int& IAWAY);
void SPECMARK2D(const FArray1<int, 3>& KSPEC,
                FArray1<FString<1>, 3>& MLOAD,
                FArray1<FString<1>, 3>& MDISP);

// ---- The ends of the plane solution at the points of the stiffness estimations and of the
// incremental analysis.
// PCUR, UCAP: the load (TCONV x the total) and displacement of the accepted state at the origin.
// A degree-of-freedom point (IPTMOD 2): its records on channels 12 and 11 (the solution writes
// the status line); accepted false: the records of a point without a solution.
void dof_point_records_2d(bool accepted,
                          const FArray1<double, 3>& PCUR,
                          const FArray1<double, 3>& UCAP,
                          int& ISTAT);
// An incremental point (IPUSH > 0): PFINAL and UFINAL, the status line (the load fraction
// TCONV reached when it is not the whole load), the output pass and the point's reports.
void incremental_point_2d(const FArray1<double, 3>& PCUR,
                          const FArray1<double, 3>& UCAP,
                          double TCONV,
                          FArray1<double, 6>& PFINAL,
                          FArray1<double, 6>& UFINAL,
                          int& ISTAT);
// A point of the estimation toward a target displacement (KESTIM 1): PFINAL and UFINAL, the
// test of the computed displacement and, on acceptance, the equivalent stiffness SKTRC at the
// origin with the piles' equivalent stiffnesses. True when the ordinary end of the solution
// follows (the search state KTGST is then 0 or below).
bool target_point_2d(const FArray1<double, 3>& PCUR,
                     const FArray1<double, 3>& UCAP,
                     const FArray2<double, 3, 3>& SKTRC,
                     FArray1<double, 6>& PFINAL,
                     FArray1<double, 6>& UFINAL,
                     int& ISTAT);

// ---- Reduction factors of closely spaced piles

// The p-multipliers of every pile p = 1..NPILE moving along Y (REDFACY: PMULT, and YMULT := 1)
// or along Z (REDFACZ: PMULTZ, and YMULTZ := 1); sign is -1 or +1, the sense of the movement.
void REDFACY(double sign);
void REDFACZ(double sign);
// PMULT and YMULT of every pile for the cap's horizontal movement, when PYMODE is 1 to 4: the
// factors along Y and Z (computed anew for PYMODE 1 and 3) weighted by the movement UCAP(2..3),
// or by the load PLOAD(2..3) while the cap has not moved, or by the predefined movement (PYMODE
// 3 and 4). ITCAP: the Newton iteration; KTORS 1: the load is pure torsion about the vertical axis.
void REDFACDIR(const FArray1<double, 6>& UCAP,
               const FArray1<double, 6>& PLOAD,
               int ITCAP,
               int KTORS);

// SCAP: the foundation's stiffness at the origin by central differences of FVEC about UCAP, the
// multipliers of closely spaced piles re-evaluated (REDFACDIR) at every perturbed displacement,
// so that the matrix holds their change with the direction of movement. The steps follow the
// STEPADJ rule from DUINC, ITCAP and KPLAIN; PLOAD and KTORS go to REDFACDIR; ISTAT to every
// FVEC. UCAP is left unchanged, the multipliers at their values for UCAP.
void STIFFRF(FArray2<double, 6, 6>& SCAP,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             FArray1<double, 6>& PLOAD,
             int& ITCAP,
             int& KPLAIN,
             int& KTORS,
             int& ISTAT);

// ---- Passive soil resistance on an embedded cap (ICAPOP > 0)
// FCPAS: the forces and moments that the soil against the cap's side applies at the origin for
// the cap displacement UCAP; SCPAS their stiffness (6 x 6 by columns), the steps scaled from
// DUINC, ITCAP and KPLAIN. CAPPAS/CAPPASK: the load model (ICAPSP 0), one trapezoidal resultant
// against the horizontal movement; CAPSPR/CAPSPRK: the spring model (ICAPSP 1), p-y springs on
// the cap's face as the pseudo-pile NPILE + 1. UCAP is unchanged on return. CAPSPR2D: the spring
// model of the plane (vertical, horizontal, moment from vertical, horizontal, rotation).
void CAPPAS(FArray1<double, 6>& FCPAS, FArray1<double, 6>& UCAP, int& ISTAT);
void CAPPASK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             int& ITCAP,
             int& KPLAIN,
             int& ISTAT);
void CAPSPR(FArray1<double, 6>& FCPAS, FArray1<double, 6>& UCAP, int& ISTAT);
void CAPSPRK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             int& ITCAP,
             int& KPLAIN,
             int& ISTAT);
void CAPSPR2D(FArray1<double, 3>& F, FArray1<double, 3>& U, int& ISTAT);
// The face springs of the spring model. CAPSPRD: R, the forces at the top of the cap face
// (global directions) for the displacement u of that point; the face is discretised (CAPGEO)
// first, and a face below the deepest layer ends the call with status 3 and R = 0. CAPSPRPY:
// the lateral forces Fa, Fb and moments Ma, Mb about the face's top for the face's top
// deflections ua, ub and rotations ta, tb in its own axes (deflection ua + d ta and ub - d tb
// at the depth d below the top), the moduli from the soil criteria at the resultant deflection;
// CAPSPRPY2D the plane twin, one direction (u + d t). Each node of the NCAPIN segments stands for
// its tributary length at its middle; the results are left as they were on a status.
void CAPSPRD(FArray1<double, 6>& R, FArray1<double, 6>& u, int& ISTAT);
void CAPSPRPY(double ua,
              double ta,
              double ub,
              double tb,
              double& Fa,
              double& Fb,
              double& Ma,
              double& Mb,
              int& ISTAT);
void CAPSPRPY2D(double u, double t, double& F, double& M, int& ISTAT);

// The calls that other folders make into the foundation solution, as one table: each entry is
// the routine of this build until a test puts a double in its place; reset_solver_hooks() puts
// the routines back. Callers outside this folder call through the table, never the routine.
using CapSolution = std::function<decltype(CAPSOLV)>;
struct SolverHooks {
    CapSolution capsolv;   // space model
    CapSolution capsolv2d; // plane model
    std::function<void(double sign)> redfacy;
    std::function<void(double sign)> redfacz;
    // The sums over the piles as the space cap solution calls them (FVEC, STIFF).
    std::function<void(FArray1<double, 6>& FCAP, const FArray1<double, 6>& UCAP, int& ISTAT)> fvec;
    std::function<void(FArray2<double, 6, 6>& SCAP,
                       const FArray1<double, 6>& UCAP,
                       const FArray1<double, 6>& DUINC,
                       int ITCAP,
                       int KPLAIN,
                       int& ISTAT)>
        stiff;
    // The plane model's force sum as the plane cap solution calls it (a test puts a foundation
    // of its own in its place).
    std::function<void(FArray1<double, 3>& F, const FArray1<double, 3>& U, int& ISTAT)> fvec2d;
};
SolverHooks& solver_hooks();
void reset_solver_hooks();

// ---- The sums over the piles: one parallel loop over piles 1..NPILE per call
// Each pile's contribution, carried to the origin, goes into that pile's own slot, with its
// status and its conditions; after the loop the calling thread adds the slots in pile order, so
// the sums are bitwise the same on any thread count and schedule. The status word becomes the
// first non-zero status in pile order (unless already set; a pile evaluated with a status set
// adds nothing) and ICOND takes the piles' conditions by precedence (ConditionWord). The thread
// count follows the thread rule (NTHRCAS, NTHRRUN); the wall time goes to TIMING.TPARAL (FVEC
// always; STIFF and FVEC2D to TPRINT when KFLAG is not 0). The channel writes of the piles are
// flushed in pile order. Main thread only.

// FCAP: the forces and moments that the piles apply to the cap at the origin for the cap
// displacement UCAP (space model).
void FVEC(FArray1<double, 6>& FCAP, const FArray1<double, 6>& UCAP, int& ISTAT);
// SCAP: the foundation's tangent stiffness at the origin, the PHEADK stiffnesses carried there;
// DUINC, ITCAP, KPLAIN go to every PHEADK. Every pile adds its matrix (zero when it failed).
void STIFF(FArray2<double, 6, 6>& SCAP,
           const FArray1<double, 6>& UCAP,
           const FArray1<double, 6>& DUINC,
           int ITCAP,
           int KPLAIN,
           int& ISTAT);
// Plane model: FCAP (vertical, horizontal, moment) from the cap displacement UCAP (vertical,
// horizontal, rotation), the force on the piles, PNUM like piles per row.
void FVEC2D(FArray1<double, 3>& FCAP, const FArray1<double, 3>& UCAP, int& ISTAT);
// The combiners: INOUT(k) += IN(k) for the 6, 36 or 3 values.
void FVECSUM(double* INOUT, const double* IN);
void STIFFSUM(double* INOUT, const double* IN);
void FVEC2DSUM(double* INOUT, const double* IN);
// How the loops hand out the piles: contiguous blocks, or chunks of a few piles on demand. The
// sums do not depend on it. On demand is the default: the piles of a group differ in cost (batter,
// position, closure count) and a core shared with other work falls behind, and a block per
// thread waits for the slowest one.
enum class PileSchedule { Static, Dynamic };
inline constexpr PileSchedule kDefaultPileSchedule = PileSchedule::Dynamic;
void set_pile_schedule(PileSchedule schedule);
// What the last loop did: piles evaluated, threads, and the lateral solves of all its head
// evaluations (the closure iterations).
struct PileLoopRecord {
    int piles = 0;
    int threads = 0;
    long long solves = 0;
};
const PileLoopRecord& last_pile_loop();

// ---- Small dense algebra
// Matrices are 1-based in the text and stored by columns: element (i, j) of an order-n matrix at
// [(j - 1) n + i - 1]. No state, no allocation: these run inside the parallel loops over piles.

inline constexpr int kMaxInvertOrder = 12; // largest order that MATINV inverts

// In-place inverse of the leading N x N block (leading dimension NP, N <= 12) by Gauss-Jordan
// elimination with full pivoting. ISING: 0 the inverse was formed; 1 the matrix is singular (an
// exactly zero pivot, or no pivot at all because the entries left are NaN), the block then left
// partly reduced. No message, no status word. INVGJ and INVGJ12 are the same routine under the
// names of the space cap solution's 6 x 6 and 12 x 12 systems.
void MATINV(double* A, int N, int NP, int& ISING);
inline void INVGJ(double* A, int N, int NP, int& ISING) { MATINV(A, N, NP, ISING); }
inline void INVGJ12(double* A, int N, int NP, int& ISING) { MATINV(A, N, NP, ISING); }
// Lengths of the translation and the rotation part of a cap displacement: space model V(1..3)
// and V(4..6); plane model V(1..2) and V(3). MAXABS6/MAXABS3: the largest magnitudes instead.
void VNORM6(const double* V, double& DNORM, double& RNORM);
void MAXABS6(const double* V, double& DMAXA, double& RMAXA);
void VNORM3(const double* V, double& DNORM, double& RNORM);
void MAXABS3(const double* V, double& DMAXA, double& RMAXA);

} // namespace pc
