// libFuzzer target over the whole input reader: any bytes as the input data file, read on an
// in-memory channel 15 through the report heading, every section, the cross-reference pass and
// the conversion, then the end of the run. Every input must end in status 0 or one of the
// statuses of bad input; any other status, a crash, a sanitizer report or a failed bounds check
// is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "run/run.hpp"

namespace {

// A private folder for the one file the reader opens by name, the curve file.
std::filesystem::path g_dir;

void remove_dir() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

void set_name(int channel, const std::string& name) {
    pc::FILES.FNAMES(pc::run_file_index(channel)) = name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pilecap-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_dir = tmpl;
    std::atexit(remove_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pc;
    close_all_channels();
    forget_memory_channels();
    reset_blocks();
    set_name(kChInput, "input.dat");
    set_name(kChCurve, (g_dir / "run.crv").string());
    for (const int u : {kChLog, kChCompact, kChResults, kChSummary, kChEcho})
        open_memory(u);
    open_memory(kChInput, std::string(reinterpret_cast<const char*>(data), size));

    int status = 0;
    READIN(status);
    if (status == 0) CONVIN();
    const int read_status = status;
    ENDRUN(status);
    forget_memory_channels();

    switch (read_status) {
    case kStatusOk:
    case kStatusInputUnreadable:
    case kStatusInputCapacity:
    case kStatusInputInconsistent:
        return 0;
    default:
        std::fprintf(stderr, "the reader ended with status %d\n", read_status);
        std::abort();
    }
}
