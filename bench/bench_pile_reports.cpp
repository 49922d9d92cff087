// The case report of a 2500-pile group in the space model (piles of 100 segments): every pile's
// compact block, its eight scratch records and, with print option 2, its pile-head and profile
// tables, each pile in its region of two sections; the summary tables read the scratch file
// back. Arguments: print option (0 the compact report and the scratch records only, 2 every
// table with every node) and the requested thread count (1, or 2 sections at once).
//
//     build/bench/pilecap_bench --benchmark_filter=CaseReport
#include <cmath>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

constexpr int kPiles = 2500;
constexpr int kSegments = 100;

void group(int option, int threads) {
    reset_blocks();
    CONTRL.IANTYP = 3;
    CONTRL.IUNITS = 2;
    auto& u = ULABEL;
    u.ULEN2 = " M";
    u.UDEP2 = " M";
    u.URAD = "RAD";
    u.UFRP3 = " KN";
    u.UFRP4 = "  KN";
    u.CDASH = "-";
    u.CSLASH = "/";
    u.CSTAR2 = "**";
    u.CSQ = "2";
    PILES.NPILE = kPiles;
    PPROPS.NSEGP(1) = kSegments;
    PPROPS.HSEG(1) = 0.2;
    CURCAS.IAXVAR = 1;
    CURCAS.ICUR = 1;
    for (int k = 1; k <= kNumColumns; ++k)
        LCASES.LCCOLF(1, k) = 1;
    SOLFLG.KPRINT = option;
    SOLFLG.KPRNODE = 1;
    THREAD.NTHRREQ = threads;
    for (int p = 1; p <= kPiles; ++p) {
        PILES.IPPROP(p) = 1;
        for (int c = 1; c <= kNumTopValues; ++c)
            PILERES.PTRES(p, c) = std::sin(0.37 * p + 1.3 * c) * std::pow(10.0, c % 5 - 2);
        for (int s = 4; s <= kSegments + 4; ++s)
            for (int k = 1; k <= kNumResultCols; ++k)
                PILERES.PRRES(p, s, k) = std::cos(0.11 * p + 0.7 * s + 1.9 * k) * (1.0 + k);
    }
}

void BM_CaseReport(benchmark::State& st) {
    const auto dir = std::filesystem::temp_directory_path() / "pilecap_bench_reports";
    std::filesystem::create_directories(dir);
    group(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    FILES.FNAMES(run_file_index(kChPileTop)) = (dir / "run.13").string();
    for (auto _ : st) {
        for (const int c : {kChLog, kChCompact, kChResults, kChSummary, kChStatus, kChCase})
            open_channel(c, (dir / ("run." + std::to_string(c))).string(), OpenMode::Output);
        ENVEWR(0, 0);
        close_all_channels();
    }
    std::uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        bytes += e.file_size();
    st.counters["MB_written"] = static_cast<double>(bytes) / 1.0e6;
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_CaseReport)
    ->ArgsProduct({{0, 2}, {1, 2}})
    ->ArgNames({"option", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace pc
