// End of the run: the status message, the timing reports and the summary of the case reports.
#include <atomic>
#include <memory>
#include <new>
#include <optional>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/log_texts.hpp"
#include "common/run_hold.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "slab/slab.hpp"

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
namespace lt = log_text;

// The timing lines: 5 blanks and their texts, A24. Made once, never destroyed.
const std::string& timing_text(std::string_view text) {
    return *new std::string("     " + std::string(text));
}
const std::string& kExecTime = timing_text(lt::kExecutionTime);
const std::string& kProcs = timing_text(lt::kProcessors);
const std::string& kSerial = timing_text(lt::kSerial);
const std::string& kParallel = timing_text(lt::kParallel);
const std::string& kPrinting = timing_text(lt::kPrinting);

// Seconds truncated toward zero, kept wide enough for any clock value.
long long trunc_ll(double t) { return static_cast<long long>(t); }

// Files that the run writes for itself and reads back: a value that is not finite there is
// named only when no report received one (it reaches the reports through them).
bool scratch_channel(int unit) {
    return run_file_is_scratch(unit) || unit == kChSlabEqns || unit == kChSlabStress ||
           unit == kChSlabRhs;
}

// The first record of a report that received a value that is not finite, else of a scratch
// file.
std::optional<NonFiniteRecord> first_nonfinite_record() {
    const std::vector<NonFiniteRecord> all = nonfinite_records();
    for (const auto& r : all)
        if (!scratch_channel(r.unit)) return r;
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<std::string> nonfinite_lines(const NonFiniteRecord& r) {
    return {"FILE    : " + r.path,
            (r.form == ChannelForm::Record ? "RECORD  : " : "LINE    : ") + fmt_i(r.record, 0),
            "A RESULT WRITTEN THERE IS NOT A FINITE NUMBER"};
}

std::vector<std::string> write_failure_lines() {
    const WriteFailure f = first_write_failure();
    return {"A RUN FILE CANNOT BE WRITTEN:", "CHANNEL " + fmt_i(f.unit, 0) + " : " + f.path,
            f.reason};
}

// The final message of the run on its log: an empty record, then the message of its status.
void final_message(int status) {
    write_list(kChLog, {"    "});
    for (const auto& r : status_message(status))
        write_record(kChLog, r);
}

// The records of reserve_run_end: made once, never destroyed, remade by no later run.
struct RunEndRecords {
    std::vector<std::string> memory;   // the warning that memory was wanting
    std::vector<std::string> internal; // the final message of kStatusInternal
};
std::atomic<RunEndRecords*> g_run_end{nullptr};

// The longest record of the run's end, with room to spare.
constexpr std::size_t kEndRecord = 256;

// Writes the records as they are, each the size of the room made for it.
void write_kept(int unit, const std::vector<std::string>& records) noexcept {
    try {
        for (const auto& r : records)
            if (r.size() < kEndRecord) write_record(unit, std::string_view(r));
    } catch (...) {
    }
}

} // namespace

std::string duration_record(double t) {
    const long long s = trunc_ll(t);
    const long long ms = trunc_ll((t - static_cast<double>(s)) * 1000.0);
    if (t < 1.0) return kDurMs.str({kExecTime, trunc_ll(t * 1000.0), " ms"}).text;
    if (t < 60.0) return kDurSec.str({kExecTime, s, " sec", ms, " ms"}).text;
    if (t < 3600.0) return kDurMin.str({kExecTime, s / 60, " min", s % 60, " sec", ms, " ms"}).text;
    return kDurHr
        .str({kExecTime, s / 3600, " hr", (s / 60) % 60, " min", s % 60, " sec", ms, " ms"})
        .text;
}

void EXTIME() {
    write_record(kChLog, duration_record(TIMING.TSTART));
    write_fmt(kChLog, kProcessors, {kProcs, THREAD.NTHRRUN, THREAD.NTHRMAX});
}

void TIMSUM(int& /*mode*/) {
    write_record(kChLog, duration_record(TIMING.TCASE));
    write_fmt(kChLog, kProcessors, {kProcs, THREAD.NTHRCAS, THREAD.NTHRMAX});
    TIMING.TSERIAL = TIMING.TCASE - TIMING.TPARAL - TIMING.TPRINT;
    write_fmt(kChLog, kPartTime, {kSerial, TIMING.TSERIAL, " sec"});
    write_fmt(kChLog, kPartTime, {kParallel, TIMING.TPARAL, " sec"});
    write_fmt(kChLog, kPartTime, {kPrinting, TIMING.TPRINT, " sec"});
}

