#include "solve/scratch_files.hpp"

#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"

namespace pc {

bool open_warnings_scratch(int& ISTAT) {
    return open_run_channel(kChWarn, OpenMode::Output) || run_file_refused(kChWarn, ISTAT);
}

void copy_warnings(int count, bool to_results) {
    if (!open_run_channel(kChWarn, OpenMode::Input)) {
        run_file_unusable(kChWarn, "A RUN FILE CANNOT BE OPENED FOR READING:");
        return;
    }
    const int records = 3 * count;
    int read = 0;
    std::string rec;
    for (; read < records && read_line(kChWarn, rec); ++read) {
        rec.resize(256, ' ');
        if (to_results) write_record(kChResults, rec);
        write_record(kChLog, rec);
    }
    close_channel(kChWarn);
    if (read == records) return;
    // Warnings counted and not read back are missing from the reports: the file lost them. A
    // write of it that failed ends the run with its own warning.
    if (!channel_write_failed(kChWarn)) run_file_short(kChWarn, {kChLog, kChResults});
}

bool open_output_pass_scratch(int& ISTAT) {
    return open_pile_top_scratch(false) || run_file_refused(kChPileTop, ISTAT);
}

} // namespace pc
