// The front end's two small files: the stop request it may write and the progress line it may
// read during a run.
#include "common/protocol.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"

namespace pc {

bool stop_requested() {
    int k = 0;
    if (open_run_channel(kChStop, OpenMode::InputCreate)) {
        ListIn in(kChStop);
        in(k);
        if (!in.ok()) k = 0;
        close_channel(kChStop);
    }
    return k == 1;
}

void write_progress(const std::vector<std::string>& records) {
    if (!open_run_channel(kChProgress, OpenMode::OutputUnchecked)) return;
    for (const auto& r : records)
        write_record(kChProgress, r);
    close_channel(kChProgress);
}

int run_interrupted() {
    if (write_failed()) return kStatusRunFile;
    return stop_requested() ? kStatusStop : 0;
}

} // namespace pc
