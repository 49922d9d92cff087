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

// ---- Unit side resistance and end bearing
// Stresses in psi or kPa, forces in lb or kN, lengths in in or m, angles in radians.

// At depth x in a layer of soil code `code` (z = x less the top of layer 1): for the side
// resistance and for the end bearing, the flag is 0 (and both values 0) when the soil profile
// holds a value of at least 1e-10 there, else 1 with the estimates for a driven pile and for a
// drilled shaft. A failed profile lookup (statuses 22 to 26) returns at once.
void UNITRES(int code,
             double x,
             int& iside,
             double& side_driven,
             double& side_drilled,
             int& itip,
             double& tip_driven,
             double& tip_drilled,
             int& status);

// Where the rules are evaluated. SoilTable: the estimates of the soil table (UNITRES), unit
// values at z below the top of layer 1. The curve builders: TMAX of a side t-z curve at z below
// the ground at the pile, and the tip resistance as a force on the tip area; PileCurves is the
// tip curve of the analysis (the sand rule for every code but the clays), HeadCurves that of the
// load-settlement generation (the sand rule for sand and silt only).
enum class ResistanceForm { SoilTable, PileCurves, HeadCurves };

// The place of one evaluation. Only the curve builders read zbeta (the depth from which the
// drilled-shaft beta factor counts), batter (the batter angle, read when IBATTR = 1), area and
// length (tip area and pile length below the ground).
struct ResistanceSite {
    int code = 0;
    double z = 0.0;
    double zbeta = 0.0;
    double batter = 0.0;
    double area = 0.0;
    double length = 0.0;
};

// The profile values at the depth: average effective unit weight, strength c, friction angle,
// and the user's unit side and tip values.
struct SoilAtDepth {
    double gam = 0.0;
    double c = 0.0;
    double phi = 0.0;
    double side = 0.0;
    double tip = 0.0;
};

// Results: side values (unit), tip values (unit in the soil table, forces in the curve
// builders) and the soil code the tip rule took (3 for a layer with c > 0.1 and phi < 1e-4).
struct UnitResistance {
    double side_driven = 0.0;
    double side_drilled = 0.0;
    double tip_driven = 0.0;
    double tip_drilled = 0.0;
    int tip_code = 0;
};

// The side rules (when side) and the tip rules (when tip) of every form; no lookups, no status.
// The side rules are those for a profile without its own side value there; in the curve
// builders the tip starts from the user's value times the area.
void unit_resistance_rules(ResistanceForm form,
                           const ResistanceSite& site,
                           const SoilAtDepth& soil,
                           bool side,
                           bool tip,
                           UnitResistance& out);

// ---- Side t-z and tip q-w curves of a pile
// The caller owns the tables and passes the same ones to TZSIDE and QWTIP. A curve k is column
// k: points (TZZ(i, k), TZT(i, k)), i = 1..NTZPT(k) = 10, movement z against unit transfer t.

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

// The tip area of a pile pulled out, which carries next to no tip load: 1e-4 in^2, in SI its
// square metres.
inline double pullout_tip_area() { return CONTRL.IUNITS == 2 ? 1e-4 * 0.0254 * 0.0254 : 1e-4; }

// The five shapes: points 1..10 of curve k from TZTMAX(k) and, where named, the pile diameter d.
// Drilled shaft in cohesive soil or rock, drilled shaft in sand or silt, driven pile by the
// offshore clay curve (peak at 0.01 d, residual 0.8 TMAX), driven pile in cohesive soil or rock,
// driven pile in sand or silt (a hyperbola by the friction angle TZPHI(k) in degrees; a
// TZTMAX(k) of at most 1e-15 becomes 0.001).
void TZDSCL(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX);
void TZDSSA(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX);
void TZAPICL(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX);
void TZDPCL(int k, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX);
void TZDPSA(int k, TzTable& TZT, TzTable& TZZ, TzValues& TZTMAX, const TzValues& TZPHI);

