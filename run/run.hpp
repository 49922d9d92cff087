#pragma once
// The run: the entry, the run driver, the run files, the input step, the analysis driver and
// the end of the run. Every routine takes the status word by reference and does nothing when
// it is already non-zero, unless it says otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "common/farray.hpp"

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
void ANLDRV(int& ipyprt, int& status);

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

} // namespace pc
