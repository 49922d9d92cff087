#pragma once
// Axial and torsional pile curves: the t-z, tip and torque curves of the piles and their export.

#include <functional>

#include "common/farray.hpp"

namespace pc {

// The t-z block of pile p on the curve file (channel 28), right after its p-y block, in the
// form ICRVBN chooses.
void TZFILE(int p, int& status);
// The torque block of pile p, after its t-z block (space model only).
void TQFILE(int p, int& status);

// ---- Unit side and tip resistance for the soil echo
// At depth x in a layer of soil code `code`: for the side friction and for the tip resistance,
// the flag is 0 (and both values 0) when the soil profile holds a value of at least 1e-10
// there, else 1 with the estimates for a driven pile and for a drilled shaft (internal units).
// The profile lookups may set the status (25, 26 below the profile); it then returns at once.
void UNITRES(int code,
             double x,
             int& iside,
             double& side_driven,
             double& side_drilled,
             int& itip,
             double& tip_driven,
             double& tip_drilled,
             int& status);

// ---- Pile-head load-settlement and torque-rotation curves

// Points of one branch of a generated pile-head curve (9 from the t-z integration; the two
// branches and the origin must fit the 50 points of a stored curve).
inline constexpr int kMaxBranchPoints = 24;
using BranchPoints = FArray1<double, kMaxBranchPoints>;

// One branch of the pile-head load-settlement curve of pile property pp, computed with the data
// of representative pile p: pass 1 pull-out, pass 2 compression. n points of pile-head load and
// displacement as positive magnitudes in the order of increasing tip movement; writes row pp of
// LSTAB and the reports on channels 20, 27 and 34. w, the generated curve number, only titles
// the reports. Status 32 or 33 (with a warning block) when the tip soil lacks E50 or cohesion.
void LSCURVE(int pp,
             int pass,
             int w,
             int p,
             int& status,
             int& n,
             BranchPoints& loads,
             BranchPoints& displacements);
// The torsional twin: pile-head torques and rotations (radians); status 34 or 35.
void TRCURVE(int pp,
             int pass,
             int w,
             int p,
             int& status,
             int& n,
             BranchPoints& torques,
             BranchPoints& rotations);

// The calls that other folders make into the axial curves, as one table: each entry is the
// routine of this build until a test puts a double in its place; reset_axial_hooks() puts the
// routines back. Callers outside this folder call through the table, never the routine itself.
using HeadCurveBranch = std::function<void(
    int pp, int pass, int w, int p, int& status, int& n, BranchPoints& f, BranchPoints& u)>;
using UnitResistance = std::function<void(int code,
                                          double x,
                                          int& iside,
                                          double& side_driven,
                                          double& side_drilled,
                                          int& itip,
                                          double& tip_driven,
                                          double& tip_drilled,
                                          int& status)>;
using CurveExport = std::function<void(int p, int& status)>;
struct AxialHooks {
    HeadCurveBranch lscurve;
    HeadCurveBranch trcurve;
    UnitResistance unitres;
    CurveExport tzfile;
    CurveExport tqfile;
};
AxialHooks& axial_hooks();
void reset_axial_hooks();

} // namespace pc
