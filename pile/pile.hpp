#pragma once
// The single-pile analysis: the response of one pile to given pile-head displacements. Built so
// far: the discretisation of a pile into nodes and its node-to-layer map, and the laterally
// loaded pile with its nodal inputs.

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
// at PCORX) or 13 (PILESEG2D, plane model, node 1 at PTOPX). Neither reads nor clears the status;
// both run on worker threads, one pile per call, and write only pile p's node tables.
void PILESEG(int p, int& istat);
void PILESEG2D(int p, int& istat);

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
