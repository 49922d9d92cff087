#pragma once
// The single-pile analysis: the response of one pile to given pile-head displacements. Built so
// far: the discretisation of a pile into nodes and its node-to-layer map, the laterally loaded
// pile with its nodal inputs, the axial and torsional head response, and the head forces and
// head stiffness of a space pile.

#include <string_view>

#include "common/blocks.hpp"
#include "common/farray.hpp"

namespace pc {

// Discretisation of pile p (its property's NSEGP equal segments along the axis): ZNODE (vertical
// depth) and SNODE (axial position) of nodes 1 (the head) to NSEGP + 1 (the tip), and for every
// soil layer the first and last node NLAY1/NLAY2 with the marker KLAYND (1: the layer holds
// nodes, real or above a buried head). With IBATTR 1 the depths of a batter pile advance by the
// segment times cos PBATT. A pile with input p-y curves gets nodes only. A pile reaching below
// the deepest layer (or a pile without input curves when there are no layers) writes the fatal
// message to the results report and the log and sets the status: 3 (PILESEG, space model, node 1
// at PCORX) or 13 (PILESEG2D, plane model, node 1 at PTOPX), then the warning of
// warn_pile_below_soil. Neither reads nor clears the status; both run on worker threads, one pile
// per call, and write only pile p's node tables.
void PILESEG(int p, int& istat);
void PILESEG2D(int p, int& istat);

// The warning that names pile p (a plane row or a space pile) whose tip lies below the deepest
// soil layer, or that has no soil layers: at the line of its property's length, the pile and
// its line, its tip and the deepest layer's bottom with its line, in the input's units (as the
// file gives them); `after`, when not empty, follows as a line of its own. On the log and the
// results report; callable from a worker thread.
void warn_pile_below_soil(int p, std::string_view after = {});

// The values every discretisation would write identically: the segment length HSEG of every
// pile property (the cap's row included) and LAYTOP(NLAYER + 1) := LAYBOT(NLAYER). Called once on
// the main thread when the pile properties and the soil layers are complete, so that the
// discretisations in the parallel loops find them stored and only read them.
void set_pile_segments();

// ---- The laterally loaded pile: a finite-difference beam-column on nonlinear p-y springs.
// Node j of a pile (1 the head, NSEGP + 1 the tip) is held in slot j + 3 of a slot array: the
// head in slot 4, the tip in slot n + 4, three points of the difference scheme beyond each end
// (n + 7 slots, at most 107). Node arrays hold node j in element j. Internal units; deflection
// positive along the pile's lateral axis of the direction, x down the pile.
using SlotArray = FArray1<double, kNodeSlots>;
using SlotFlags = FArray1<int, kNodeSlots>;
using NodeArray = FArray1<double, kNodeSlots>;

// How one lateral analysis of a pile ended. The caller of a parallel loop keeps it in the pile's
// own slot; the head forces and moments are set only when the analysis closed.
enum class LateralCond : int {
    Closed = 0,     // the deflections closed within MAXITP solves
    NoClosure = 1,  // MAXITP solves without closure: ICOND := 1 and the warning as well
    SoilStatus = 2, // a p-y routine set a status (raised in the caller's status word too)
    NotFinite = 3,  // a deflection, curvature, moment or rigidity not finite: ICOND := 1, warning
};
struct LateralResult {
    LateralCond cond = LateralCond::Closed;
    int solves = 0; // solves of the banded system made (closure iterations)
    bool closed() const { return cond == LateralCond::Closed; }
};

// Space model: the two lateral directions of pile p, coupled through the secant soil modulus of
// the resultant deflection. yt1, yt2 the head deflections along the pile's second and third
// axes; t1, t2 the head rotations (the head slopes are dy/dx = -t1 and dz/dx = -t2); P the axial
// head force (compression positive); T the head torque, d the head displacements in pile axes
// and TLOCGL the pile-to-global rotation (output passes only); AXDISP, AXFORC the axial
// displacement and force profiles in slots. Results: V1, V2 the lateral head forces, M1, M2 the
// head moments (-R y'' at the head). The status word is only raised (never read or cleared): a
// p-y routine's failure ends the call at once. Runs on worker threads, one pile per call: work
// arrays on the stack, nothing allocated; it writes only the pile's own slices, ICOND (an atomic
// store of 1) and its warnings.
LateralResult LLP(int p,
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

// Plane model: one direction; t the head slope dy/dx; d the three head displacements in pile
// axes and G the matrix from pile axes to the plane's axes (output passes only).
LateralResult LLP2D(int p,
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

// ---- The axial and torsional head response, the head forces and the head stiffness
// Where the lookup of a pile-head curve ended: within the curve, beyond its last point (bearing;
// the positive twist) or below its first (pull-out; the negative twist).
enum class CurveEnd : int { Inside = 0, BeyondLast = 1, BelowFirst = 2 };

// Axial head force F of pile p for the axial head displacement x (along the pile, compression
// positive) from its load-settlement curve (ILSCRV(p) > 0 a user curve, else the generated curve
// -ILSCRV(p)); x = 0 gives 0 at once. Beyond an end of the curve F is 0, or the end value with
// IEXTLS 1, and a warning goes to the warnings scratch (channel 25) and NWBEAR or NWPULL only
// while KWARN is 1. With IAXVAR 1 on a generated curve (and unless F dropped to 0 at an end) the
// axial profile AXDISP/AXFORC is computed, F becomes its head force and AXFORC is scaled by
// PAXF(p); the caller scales F. Both profiles are cleared on entry; the status word only goes to
// the profile's steps. PAXIAL2D: the plane model's wording of the warnings. Worker threads, one
// pile per call: the counters rise atomically and each warning is written as one unit.
CurveEnd PAXIAL(int p, double& F, double x, SlotArray& AXDISP, SlotArray& AXFORC, int& ISTAT);
CurveEnd PAXIAL2D(int p, double& F, double x, SlotArray& AXDISP, SlotArray& AXFORC, int& ISTAT);
// Torque T of pile p for the twist u(4) of its head displacements u in pile axes, from its
// torque-rotation curve (ITRCRV), ends and warnings as PAXIAL (counted in NWTORS); a zero twist
// is looked up like any other.
CurveEnd PTORS(int p, double& T, const FArray1<double, 6>& u);
// Initial slope K of the load-settlement (torque-rotation) curve of pile p: its segment that
// ends at the first point from the second on at or beyond zero, else its last; 0 for a curve of
// fewer than two points.
void KAXINI(int p, double& K);
void KTRINI(int p, double& K);

// How one head evaluation of a pile ended; the caller of a parallel loop keeps it in the pile's
// own slot. A failed discretisation shows as LateralCond::SoilStatus. PHEADK: the first
// evaluation whose lateral analysis did not close, and the solves of all thirteen.
struct PileHeadResult {
    LateralResult lateral;
    CurveEnd axial = CurveEnd::Inside;
    CurveEnd torsion = CurveEnd::Inside;
};

// Space model. FHEAD: the forces and moments FX, FY, FZ, MX, MY, MZ that pile IPILE applies to
// the cap at its head (global axes, X down) for the head displacement DHEAD (UX, UY, UZ, RX, RY,
// RZ, global axes, at the head): PILETRAN, PAXIAL, PTORS, PILESEG and LLP in this order, the
// axial force scaled by PAXF, no torque on a head pinned in either direction, all times PNUM.
// The evaluation works on its own status word and raises ISTAT with a code it sets; FHEAD is then
// zero (and LLP does not run after a failed PILESEG). Worker threads, one pile per call: work on
// the stack, nothing allocated.
PileHeadResult
PHEADF(int IPILE, FArray1<double, 6>& FHEAD, const FArray1<double, 6>& DHEAD, int& ISTAT);
// SHEAD(i, j): the change of head force i per unit change of head displacement j, by central
// differences of PHEADF (the base, then six plus and six minus steps); steps 1e-7 (in, generic)
// or 2.54e-9 (m) and 1e-11 rad, adjusted by STEPADJ from the cap's last increment DUINC, its
// iteration ITCAP and KPLAIN. Not symmetrised. DHEAD is not changed.
PileHeadResult PHEADK(int IPILE,
                      FArray2<double, 6, 6>& SHEAD,
                      const FArray1<double, 6>& DHEAD,
                      const FArray1<double, 6>& DUINC,
                      int ITCAP,
                      int KPLAIN,
                      int& ISTAT);
// The slab program's coupled pile points: the same at the plain steps (KPLAIN 1, ITCAP 0, no
// last increment) on the caller's own status word.
PileHeadResult
PHEADK(int IPILE, FArray2<double, 6, 6>& SHEAD, const FArray1<double, 6>& DHEAD, int& ISTAT);

// The cap's pseudo-pile NPILE + 1: NCAPIN segments down the cap face from the cap top
// PCORX(NPILE + 1) (stored again as XCAPTP), ZNODE and the layer ranges (nodes only with input
// p-y curves). A cap reaching below the deepest layer: the fatal message and status 3 (in both
// models). SNODE and HSEG are not written. Main thread.
void CAPGEO(int& istat);
void CAPGEO2D(int& istat);

// Nodal inputs of the lateral solution of pile p; they read global tables and write only the
// caller's arrays. SECEI: the secant rigidity EI and the hinge flags at slots 4 .. n + 4 from the
// curvatures of the deflections y, about z (dir 0) or y (dir 1), for the axial force P.
void SECEI(int p, int dir, double P, SlotArray& EI, const SlotArray& y, SlotFlags& flag);
// SECEI in two steps, for the closure iterations of one analysis where only the deflections
// change: the rigidity law of each slot (by the node's depth, the direction and the axial force),
// then the rigidity and flags from the curvatures under those laws.
struct SecantLaw {
    enum Kind { Elastic, Capacity, KeyPoints, Curves };
    Kind kind = Elastic;       // Elastic: flag 0, the rigidity kept
    int set = 0;               // moment-curvature set
    int curve = 0;             // Curves: the lower of the curves that bracket the axial force
    bool between = false;      // Curves: interpolated in axial force up to the next curve
    double kn = 0.0, mn = 0.0; // Capacity: curvature and moment of the capacity
};
struct SecantLaws {
    SecantLaw at[kNodeSlots]; // slot s in at[s - 1]
    double P = 0.0;
};
void plan_secant(int p, int dir, double P, SecantLaws& laws);
void secant_rigidity(
    int p, const SecantLaws& laws, SlotArray& EI, const SlotArray& y, SlotFlags& flag);
// The elastic-perfectly plastic rigidity of key-point set s at curvature k, at zero axial load.
void MPHIUSR(int s, double k, double& ei, int& flag);
// Distributed load (DLOAD) and soil movement from the pile's nodal table (SMOVE) or from the
// soil-movement profile resolved for the pile (SMPROF), first and second lateral direction, at
// nodes 1 .. n + 1; 0 outside the table. ZERNOD1-3: entries 1 .. n + 1 set to 0.
void DLOAD1(int p, NodeArray& w);
void DLOAD2(int p, NodeArray& w);
void SMOVE1(int p, NodeArray& ys);
void SMOVE2(int p, NodeArray& ys);
void SMPROF1(int p, NodeArray& ys);
void SMPROF2(int p, NodeArray& ys);
void ZERNOD1(int p, NodeArray& a);
void ZERNOD2(int p, NodeArray& a);
void ZERNOD3(int p, NodeArray& a);
// After a cap solution that ended short of its load, when the soil's movement was its only load
// (cap_loaded: a load or a specified displacement at the cap; no pile carried a distributed
// load): a warning naming the first pile and node below its ground line where the soil moves in
// a layer whose p-y curve rises from zero deflection with an infinite slope (soil codes 1, 3 and
// 13), its soil code and the movement there, and why the cap iterations cannot settle where the
// pile follows the soil; failing such a node, the first moving node on a curve of finite slope
// (not liquefied sand, code 11), with the smaller load steps that may settle. On the runtime log,
// and on the results report when to_results. Main thread; nothing else is kept.
void note_soil_movement_stop(bool to_results, bool cap_loaded);

// ---- Pile transformations and the difference step rule
// Matrices are 1-based in the text and stored by columns: element (i, j) of an order-n matrix at
// [(j - 1) n + i - 1]. None of these routines keeps state or allocates: they run inside the
// parallel loops over piles, each thread with its own output storage.

// The four 6 x 6 transformations of pile (or cap pseudo-pile) p = 1..NPILE+1 from its head
// coordinates PCORX/Y/Z and angles PALPHA, PBETA, PTHETA. TFORIG carries a head force (global
// axes) to the origin: the force, and the moment plus r x force; TDHEAD, its transpose, carries
// an origin displacement to the head: the translation plus rotation x r, and the rotation.
// TLOCGL turns pile-axis components (x along the pile, then y, z) to global ones: the rotation R
// on both diagonal blocks, column j of R being pile axis j; TGLLOC is its transpose.
void PILETRAN(int p,
              FArray2<double, 6, 6>& TFORIG,
              FArray2<double, 6, 6>& TDHEAD,
              FArray2<double, 6, 6>& TLOCGL,
              FArray2<double, 6, 6>& TGLLOC);
// OUT(k) = T IN(k) for the N vectors of order 6 (TRANS6, MULT6) or 3 (TRANS3, TRANS3B) stored one
// after the other; with N = 6 (3) a matrix product. Each vector is read whole before its result
// is written, so OUT may be IN. N <= 0 leaves OUT untouched.
void TRANS6(double* OUT, const double* T, const double* IN, int N);
void MULT6(double* OUT, const double* T, const double* IN, int N);
void TRANS3(double* OUT, const double* T, const double* IN, int N);
void TRANS3B(double* OUT, const double* T, const double* IN, int N);

// The step rule of the central-difference stiffnesses of the space model: HSTEP (translation)
// and RSTEP (rotation) come in as the base steps and leave adjusted from the iteration count
// ITCAP and the last Newton increment DUINC(1..6); KPLAIN 1 keeps them.
void STEPADJ(const double* DUINC, double& HSTEP, double& RSTEP, int KPLAIN, int ITCAP);
// The steps of those stiffnesses (the pile heads, the cap's passive resistance, the multipliers
// of closely spaced piles): the base steps of the unit system, the translation 1e-7 in inches
// (and generic units) or the same length in metres and the rotation 1e-11 radians, then STEPADJ.
void difference_steps(const double* DUINC, int KPLAIN, int ITCAP, double& HSTEP, double& RSTEP);
// ---- Per-pile results of the output passes and the envelopes they widen
// The node record of one pile: quantity q (a result column) of slot s at (s, q), the caller's
// own (a local of the lateral solution). The store routines write only pile IPILE's entries of
// PTRES, PRRES and the envelopes, and read IENVIN: any number of piles may store at once. An
// envelope entry pair (min, max) takes a value v thus: with IENVIN 1 both become v; then a v
// above the maximum or below the minimum widens it (an equal value, or a NaN, changes nothing).
using NodeRecord = FArray2<double, kNodeSlots, kNumResultCols>;

// Space model: PTRES columns 1-6 DGLOB, 7-12 FGLOB, 13 STRHD, 14-19 DLOC, 20-25 FLOC, 26 STRHD,
// and their envelopes. D: displacements and rotations, F: forces and moments; GLOB in
// structural axes, LOC in pile axes (axial, lateral y, lateral z, twist, about y, about z).
void SAVPTOP(int IPILE,
             double STRHD,
             const FArray1<double, 6>& DGLOB,
             const FArray1<double, 6>& DLOC,
             const FArray1<double, 6>& FGLOB,
             const FArray1<double, 6>& FLOC);
// Plane model: columns 1-7 and 14-20 only (the columns named after each argument).
void SAVPTOP2D(int IPILE,
               double DX,     // 1: head displacement along structural X
               double DY,     // 2: along structural Y
               double ROT,    // 3: head rotation
               double DAX,    // 14: axial displacement
               double DLAT,   // 15: lateral displacement
               double ROTL,   // 16: head rotation
               double FX,     // 4: head force along structural X
               double FY,     // 5: along structural Y
               double FM,     // 6: head moment
               double FAX,    // 17: axial force
               double FLAT,   // 18: lateral force
               double FML,    // 19: head moment
               double STRHD); // 7 and 20: stress at the head
// The node arrays of the space model into the record, all slots, each into its quantity:
// y1 2, y2 3, M1 9, M2 10, V1 12, V2 13, p1 15, p2 16, stress 19, R1 20, R2 21, resultants of y
// 4, of M 11, of p 17, of V 14, moment ratio 24, shear ratio 25, axial displacement 1, axial
// force 18, structural X, Y, Z 5, 6, 7 and their horizontal resultant 8, W1 22, W2 23, slopes
// S1 26, S2 27, hinge flags 28, 29 (as reals). Clears nothing.
void PACKNOD(NodeRecord& RNODE,
             const SlotArray& y1,
             const SlotArray& y2,
             const SlotArray& M1,
             const SlotArray& M2,
             const SlotArray& V1,
             const SlotArray& V2,
             const SlotArray& p1,
             const SlotArray& p2,
             const SlotArray& stress,
             const SlotArray& R1,
             const SlotArray& R2,
             const SlotArray& yres,
             const SlotArray& Mres,
             const SlotArray& pres,
             const SlotArray& Vres,
             const SlotArray& mratio,
             const SlotArray& vratio,
             const SlotArray& axdisp,
             const SlotArray& axforce,
             const SlotArray& X,
             const SlotArray& Y,
             const SlotArray& Z,
             const SlotArray& horizontal,
             const SlotArray& W1,
             const SlotArray& W2,
             const SlotArray& S1,
             const SlotArray& S2,
             const SlotFlags& hinge1,
             const SlotFlags& hinge2);
// The plane model's: the record cleared first, so that the quantities of the second direction
// and of the resultants are 0.
void PACKNOD2D(NodeRecord& RNODE,
               const SlotArray& y,
               const SlotArray& M,
               const SlotArray& V,
               const SlotArray& p,
               const SlotArray& stress,
               const SlotArray& R,
               const SlotArray& mratio,
               const SlotArray& vratio,
               const SlotArray& axdisp,
               const SlotArray& axforce,
               const SlotArray& X,
               const SlotArray& Y,
               const SlotArray& W,
               const SlotArray& S,
               const SlotFlags& hinge);
// Slots 4..NTIP of every quantity of the record into PRRES and the profile envelopes of pile
// IPILE; nothing when NTIP < 4.
void SAVNODE(int IPILE, int NTIP, const NodeRecord& RNODE);
// The structural components (X, Y, Z) of a vector of pile IPILE given in its own axes (x along
// the pile, y, z): the rotation that PILETRAN puts in TLOCGL.
void ROTPILE(int IPILE, double x, double y, double z, double& X, double& Y, double& Z);
// ESNODE(j) := SEQNOD(IPILE, j) for the nodes j = 1..NSEGP + 1 of the pile; nothing else.
void NODEQK(int IPILE, NodeArray& ESNODE);

} // namespace pc