// The shape of curve k for pile type iptype (1 driven, 2 drilled; any other builds none) and the
// curve's soil code (0: above the ground or in no layer).
void tz_shape(int iptype,
              int code,
              int k,
              double d,
              TzTable& TZT,
              TzTable& TZZ,
              TzValues& TZTMAX,
              const TzValues& TZPHI);

// The section tables of property pp: E A, perimeter and diameter at the top and bottom of every
// section j (entries 2j-1, 2j) at the positions SECPOS below the head (0, B1, B1, ..., Bn).
void axial_section_tables(
    int pp, SecTable& SECEA, SecTable& SECPOS, SecTable& SECPER, SecTable& SECDIA);

// The node curves of pile p (property pp) as every axial builder lays them: curve k at node k,
// TZDEP(k) = head depth + (k - 1) x the vertical spacing, k = 1..NSEGP + 1; TMAX 0 above the
// ground or outside the layers, else the profile's side value or the rule's (the drilled-shaft
// beta factor counting from the pile head); the first near_zero curves in the soil take 1e-6.
// Statuses as TZSIDE.
void tz_node_curves(int p,
                    int pp,
                    int near_zero,
                    int& status,
                    TzTable& TZT,
                    TzTable& TZZ,
                    TzValues& TZTMAX,
                    TzValues& TZPHI,
                    TzCounts& NTZPT,
                    TzValues& TZDEP);

// The side t-z curve of every node of pile p (property pp): curve k at node k, TZDEP(k) its depth
// (TZDEP(1) the pile head, NSEGP + 1 curves), with the section tables. disp is not used. Status
// from the profile lookups (25 for a node below the profile), or 39 when the pile's diameter
// leaves a curve without two distinct movements.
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

// Where a tip curve is taken when the caller places it: the tip depth, the length below the
// ground and the tip soil code.
struct TipPlace {
    double xt = 0.0;
    double le = 0.0;
    int code = 0;
};

// The tip curve of pile p (property pp) on tip area `area` by the tip rules of `form` (the
// analysis's or the load-settlement generation's); phi_tip the friction angle in degrees of the
// curve at the tip node (the sand exponent). The tip lies at the pile's vertical length below
// the head in the layer holding it, unless `place` says otherwise. Statuses as QWTIP.
void tip_curve(ResistanceForm form,
               int p,
               int pp,
               double area,
               double phi_tip,
               int& status,
               TipTable& QTIP,
               TipTable& WTIP,
               const TipPlace* place = nullptr);

// The tip curve of pile p after TZSIDE: tip load QTIP(i) against tip movement WTIP(i), 10
// points, for compression (disp >= 0) or pull-out (disp < 0, tip area 1e-4); places curves 1
// and 2 at the ground depth and rebuilds the section tables. Statuses: the lookups', 32 and 33
// (a driven pile whose tip in clay has no e50 or no resistance, with a warning block on the
// results report and the runtime log), 39 when a zero diameter leaves the curve degenerate.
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
// the reports. Status 32 or 33 (with a warning block) when the tip soil lacks E50 or cohesion;
// 36 (with a warning block) when the movement of an element does not settle.
void LSCURVE(int pp,
             int pass,
             int w,
             int p,
             int& status,
             int& n,
             BranchPoints& loads,
             BranchPoints& displacements);
// The torsional twin: pile-head torques and rotations (radians); status 34 or 35, or 36.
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
using HeadCurveBranch = std::function<decltype(LSCURVE)>;
using UnitResistanceCall = std::function<decltype(UNITRES)>;
using CurveExport = std::function<decltype(TZFILE)>;
struct AxialHooks {
    HeadCurveBranch lscurve;
    HeadCurveBranch trcurve;
    UnitResistanceCall unitres;
    CurveExport tzfile;
    CurveExport tqfile;
};
AxialHooks& axial_hooks();
void reset_axial_hooks();

} // namespace pc
