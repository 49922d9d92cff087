#pragma once
// Axial and torsional pile curves: the t-z, tip and torque curves of the piles and their export.

#include <functional>

#include "common/blocks.hpp"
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

// ---- Side t-z and tip q-w curves of a pile, and its axial force and movement profile
// The caller owns the tables and passes the same ones to TZSIDE, QWTIP and AXPROF. A curve k is
// column k: points (TZZ(i, k), TZT(i, k)), i = 1..NTZPT(k) = 10, movement z against unit transfer t.

inline constexpr int kTzRows = 50;      // points a curve column holds
inline constexpr int kTzCurves = 112;   // curves of a pile
inline constexpr int kTzPoints = 10;    // points of every t-z and tip curve
inline constexpr int kSecEntries = 250; // section-table entries
inline constexpr int kTipRows = 50;     // points the tip table holds
using TzTable = FArray2<double, kTzRows, kTzCurves>;
using TzValues = FArray1<double, kTzCurves>;
using TzCounts = FArray1<int, kTzCurves>;
using SecTable = FArray1<double, kSecEntries>;
using TipTable = FArray1<double, kTipRows>;

// The side t-z curve of every node of pile p (property pp): curve k at node k, TZDEP(k) its depth
// (TZDEP(1) the pile head, NSEGP + 1 curves), with the section tables. disp is not used.
void TZSIDE(int p,
            int pp,
            double disp,
            int& status,
            TzTable& TZT,
            TzTable& TZZ,
            TzValues& TZTMAX,
            TzValues& TZPHI,
            SecTable& SECEA,
            SecTable& SECPOS,
            SecTable& SECPER,
            SecTable& SECDIA,
            TzCounts& NTZPT,
            TzValues& TZDEP);

// The tip curve of pile p after TZSIDE: tip load QTIP(i) against tip movement WTIP(i), 10
// points, for compression (disp >= 0) or pull-out (disp < 0); rebuilds the section tables.
void QWTIP(int p,
           int pp,
           double disp,
           int& status,
           TzTable& TZT,
           TzTable& TZZ,
           TzValues& TZTMAX,
           TzValues& TZPHI,
           SecTable& SECEA,
           SecTable& SECPOS,
           SecTable& SECPER,
           SecTable& SECDIA,
           TzValues& TZDEP,
           TipTable& QTIP,
           TipTable& WTIP);

// The axial movement AXDISP and force AXFORC of every node k of pile p (property pp) in slot
// k + 3, for the axial head displacement d (compression positive), from the curves TZSIDE and
// QWTIP built for the sign of d and the first nqwpt points of the tip curve; the tip movement is
// found from the property's generated load-settlement row. The caller clears both profiles. The
// status word is neither read nor set; a profile that does not converge sets ICOND := 4. Runs on
// worker threads, one pile per call, on the caller's tables.
void AXPROF(int p,
            int pp,
            double d,
            int& status,
            int nqwpt,
            FArray1<double, kNodeSlots>& AXDISP,
            FArray1<double, kNodeSlots>& AXFORC,
            TzTable& TZT,
            TzTable& TZZ,
            TzValues& TZTMAX,
            TzValues& TZPHI,
            SecTable& SECEA,
            SecTable& SECPOS,
            SecTable& SECPER,
            SecTable& SECDIA,
            TzCounts& NTZPT,
            TzValues& TZDEP,
            TipTable& QTIP,
            TipTable& WTIP);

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

// The curve generators as the input echo calls them. A test may replace them by doubles and must
// restore them (reset_axial_hooks); this is test configuration, not run state.
using HeadCurveBranch = std::function<void(
    int pp, int pass, int w, int p, int& status, int& n, BranchPoints& f, BranchPoints& u)>;
struct AxialHooks {
    HeadCurveBranch lscurve;
    HeadCurveBranch trcurve;
};
AxialHooks& axial_hooks();
void reset_axial_hooks();

} // namespace pc
