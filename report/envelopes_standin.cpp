// Stand-ins for the report writers until the results reports are built. They say on the results
// report and the runtime log which report is missing, and write nothing to the status file.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

void report_missing(const char* routine, int series, int which) {
    std::string what = "THE REPORT OF THIS ANALYSIS";
    if (series == 1 || series == 2)
        what = std::string(which == 1 ? "THE MINIMUM" : "THE MAXIMUM") + " ENVELOPE OF THE " +
               (series == 1 ? "LOAD CASES" : "LOAD COMBINATIONS");
    const std::string note =
        "     NOTE: " + what + " IS NOT WRITTEN: " + routine + " IS A STAND-IN IN THIS BUILD";
    for (const int u : {kChResults, kChLog})
        write_record(u, note);
    flush_channel(kChLog);
    CONSTS.KNOTAV = 1; // the run cannot complete without its reports
}

} // namespace

void ENVEWR(int series, int which) { report_missing("ENVEWR", series, which); }

void ENVEWR2D(int series, int which) { report_missing("ENVEWR2D", series, which); }

} // namespace pc
