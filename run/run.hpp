#pragma once
// The run: the entry, the run driver, the run files, the analysis driver with its analysis
// points, and the end of the run. Every routine takes the status word by reference and does
// nothing when it is already non-zero, unless it says otherwise.

#include <string>
#include <vector>

#include "common/farray.hpp"

namespace pc {

// Every folder's table of replaceable calls back to the routines of this build: what a test
// fixture calls beside reset_blocks(). A run itself never replaces an entry.
void reset_all_hooks();

// The exported entry without its C linkage: 1 when mode is not 1; otherwise one whole run and
// its final status. A call while another runs in the process is refused with kStatusBusy.
int run_entry(int mode);

void RUNDRV(int& status);
void OPNFIL(int& status);
// Always runs; may set the status: 40 for a run file whose writing failed, 45 for a value that
// is not finite in a report of a run that would have ended with 0.
void ENDRUN(int& status);
// The end of a run whose ENDRUN failed (no memory for it): the status message on the log as far
// as it goes, every channel closed with what reached it, the run's scratch files and the empty
// files that it created or emptied removed, its hold let go.
void abandon_run(int status) noexcept;
// Makes ahead the records that end a run which memory fails, so that their writing needs none:
// the warning that memory was wanting and the message of kStatusInternal.
void reserve_run_end();
// The warning that memory was wanting, on the log and the results report by the records made
// ahead, or on standard error when the log is not open (the run ended before it opened).
void memory_warning() noexcept;
void EXTIME();
void TIMSUM(int& mode);
// The duration record of the timing reports for t seconds.
std::string duration_record(double t);

// The analysis driver: every load case, then every load combination, the envelope reports,
// the printed p-y curves and the curve export. ipyprt is the IPYPRT that RUNDRV set aside.
// Status 4 on a stop request; a status of a solution or of the analysis points ends it at once.
void ANLDRV(int& ipyprt, int& status);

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

// Names-file checks made before any run file is opened: every name present, no output named
// like an input, the names file or another output. One entry per problem: the channels it
// concerns and a line naming them and the file.
struct NameProblem {
    int channel = 0;
    int other = 0; // the channel whose file it collides with, 0 for none
    std::string text;
};
std::vector<NameProblem> check_run_file_names();

} // namespace pc
