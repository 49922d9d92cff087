// End of the run: the status message, the timing reports and the summary of the case reports.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_hold.hpp"
#include "common/status.hpp"
#include "run/run.hpp"

namespace pc {
namespace {

const Format kDurMs("(A24,I5,A3)");
const Format kDurSec("(A24,I5,A4,I5,A3)");
const Format kDurMin("(A24,I5,A4,I5,A4,I5,A3)");
const Format kDurHr("(A24,I8,A3,I5,A4,I5,A4,I5,A3)");
const Format kProcessors("(A24,I3,'/',I2)");
const Format kPartTime("(A24,F10.3,A4)");
const Format kSummaryHead("(////,17X,'*****',5X,'SUMMARY FOR LOAD CASES AND COMBINATIONS ',5X,"
                          "'*****')");
constexpr const char* kExecTime = "     Execution Time    :";
constexpr const char* kProcs = "     Number Processors :";

// Seconds truncated toward zero, kept wide enough for any clock value.
long long trunc_ll(double t) { return static_cast<long long>(t); }

} // namespace

std::string duration_record(double t) {
    const long long s = trunc_ll(t);
    const long long ms = trunc_ll((t - static_cast<double>(s)) * 1000.0);
    if (t < 1.0) return kDurMs.str({kExecTime, trunc_ll(t * 1000.0), " ms"});
    if (t < 60.0) return kDurSec.str({kExecTime, s, " sec", ms, " ms"});
    if (t < 3600.0) return kDurMin.str({kExecTime, s / 60, " min", s % 60, " sec", ms, " ms"});
    return kDurHr.str(
        {kExecTime, s / 3600, " hr", (s / 60) % 60, " min", s % 60, " sec", ms, " ms"});
}

void EXTIME() {
    write_record(kChLog, duration_record(TIMING.TSTART));
    write_fmt(kChLog, kProcessors, {kProcs, THREAD.NTHRRUN, THREAD.NTHRMAX});
}

void TIMSUM(int& /*mode*/) {
    write_record(kChLog, duration_record(TIMING.TCASE));
    write_fmt(kChLog, kProcessors, {kProcs, THREAD.NTHRCAS, THREAD.NTHRMAX});
    TIMING.TSERIAL = TIMING.TCASE - TIMING.TPARAL - TIMING.TPRINT;
    write_fmt(kChLog, kPartTime, {"     Serial processing :", TIMING.TSERIAL, " sec"});
    write_fmt(kChLog, kPartTime, {"     Paral. processing :", TIMING.TPARAL, " sec"});
    write_fmt(kChLog, kPartTime, {"     Print. processing :", TIMING.TPRINT, " sec"});
}

void ENDRUN(int& status) {
    write_list(kChLog, {"    "});
    for (const auto& r : status_message(status))
        write_record(kChLog, r);
    flush_channel(kChLog);
    EXTIME();
    if (status == kStatusStop) {
        for (const int u : {kChResults, kChSummary}) {
            write_list(u, {"     "});
            write_list(u, {"     *** ANALYSIS STOPPED BY USER ***"});
        }
    }
    close_channel(kChCase);
    write_fmt(kChSummary, kSummaryHead, {});
    // The case summary is copied line by line, each cut to 120 characters and ended like a
    // built line (with one blank).
    if (channel_open(kChSummary) &&
        open_channel(kChCase, run_file_name(kChCase), OpenMode::Input)) {
        std::string line;
        while (read_line(kChCase, line)) {
            FString<120> rec(line);
            const int n = rec.len_trim() > 0 ? rec.len_trim() : 1;
            append_text(kChSummary, rec.view().substr(0, static_cast<std::size_t>(n)));
            WREOL(kChSummary);
        }
    }
    // Every channel of the run, whatever phase left it open; then the run's scratch files and,
    // when it did not complete, its empty files go, and its hold on its files ends.
    close_all_channels();
    end_run_hold(status == kStatusOk);
}

} // namespace pc
