#pragma once
// The run: the entry, the run driver, the run files, the input step, the analysis driver and
// the end of the run. Every routine takes the status word by reference and does nothing when
// it is already non-zero, unless it says otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "common/farray.hpp"
#include "common/fstring.hpp"

namespace pc {

// The exported entry without its C linkage: 1 when mode is not 1; otherwise one whole run and
// its final status. A call while another runs in the process is refused with kStatusBusy.
int run_entry(int mode);

void RUNDRV(int& status);
void OPNFIL(int& status);
void ENDRUN(int& status);
void EXTIME();
void TIMSUM(int& mode);
// The duration record of the timing reports for t seconds.
std::string duration_record(double t);

// Input step, conversion, echo and analysis driver. READIN sets the status to 37, 38 or 39 on
// an input error (after a warning naming file, line, section and item) and to 40 when the
// curve file cannot be opened.
void READIN(int& status);
void CONVIN();
// Report heading pieces and labels, filled by the input step.
void DATTIM();
void UNITLB(int code, int kips);
void COLLAB(int model);
void ECHOIN(int& status);
// The analysis driver: every load case, then every load combination, the envelope reports,
// the printed p-y curves and the curve export. ipyprt is the IPYPRT that RUNDRV set aside.
// Status 4 on a stop request; a status of a solution or of the analysis points ends it at once.
void ANLDRV(int& ipyprt, int& status);
// The printed name of a load-type code, blank-padded.
void LDTYPN(int code, FString<32>& name);

// The driver's own values for the analysis in progress, kept across the whole driver: the load
// vector at the cap origin (FX, FY, FZ, MX, MY, MZ; in the plane model the moment is also in
// the third place, so that the first three are FX, FY, MZ), its base copy, the specified
// degrees of freedom as CASDOF gives them (plane model: the sixth displacement and flag also in
// the third place of the saved displacements and of the flags), the results of the solution.
struct DriverState {
    int ndof = 6;              // 3 in the plane model
    int icase = 0;             // the load case; 0 during the combinations
    int work = 0;              // work word of the solution, read by nothing
    bool holds_kpoint = false; // channel 12 opened by the driver and not closed since
    FArray1<double, 6> load{};
    FArray1<double, 6> base{};
    FArray1<double, 6> spload{};
    FArray1<double, 6> spdisp{};
    FArray1<double, 6> spdisp_saved{};
    FArray1<double, 3> sploc{};
    FArray1<int, 6> spflag{};
    FArray1<double, 6> resload{};
    FArray1<double, 6> resdisp{};
};

// Pieces of the load-case analysis, shared by the ordinary analysis and the analysis points.
// The first assembly of a case: CASRES, CASDOF (specified case), then without the distributed
// loads and soil movement when IANOPT >= 1, else DLCASE and SMCASE; base copy kept.
void assemble_case_loads(DriverState& d);
// The assembly at a point: CASRES, CASDOF, DLCASE, ADDHAX, SMCASE; base copy kept.
void reassemble_case_loads(DriverState& d);
// One solution of the load case: channel 23 opened with its first line, status 0, the soil
// movement scaled to the case, the cap solution of the model (series 0), channel 23 closed.
void solve_case_point(DriverState& d, int& status);
// The solution under the full loads, the last point of every load case; first says whether it
// is also the case's first point (then only the status file gets its line).
void full_load_point(DriverState& d, bool first, int& status);
// The points of a load case that asks for a stiffness estimation (IANOPT >= 1) or incremental
// points (KINCR >= 1), from their preparation to the full-load point; called after the first
// assembly. On return with a status other than 0 the driver closes its channels and ends.
void analysis_points(DriverState& d, int& status);
// An estimation toward target displacements (IANOPT >= 11) gives its n load levels followed by
// 12 target values; the entries n + k of its level list, k from 1:
inline constexpr int kTargetValues = 12;
inline constexpr int kTargetKind = 1;   // 1 target deflection, 0 total applied load
inline constexpr int kTargetDof = 2;    // controlled degree of freedom, 1..6
inline constexpr int kTargetFirst = 3;  // target displacements X, Y, Z, RX, RY, RZ: 3..8
inline constexpr int kTargetTol = 9;    // tolerance of the search, percent
inline constexpr int kTargetIter = 10;  // iteration limit of the search
inline constexpr int kTargetAxial = 11; // > 0: axial loads in the piles in the equivalent stiffness
inline constexpr int kTargetScaleDof = 12; // not 0: only the controlled component is scaled
// A real-valued entry used as an integer: truncated toward zero (held within the int range).
int truncated(double v);

// Load resultants at the cap origin (FX, FY, FZ, MX, MY, MZ) and the specified degrees of
// freedom of a case, from the input tables.
void CASRES(int c, FArray1<double, 6>& R);
void CMBRES(int b, FArray1<double, 6>& R);
void CASDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL);
void SPCDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL);
// R += the pile-head axial loads PHAXL along each pile's axis, with their moments about the
// origin (only when KDLAX > 0).
void ADDHAX(FArray1<double, 6>& R);
// The nodal distributed loads (SCALDL) or soil movements (SCALSM) multiplied by f, in place.
void SCALDL(double f);
void SCALSM(double f);

// Distributed loads and soil movements of a case or combination at the pile nodes (DLNOD).
// DLCASE and SMCASE clear their tables and add the case's entries times LCSCAL; the combination
// routines clear once and add each member times LCSCAL x CBFAC; DLNODE and SMNODE add one
// case's entries times f. A distributed-load entry with AXIS 0 acts in the pile's axes, any
// other AXIS in global axes; a soil-movement entry is local for AXIS 1 and global otherwise.
void DLCASE(int c);
void DLCOMB(int b);
void DLNODE(int c, double f);
void SMCASE(int c);
void SMCOMB(int b);
void SMNODE(int c, double f);
void CLRDL();
void CLRSM();
// SMOVY0, SMOVZ0 := the input profile times LCSCAL(c), or times 1 when c < 1.
void SMSCAL(int c);
// The current step's soil-movement profile resolved into the lateral axes of pile p (SMPP).
// Runs on worker threads: it writes only pile p's entries.
void SMPILE(int p);
// Checks every distributed-load and soil-movement entry against the pile table and the sets,
// once the piles are known: the pile range must lie in 1..NPILE, its step must not be negative
// and its sets must exist. Status 39 with a warning naming the entry's line otherwise.
void check_load_entries(int& status);

// Front-end protocol. The stop-request file: only the value 1 asks for a stop; a missing file is
// created empty; the library never writes it. The progress file holds the last message alone.
bool stop_requested();
void write_progress(const std::vector<std::string>& records);

// Names-file checks made before any run file is opened: every name present, no output named
// like an input, the names file or another output. One entry per problem: the channels it
// concerns and a line naming them and the file.
struct NameProblem {
    int channel = 0;
    int other = 0; // the channel whose file it collides with, 0 for none
    std::string text;
};
std::vector<NameProblem> check_run_file_names();

// ---- Input echo of the options, load cases and combinations, and the pile table.
// The control values of load case c (combination b) into the current-case variables, the copy
// that the input echo and the analysis driver share: tolerances, increment factors, iteration
// limits, loading and cycles, print options and the requested thread count.
void copy_case_ctrl(int c);
void copy_comb_ctrl(int b);
// One echo line: the 10-character label of a load component and whether the incremental
// analysis keeps it constant (flag non-zero) or scales it.
void WRVARY(int& flag, std::string_view label);

} // namespace pc
