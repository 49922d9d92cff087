// The case report of a 2500-pile group in the space model (piles of 100 segments): every pile's
// compact block, its eight scratch records and, with print option 2, its pile-head and profile
// tables, the piles formatted in parallel and written in pile order; the summary tables read the
// scratch file back. Arguments: print option (0 the compact report and the scratch records
// only, 2 every table with every node) and the requested thread count.
// Beside each report the same bytes are written with one large write (the floor a report
// writer can reach on this disk): counters report_ms and floor_ms are the medians of the
// iterations, x_floor their ratio.
//
//     build-bench/bench/pilecap_bench --benchmark_filter=CaseReport
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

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

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// User and system time of the whole process so far.
double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Every file of the folder, one after the other.
std::string folder_bytes(const std::filesystem::path& dir) {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        const std::size_t at = all.size();
        all.resize(at + static_cast<std::size_t>(e.file_size()));
        in.read(all.data() + at, static_cast<std::streamsize>(all.size() - at));
    }
    return all;
}

// The seconds of writing bytes to a new file in one write.
double one_large_write(const std::filesystem::path& file, const std::string& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (f == nullptr) return 0.0;
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return n == bytes.size() ? seconds_since(t0) : 0.0;
}

void BM_CaseReport(benchmark::State& st) {
    const auto dir = std::filesystem::temp_directory_path() / "pilecap_bench_reports";
    const auto floor_dir = std::filesystem::temp_directory_path() / "pilecap_bench_floor";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(floor_dir);
    group(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    FILES.FNAMES(run_file_index(kChPileTop)) = (dir / "run.13").string();
    std::vector<double> report, floor, cpu;
    std::string bytes;
    for (auto _ : st) {
        const double c0 = process_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (const int c : {kChLog, kChCompact, kChResults, kChSummary, kChStatus, kChCase})
            open_channel(c, (dir / ("run." + std::to_string(c))).string(), OpenMode::Output);
        ENVEWR(0, 0);
        close_all_channels();
        report.push_back(seconds_since(t0));
        cpu.push_back(process_cpu_seconds() - c0);
        st.PauseTiming();
        if (bytes.empty()) bytes = folder_bytes(dir);
        floor.push_back(one_large_write(floor_dir / "all", bytes));
        st.ResumeTiming();
    }
    st.counters["MB_written"] = static_cast<double>(bytes.size()) / 1.0e6;
    st.counters["report_ms"] = 1.0e3 * median(report);
    st.counters["floor_ms"] = 1.0e3 * median(floor);
    st.counters["x_floor"] = median(report) / median(floor);
    st.counters["threads"] = THREAD.NTHRSET;
    // The processor time of every thread of the process while the report ran, and the cores it
    // had on average: on a machine shared with other work the wall time follows the latter.
    st.counters["cpu_ms"] = 1.0e3 * median(cpu);
    st.counters["cores_used"] = median(cpu) / median(report);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(floor_dir);
}

BENCHMARK(BM_CaseReport)
    ->ArgsProduct({{0, 2}, {1, 2, 8}})
    ->ArgNames({"option", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
} // namespace pc
