// libFuzzer target over the slab deck's reader: any bytes as the slab deck, written to a file of
// a private folder (so that the deck's size bounds its counts, as for the deck of a run) and read
// on channel 5 through the title, the control records, every block, the point location and the
// mesh checks, with the slab report and the runtime log in memory and four piles in the run.
// Every input must end in status 0 or one of the statuses of a slab deck refused or unreadable
// (38, 39, 44); any other status, a crash, a sanitizer report, a failed bounds check or an
// allocation beyond the fuzzer's limit is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace {

std::filesystem::path g_dir;
std::string g_deck;

void remove_dir() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "pilecap-fuzz-slab-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_dir = tmpl;
    g_deck = (g_dir / "deck.slab").string();
    std::atexit(remove_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pc;
    std::FILE* f = std::fopen(g_deck.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(g_deck.c_str());
        std::abort();
    }
    close_all_channels();
    forget_memory_channels();
    reset_slab_blocks();
    // The example's flexible cap: its four pile points act on the slab.
    PILES.NPILE = 4;
    for (const int u : {kChLog, kChSlabReport, kChSlabLog})
        open_memory(u);
    if (!open_channel(kChSlabDeck, g_deck, OpenMode::Input)) {
        std::perror(g_deck.c_str());
        std::abort();
    }

    int status = 0;
    read_slab_deck(status);
    close_all_channels();
    forget_memory_channels();
    free_slab_arrays();

    switch (status) {
    case kStatusOk:
    case kStatusInputCapacity:
    case kStatusInputInconsistent:
    case kStatusSlabFailed:
        return 0;
    default:
        std::fprintf(stderr, "the slab reader ended with status %d\n", status);
        std::abort();
    }
}
