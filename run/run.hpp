#pragma once
// The run: the entry, the run driver, the run files, the input step, the analysis driver and
// the end of the run. Every routine takes the status word by reference and does nothing when
// it is already non-zero, unless it says otherwise.

#include <string>
#include <string_view>
#include <vector>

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

// Input step, conversion, echo and analysis driver.
void READIN(int& status);
void CONVIN();
void ECHOIN(int& status);
void ANLDRV(int& ipyprt, int& status);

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
