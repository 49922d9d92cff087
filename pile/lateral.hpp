#pragma once
// The finite-difference beam-column shared by the space model (LLP, two lateral directions) and
// the plane model (LLP2D, one): internal to pile/.
//
// Each direction solves (R y'')'' + Q y'' + Es y = W by a five-band elimination written as the
// recursion y(s) = A(s) + B(s) y(s+1) + C(s) y(s+2), with the head rows (given deflection and a
// pinned, fixed or spring-restrained rotation) on top and a 2x2 system for the zero moment and
// zero shear at the tip. The secant soil modulus Es and the rigidity R follow the deflections,
// so the solve is repeated until no deflection changes by TOLPIL or more.
//
// All work of one call lives in a LateralWork on the caller's stack: nothing is allocated and
// nothing global is written but the pile's own slices, ICOND and the warnings.

#include "common/blocks.hpp"
#include "pile/pile.hpp"

namespace pc::lateral {

// Slot arrays of one direction (slot s = node + 3) and its node arrays.
struct Direction {
    SlotArray y;     // deflection
    SlotArray R, Rn; // rigidity of the solve and the one prepared for the next
    SlotArray Q;     // axial force (compression positive)
    SlotArray W;     // load term: distributed load plus the soil-movement term Es ys
    SlotArray A, B, C;
    // The parts of the difference equation's coefficients at slot s that follow from R and Q
    // alone (rows 5 .. n + 4): b, c without the soil term, d. Written before each solve that
    // reads them; R and Q stay the same between closure iterations without a moment-curvature
    // law.
    SlotArray rb, rc, rd;
    SlotFlags flag;  // hinge flags of the moment-curvature law
    SecantLaws laws; // the moment-curvature law of each slot, for the call's axial force
    NodeArray w;     // distributed load per node
    NodeArray ys;    // free-field soil movement per node
    int code = 1;    // head connection: 1 pinned, 2 fixed, other a rotational spring
    double spring = 0.0;
    double yt = 0.0; // head deflection
    double t = 0.0;  // head rotation
};

// The two directions of the space model side by side, slot s in elements 2s - 2 (first
// direction) and 2s - 1 (second), for the elimination of both in one pass.
struct alignas(16) LanePairs {
    double v[2 * kNodeSlots];
};

// Everything one call works with. Es is shared by the directions.
struct LateralWork {
    int p = 0;
    int ip = 0;
    int n = 0;
    int ndir = 1;
    bool plane = true;
    double h = 0.0, h2 = 0.0, h4 = 0.0;
    double P = 0.0;
    bool user_py = false;  // the pile's own input p-y curves
    bool movement = false; // NSMOV or the pile's nodal table: soil movement enters W
    Direction dir[2];
    // The space model's rigidity, row terms and recursion coefficients in lane pairs.
    LanePairs pR, prb, prc, prd, pA, pB, pC;
    SlotArray Es;
    NodeArray yr, esn, esys, psoil; // node arrays of the p-y routines
    SlotArray ysl1, ysl2;           // the soil movement in slots, for the input p-y curves
    int solves = 0;
};

// The head values after closure: the moment -R y'' at the head and the trapezoidal integral of
// p - W along the pile.
struct HeadValues {
    double V = 0.0;
    double M = 0.0;
};

// LLP and LLP2D on a work the caller provides (the entries put one on their stack); what the
// work holds after the call is the closed state of the pile.
LateralResult space_pile(LateralWork& wk,
                         int p,
                         double yt1,
                         double t1,
                         double yt2,
                         double t2,
                         double P,
                         double T,
                         double& V1,
                         double& V2,
                         double& M1,
                         double& M2,
                         int& status,
                         const FArray1<double, 6>& d,
                         const FArray2<double, 6, 6>& TLOCGL,
                         const SlotArray& AXDISP,
                         const SlotArray& AXFORC);
LateralResult plane_pile(LateralWork& wk,
                         int p,
                         double yt,
                         double t,
                         double P,
                         double& V,
                         double& M,
                         int& status,
                         const FArray1<double, 3>& d,
                         const FArray2<double, 3, 3>& G,
                         const SlotArray& AXDISP,
                         const SlotArray& AXFORC);

// The bending moment -R y'' of direction k at slot s (4 .. n + 5) of a solved work.
double moment_at(const LateralWork& wk, int k, int s);

// The closure loop of a prepared work (steps from the rigidity on). Returns the outcome; on
// Closed the head values of each direction are in head[0..ndir-1].
LateralResult solve_pile(LateralWork& wk, const SlotArray& AXFORC, int& status, HeadValues* head);

// The row terms of the rigidity and axial force the next solves read.
void prepare_rows(LateralWork& wk);

// What one solve tells of its new deflections: all finite, and every one of slots 4 .. n + 4
// less than the tolerance away from the deflection it replaces.
struct SolveChecks {
    bool finite = true;
    bool within = true;
};
// One solve of every direction of a work with its row terms, head rows, soil modulus and load
// terms in place: the new deflections replace y.
SolveChecks solve_directions(LateralWork& wk, double tol);

// The head-stiffness evaluations of pile p (PHEADK): inside this scope, on this thread, the
// lateral analyses of pile p after the first take the section rigidity of each slot and the
// space model's first soil modulus (the subgrade modulus times the depth below the ground line)
// from the first, instead of looking them up by depth again. The caller guarantees that the
// pile's nodes, sections and soil stay as they are inside the scope. A scope opened inside
// another keeps nothing of its own.
class DepthTermsScope {
  public:
    explicit DepthTermsScope(int p);
    ~DepthTermsScope();
    DepthTermsScope(const DepthTermsScope&) = delete;
    DepthTermsScope& operator=(const DepthTermsScope&) = delete;

  private:
    bool active_;
};

// With soil movement the p-y routines take the deflection relative to the moving soil and are
// given no movement of their own: these zeros, in place of the movement arrays.
const NodeArray& no_movement();

// The space model's soil modulus of the first solve: the subgrade modulus at each node times
// its depth below the ground line, 0 above the soil.
void first_subgrade_modulus(LateralWork& wk);

// Clears the slot and node arrays a call reads before it writes them.
void clear_work(LateralWork& wk);
// The pile's data of an analysis of pile p under the axial force P (one lateral direction in the
// plane model, two in space), then the work cleared.
void start_work(LateralWork& wk, int p, double P, bool plane);

// The arguments of the output passes (KFLAG 1 and 2) beyond the closed work: those of the space
// model (torque, head displacements, rotation) or of the plane model (head displacements, the
// matrix to the plane's axes).
struct OutputPassArgs {
    double T = 0.0;
    const FArray1<double, 6>* d6 = nullptr;
    const FArray2<double, 6, 6>* tlocgl = nullptr;
    const FArray1<double, 3>* d3 = nullptr;
    const FArray2<double, 3, 3>* g = nullptr;
    const SlotArray* axdisp = nullptr;
    const SlotArray* axforc = nullptr;
};

// The profile results, their storage and the equivalent stiffnesses of a closed analysis, after
// the head values are set: KFLAG 1 stores the pile-top values and the node record of the pile
// (and widens its envelopes), KFLAG 2 writes its rows of EQKTOP and EQKNOD. With soil movement
// the load terms W are put back to the distributed load.
void output_pass(LateralWork& wk, const HeadValues* head, const OutputPassArgs& args, int& status);

} // namespace pc::lateral
