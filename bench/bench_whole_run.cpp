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
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/run_files.hpp"
#include "report/report.hpp"
#include "run/run.hpp"

namespace pc {
namespace {

// The deck of npile piles on a square grid at 2.7 m under a 1.5 m cap, in SI units.
std::string linear_group_deck(int npile, int threads) {
    std::ostringstream d;
    const std::string flags = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(npile))));
    const double spacing = 2.7;
    const double half = 0.5 * spacing * (side - 1);
    d << "LINEAR GROUP OF " << npile << " BORED PILES, RIGID CAP\n"
      << "BENCHMARK DECK, SI UNITS\n"
      << "CONTROL PARAMETERS\n"
      << "2 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0\n"
      << "PILE CAP (TABLE B)\n"
      << 2.0 * half + 3.0 << " " << 2.0 * half + 3.0 << " 1.5 0.0 0.0 0\n"
      << "LOAD CASES\n"
      << "1 0 0 1 0\n"
      << "0 0 " << threads << " 1 100 100 100\n"
      << "1.0E-5 1.0E-5 1.0 0.01\n"
      << "VERTICAL AND HORIZONTAL LOAD\n"
      << "0 0 0 0 0 0 0 0\n"
      << "1 1 1.0 0 0.0 0.0 0 0 0 0 0\n"
      << "0\n"
      << flags << "1\n"
      << 2000.0 * npile << " " << 80.0 * npile << " 0.0 " << 40.0 * npile
      << " 0.0 0.0 0.0 0.0 0.0\n"
      << "0\n0\n0\n0\n"
      << "LOAD COMBINATIONS\n"
      << "0 0 0 1 0\n"
      << "SETS OF DISTRIBUTED LOAD\n0\n"
      << "SETS OF SOIL MOVEMENT\n0\n"
      << "PILE TABLE (TABLE D)\n"
      << npile << "\n";
    for (int p = 0; p < npile; ++p) {
        d << "2 2 1 0 1 1 0 0 0 0\n"
          << "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"
          << "0.0 " << spacing * (p % side) - half << " " << spacing * (p / side) - half
          << " 0.0 90.0 0.0 0.0\n";
    }
    d << "PILE PROPERTIES (TABLE E)\n1\n1 1\n80 20.0 2\n0.0 20.0 1\n"
      << "CROSS SECTIONS: 900 MM ELASTIC\n1\n1 1 0 0\nBORED-900\n"
      << "900.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 8.0515E5 1500.0 900.0 30.0E6 0.0\n"
      << "2827.4 0 1500.0 900.0 0\n"
      << "0 0 0.0 0 0 0\nNONE\n"
      << "SOIL LAYERS (TABLE F): ELASTIC SUBGRADE\n1\n1 12\n0.0 30.0\n2 10\n"
      << "9.0 0.0 0.0 20000.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "9.0 0.0 0.0 60000.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES\n0\n"
      << "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n0\n"
      << "USER LOAD-SETTLEMENT CURVES (TABLE H)\n1\n1 3\n-10000.0 -0.01\n0.0 0.0\n"
      << "10000.0 0.01\n"
      << "USER TORQUE-ROTATION CURVES (TABLE I)\n1\n1 3\n-1000.0 -0.01\n0.0 0.0\n"
      << "1000.0 0.01\n"
      << "MOMENT-CURVATURE SETS (TABLE J)\n0\n"
      << "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS\n1\n1 0\n1 0\n"
      << "KEY POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 0\n1 0\n";
    return d.str();
}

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
        std::ofstream("input.dat") << linear_group_deck(npile, static_cast<int>(st.range(1)));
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
