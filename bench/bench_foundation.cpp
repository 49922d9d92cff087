// The pile work of one Newton iteration of the space cap: the force sum FVEC (one head
// evaluation per pile) and the stiffness sum STIFF (thirteen), for square groups of 10 to 2500
// piles at three diameters, 0.6 m piles of 20 m in 100 segments in soft clay over sand, on 1, 2,
// 4 and 8 threads, the piles handed out in contiguous blocks (schedule 0) or on demand (1, as the
// analysis does).
// Counters: pile evaluations per second, the mean lateral solves per evaluation ("closures"),
// and against the run on one thread of the same case the speedup and the parallel efficiency.
//
//     build/bench/pilecap_bench --benchmark_filter='BM_(FVEC|STIFF)/piles:(10|100)/'
//     build/bench/pilecap_bench --benchmark_filter='BM_(FVEC|STIFF)/piles:2500/.*/schedule:1'
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>

#include <benchmark/benchmark.h>

#include "bench/bench_model.hpp"
#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

using bench::kDiameter;

void model(int npile) { bench::square_group(npile); }

// A cap displacement of a loaded group: settlement, sway in both directions, a little rocking.
FArray1<double, 6> cap_displacement() {
    FArray1<double, 6> u;
    const double v[6] = {0.004, 0.01, 0.005, 1e-5, -5e-5, 8e-5};
    for (int i = 1; i <= 6; ++i)
        u(i) = v[i - 1];
    return u;
}

// Seconds per call on one thread, per routine, group and schedule.
std::map<std::tuple<int, int, int>, double>& one_thread() {
    static std::map<std::tuple<int, int, int>, double> m;
    return m;
}

// Arguments: piles, threads, schedule. stiff: STIFF (13 evaluations per pile), else FVEC.
void run(benchmark::State& st, bool stiff) {
    const int npile = static_cast<int>(st.range(0));
    const int threads = static_cast<int>(st.range(1));
    const int schedule = static_cast<int>(st.range(2));
    model(npile);
    THREAD.NTHRREQ = threads;
    set_pile_schedule(schedule == 0 ? PileSchedule::Static : PileSchedule::Dynamic);
    const FArray1<double, 6> u = cap_displacement();
    FArray1<double, 6> du;
    du.fill(1e-3);
    // One evaluation first: the piles' first calls discretise them and keep their depth terms.
    {
        FArray1<double, 6> f;
        int status = 0;
        FVEC(f, u, status);
    }
    double seconds = 0.0, solves = 0.0, calls = 0.0;
    for (auto _ : st) {
        int status = 0;
        const auto t0 = std::chrono::steady_clock::now();
        if (stiff) {
            FArray2<double, 6, 6> k;
            STIFF(k, u, du, 2, 0, status);
            benchmark::DoNotOptimize(k);
        } else {
            FArray1<double, 6> f;
            FVEC(f, u, status);
            benchmark::DoNotOptimize(f);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        solves += static_cast<double>(last_pile_loop().solves);
        calls += 1.0;
        if (status != 0) st.SkipWithError("a pile failed");
    }
    const double per_pile = stiff ? 13.0 : 1.0;
    const double evaluations = calls * npile * per_pile;
    const double t = seconds / calls;
    st.counters["evals/s"] = benchmark::Counter(evaluations / seconds);
    st.counters["closures"] = solves / evaluations;
    st.counters["threads"] = last_pile_loop().threads;
    const auto key = std::make_tuple(stiff ? 1 : 0, npile, schedule);
    if (threads == 1) one_thread()[key] = t;
    const auto base = one_thread().find(key);
    if (base != one_thread().end()) {
        const double speedup = base->second / t;
        st.counters["speedup"] = speedup;
        st.counters["efficiency"] = speedup / last_pile_loop().threads;
    }
    set_pile_schedule(kDefaultPileSchedule);
}

void BM_FVEC(benchmark::State& st) { run(st, false); }
void BM_STIFF(benchmark::State& st) { run(st, true); }

BENCHMARK(BM_FVEC)
    ->ArgsProduct({{10, 100, 500, 1000, 2500}, {1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"piles", "threads", "schedule"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_STIFF)
    ->ArgsProduct({{10, 100, 500, 1000, 2500}, {1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"piles", "threads", "schedule"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace pc
