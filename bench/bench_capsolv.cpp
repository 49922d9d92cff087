// The whole space cap solution CAPSOLV: square groups of 100 to 2500 piles at three diameters,
// 0.6 m piles of 20 m in soft clay over sand, fixed heads, under a vertical, a lateral and a
// moment load in two load steps, on 1 and 8 threads. Counters: seconds per solve and per Newton
// iteration, steps and iterations, the share of the parallel sums (TPARAL) in the solve, the
// peak resident memory, and whether the displacement is bitwise that of one thread.
//
//     build/bench/pilecap_bench --benchmark_filter='BM_CAPSOLV'
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_model.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

using bench::kDiameter;
using Vec6 = FArray1<double, 6>;

void model(int npile) {
    bench::square_group(npile);
    auto& c = CURCAS;
    c.ICUR = 1;
    c.DTFAC = 0.5;
    c.DTFACMIN = 0.01;
    c.TOLCAP = 1e-5;
    c.MAXITF = 50;
    LCASES.NLCASE = 1;
    // The run files the solution opens at every iteration, in a folder of their own.
    const auto dir = std::filesystem::temp_directory_path() / "pilecap_bench_capsolv";
    std::filesystem::create_directories(dir);
    for (const int u : {kChWarn, kChProgress, kChStop, kChPileTop})
        FILES.FNAMES(run_file_index(u)) = (dir / ("run" + std::to_string(u))).string();
    report_hooks().envewr = [](int, int) {};
}

// 600 kN per pile, 40 kN per pile along Y and a moment about Z of 100 kN m per pile.
Vec6 group_load(int npile) {
    Vec6 p;
    p.fill(0.0);
    p(1) = 600.0 * npile;
    p(2) = 40.0 * npile;
    p(6) = 100.0 * npile;
    return p;
}

double peak_memory_mb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

std::map<int, Vec6>& one_thread_result() {
    static std::map<int, Vec6> m;
    return m;
}

void BM_CAPSOLV(benchmark::State& st) {
    const int npile = static_cast<int>(st.range(0));
    const int threads = static_cast<int>(st.range(1));
    model(npile);
    THREAD.NTHRREQ = threads;
    int evaluations = 0;
    Vec6 got;
    got.fill(0.0);
    solver_hooks().fvec = [&](Vec6& F, const Vec6& U, int& status) {
        ++evaluations;
        if (CONTRL.KFLAG == 1) got = U;
        FVEC(F, U, status);
    };
    double seconds = 0.0, paral = 0.0, solves = 0.0;
    int iterations = 0, steps = 0;
    for (auto _ : st) {
        open_memory(kChLog);
        TIMING.TPARAL = 0.0;
        evaluations = 0;
        int series = 0, work = 0, status = 0;
        Vec6 load = group_load(npile), pres{}, ures{}, spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        const auto t0 = std::chrono::steady_clock::now();
        CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        paral += TIMING.TPARAL;
        iterations += evaluations - 1; // the output pass is no iteration
        solves += 1.0;
        const std::string log = memory_contents(kChLog);
        for (auto at = log.find("     STEP "); at != std::string::npos;
             at = log.find("     STEP ", at + 1))
            ++steps;
        if (status != 0) st.SkipWithError("the solution failed");
    }
    reset_solver_hooks();
    st.counters["s/solve"] = seconds / solves;
    st.counters["s/iteration"] = seconds / iterations;
    st.counters["iterations"] = iterations / solves;
    st.counters["steps"] = steps / solves;
    st.counters["TPARAL share"] = paral / seconds;
    st.counters["peak MB"] = peak_memory_mb();
    if (threads == 1) one_thread_result()[npile] = got;
    const auto base = one_thread_result().find(npile);
    if (base != one_thread_result().end())
        st.counters["bitwise"] =
            std::memcmp(base->second.data(), got.data(), sizeof(double) * 6) == 0 ? 1.0 : 0.0;
    close_all_channels();
}

BENCHMARK(BM_CAPSOLV)
    ->ArgsProduct({{100, 400, 1024, 2500}, {1, 8}})
    ->ArgNames({"piles", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
} // namespace pc
