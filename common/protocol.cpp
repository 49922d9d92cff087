// The front end's two small files: the stop request it may write and the progress line it may
// read during a run.
#include "common/protocol.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"

namespace pc {
namespace {

// The last progress message, while its file has not taken it: its records, each ended by a line
// end, cut at kLostBytes. Fixed storage of the run's thread alone, emptied at the start of a run.
constexpr std::size_t kLostBytes = 2048;
struct LostProgress {
    bool lost = false;
    std::size_t size = 0;
    char text[kLostBytes] = {};
};
constinit LostProgress g_lost{};

void keep_lost(const std::vector<std::string>& records) {
    g_lost.lost = true;
    g_lost.size = 0;
    for (const auto& r : records) {
        const std::size_t n = std::min(r.size(), kLostBytes - 1 - g_lost.size);
        std::memcpy(g_lost.text + g_lost.size, r.data(), n);
        g_lost.size += n;
        g_lost.text[g_lost.size++] = '\n';
        if (g_lost.size == kLostBytes) break;
    }
}

} // namespace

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
    if (!open_run_channel(kChProgress, OpenMode::OutputUnchecked)) {
        keep_lost(records);
        return;
    }
    g_lost.lost = false;
    for (const auto& r : records)
        write_record(kChProgress, r);
    close_channel(kChProgress);
}

bool write_lost_progress() {
    if (!g_lost.lost) return true;
    if (!open_run_channel(kChProgress, OpenMode::OutputUnchecked)) return false;
    g_lost.lost = false;
    const std::string_view text(g_lost.text, g_lost.size);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        write_record(kChProgress, text.substr(at, end - at));
        at = end + 1;
    }
    close_channel(kChProgress);
    return true;
}

void forget_lost_progress() { g_lost.lost = false; }

int run_interrupted() {
    if (write_failed()) return kStatusRunFile;
    return stop_requested() ? kStatusStop : 0;
}

} // namespace pc