// The runtime log is written last, after every other file is closed, so that its final message
// is true of them: a run whose files hold all it wrote and no value that is not finite ends as
// it stands; a status of 0 becomes kStatusRunFile when a write failed (its warning names the
// file; on standard error too when the log itself failed) or kStatusNotFinite when a report
// received a value that is not finite (its warning names the file and the line). Other codes
// stand, but for kStatusInternal after a failed write.
void ENDRUN(int& status) {
    flush_pile_captures();
    if (status == kStatusStop) {
        for (const int u : {kChResults, kChSummary}) {
            write_list(u, {"     "});
            write_list(u, {"     *** ANALYSIS STOPPED BY USER ***"});
        }
    }
    const bool case_written = channel_open(kChCase);
    const int case_records = records_written(kChCase);
    close_channel(kChCase);
    write_fmt(kChSummary, kSummaryHead, {});
    // The case summary is copied line by line, each cut to 120 characters and ended like a
    // built line (with one blank); from the file that the run wrote, not when its writing failed.
    // A summary without it is not the report of a completed run.
    bool case_memory = false;
    bool case_unread = false;
    bool case_short = false;
    if (case_written && channel_open(kChSummary) && !channel_write_failed(kChCase)) {
        try {
            case_unread = !open_run_channel(kChCase, OpenMode::Input);
        } catch (const std::bad_alloc&) {
            case_memory = true;
        }
        std::string line;
        while (!case_unread && !case_memory && read_line(kChCase, line)) {
            FString<120> rec(line);
            const int n = rec.len_trim() > 0 ? rec.len_trim() : 1;
            append_text(kChSummary, rec.view().substr(0, static_cast<std::size_t>(n)));
            WREOL(kChSummary);
        }
        // Fewer records than the run wrote: the copy is cut.
        case_short = !case_unread && !case_memory && lines_read(kChCase) < case_records;
    }
    if (status == 0 && case_memory) {
        status = kStatusInternal;
        memory_warning();
    } else if (status == 0 && case_unread) {
        status = kStatusRunFile;
        warning_block(run_file_lines("A RUN FILE CANNOT BE OPENED FOR READING:", kChCase),
                      {kChLog});
    } else if (status == 0 && case_short) {
        status = kStatusRunFile;
        run_file_short(kChCase, {kChLog});
    }

    const std::optional<NonFiniteRecord> nonfinite = first_nonfinite_record();
    if (status == 0 && nonfinite && !write_failed())
        warning_block(nonfinite_lines(*nonfinite), {kChResults});
    // Every channel of the run but the log, whatever phase left it open.
    for (int u = 0; u <= kMaxChannel; ++u)
        if (u != kChLog) close_channel(u);

    // A scratch file that lost its records to a failed write makes a fault of its own later
    // (kStatusInternal, the slab's equations): the write is the cause.
    std::vector<std::string> failure;
    if (write_failed() && (status == 0 || status == kStatusRunFile || status == kStatusInternal)) {
        status = kStatusRunFile;
        failure = write_failure_lines();
        warning_block(failure, {kChLog});
    } else if (status == 0 && nonfinite) {
        status = kStatusNotFinite;
        warning_block(nonfinite_lines(*nonfinite), {kChLog});
    }
    final_message(status);
    flush_channel(kChLog);
    EXTIME();
    close_channel(kChLog);
    if (channel_write_failed(kChLog)) {
        if (status == 0) status = kStatusRunFile;
        if (failure.empty()) failure = write_failure_lines();
        if (first_write_failure().unit != kChLog)
            failure.push_back("THE RUNTIME LOG CANNOT BE WRITTEN EITHER: " + run_file_name(kChLog));
        standard_error_warning(failure);
    }
    // The run's scratch files and, when it did not complete, its empty files go, and its hold
    // on its files ends.
    close_all_channels();
    end_run_hold(status == kStatusOk);
}

void reserve_run_end() {
    for (const int u : {kChLog, kChResults})
        reserve_record(u, kEndRecord);
    if (g_run_end.load(std::memory_order_acquire) != nullptr) return;
    auto made = std::make_unique<RunEndRecords>();
    made->memory = warning_records({std::string(kMemoryWanting)});
    made->internal.push_back(list_record({"    "}).text);
    for (auto& r : status_message(kStatusInternal))
        made->internal.push_back(std::move(r));
    RunEndRecords* none = nullptr;
    if (g_run_end.compare_exchange_strong(none, made.get())) made.release();
}

void memory_warning() noexcept {
    const RunEndRecords* kept = g_run_end.load(std::memory_order_acquire);
    try {
        if (channel_open(kChLog)) {
            if (kept != nullptr) {
                for (const int u : {kChLog, kChResults})
                    write_kept(u, kept->memory);
            } else {
                warning_block({std::string(kMemoryWanting)});
            }
            flush_channel(kChLog);
            return;
        }
    } catch (...) {
        // No memory for the block either: standard error has the warning.
    }
    standard_error_memory_warning();
}

void abandon_run(int status) noexcept {
    // The message of a run that memory failed was made ahead.
    const RunEndRecords* kept = g_run_end.load(std::memory_order_acquire);
    if (status == kStatusInternal && kept != nullptr) {
        write_kept(kChLog, kept->internal);
    } else {
        try {
            final_message(status);
        } catch (...) {
        }
    }
    try {
        close_all_channels();
    } catch (...) {
        // What the captures held is lost; the channels close with what reached them.
        for (int u = 0; u <= kMaxChannel; ++u) {
            try {
                close_channel(u);
            } catch (...) {
            }
        }
    }
    end_run_hold(false);
}

} // namespace pc
