// The pile-top summary tables of a case report for a 2500-pile group in the space model: the
// scratch file (eight records a pile) read back once per table, seven tables, every pile's row
// and the extremes written to the summary report and the case summary file. The scratch file is
// written once, as a report region would, before the timing.
//
//     build/bench/pilecap_bench --benchmark_filter=PileTopTables
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

constexpr int kPiles = 2500;
constexpr int kNlast = 104; // 100 segments

void scratch_file(const std::filesystem::path& dir) {
    reset_blocks();
    CONTRL.IUNITS = 1;
    CONTRL.IKIPS = 1;
    CONTRL.IANTYP = 3;
    UNITLB(1, 1);
    COLLAB(3);
    FILES.FNAMES(run_file_index(kChPileTop)) = (dir / "piletop.tmp").string();
    open_pile_top_scratch(false);
    std::vector<double> top(kNumTopValues);
    std::vector<double> P(static_cast<std::size_t>(kNodeSlots) * kNumResultCols);
    for (int p = 1; p <= kPiles; ++p) {
        for (int c = 1; c <= kNumTopValues; ++c)
            top[static_cast<std::size_t>(c - 1)] = (c % 2 ? 1.0 : -1.0) * (p + 0.37 * c) * 10.0;
        for (int k = 1; k <= kNumResultCols; ++k)
            for (int s = 4; s <= kNlast; ++s)
                P[static_cast<std::size_t>(s - 1 + kNodeSlots * (k - 1))] =
                    (k + p) * (s - 50.5) * 1.0e-3;
        PTOPSCR(p, 3, top.data());
        PROFEXT(p, kNlast, 3, 24.0, P.data());
    }
    close_channel(kChPileTop);
}

void BM_PileTopTables(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "pilecap_bench_ptop";
    std::filesystem::create_directories(dir);
    scratch_file(dir);
    ColumnFlags flags{};
    for (int k = 1; k <= 23; ++k)
        flags[static_cast<std::size_t>(k - 1)] = 1;
    for (auto _ : state) {
        open_channel(kChSummary, (dir / "summary").string(), OpenMode::Output);
        open_channel(kChCase, (dir / "cases").string(), OpenMode::Output);
        PTOPENVS(kPiles, flags);
        close_channel(kChSummary);
        close_channel(kChCase);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PileTopTables)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pc
