// Whole runs through the entry of a group of piles on linear springs in the space model: soil on
// an elastic subgrade (no limit stress), 0.9 m elastic piles of 20 m in 80 increments, straight
// head curves, a square grid at 3 diameters under a rigid cap, one load case printing the pile
// heads and every node of every pile. Arguments: the number of piles and the requested thread
// count (0: the automatic count).
// Counters, medians of the iterations: run_s the whole run; paral_s, print_s and serial_s the
// runtime log's shares of the case (the pile loops of the solution; the output pass and the
// reports; the rest); reports_s the time inside the pile reports of the case (ENVEWR) alone, and
// share_reports and share_loops its share and the pile loops' share of the run.
//
//     build-bench/bench/pilecap_bench --benchmark_filter=LinearGroupRun
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_decks.hpp"
#include "common/run_files.hpp"
#include "report/report.hpp"
#include "run/run.hpp"

namespace pc {
namespace {

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sum of the seconds on the runtime log's lines that start with the label.
double log_seconds(const std::string& log, const std::string& label) {
    double t = 0.0;
    for (std::size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1))
        t += std::strtod(log.c_str() + at + label.size(), nullptr);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LinearGroupRun(benchmark::State& st) {
    namespace fs = std::filesystem;
    const int npile = static_cast<int>(st.range(0));
    const fs::path dir = fs::temp_directory_path() / "pilecap_bench_run";
    fs::create_directories(dir);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    {
        std::ofstream names("Names.dat");
        names << "BENCH 1.0\nbanner two\nbanner three\nfour\n";
        for (const auto& f : kRunFiles)
            names << (*f.ext == '\0' ? std::string("input.dat") : std::string("run") + f.ext)
                  << "\n";
        bench::GroupDeck deck;
        deck.npile = npile;
        deck.threads = static_cast<int>(st.range(1));
        std::ofstream("input.dat") << bench::group_deck(deck);
    }
    // The pile reports of the case, timed through the reports' table of calls.
    double reports = 0.0;
    auto& hooks = report_hooks();
    const auto envewr = hooks.envewr;
    hooks.envewr = [&](int series, int which) {
        const auto t0 = std::chrono::steady_clock::now();
        envewr(series, which);
        reports += seconds_since(t0);
    };
    std::vector<double> run, paral, print, serial, report;
    for (auto _ : st) {
        reports = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = run_entry(1);
        run.push_back(seconds_since(t0));
        if (status != 0) {
            st.SkipWithError("the run did not complete");
            break;
        }
        const std::string log = read_text(dir / "run.log");
        paral.push_back(log_seconds(log, "Paral. processing :"));
        print.push_back(log_seconds(log, "Print. processing :"));
        serial.push_back(log_seconds(log, "Serial processing :"));
        report.push_back(reports);
    }
    reset_report_hooks();
    fs::current_path(before);
    fs::remove_all(dir);
    st.counters["run_s"] = median(run);
    st.counters["paral_s"] = median(paral);
    st.counters["print_s"] = median(print);
    st.counters["serial_s"] = median(serial);
    st.counters["reports_s"] = median(report);
    st.counters["share_reports"] = median(report) / median(run);
    st.counters["share_loops"] = median(paral) / median(run);
}

BENCHMARK(BM_LinearGroupRun)
    ->ArgsProduct({{2500}, {0}})
    ->ArgNames({"piles", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace pc
