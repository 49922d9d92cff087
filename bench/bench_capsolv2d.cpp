// One whole plane cap solution (CAPSOLV2D): rows of 0.6 m piles of 20 m in 100 segments in soft
// clay over sand, every third row battered, under a vertical load, a horizontal load and a
// moment applied in two load steps, on 1 and 8 threads. Each iteration evaluates every row seven
// times (the force sum and its central differences). Counters: Newton iterations, force sums
// and row evaluations per second of the solution, the shares of its time in the force sums of
// the iterations (parallel) and of the output pass (output).
//
//     build-bench/bench/pilecap_bench --benchmark_filter='BM_CAPSOLV2D'
#include <chrono>

#include <benchmark/benchmark.h>

#include "bench/bench_model.hpp"
#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

using bench::kDiameter;

void model(int nrow) {
    bench::controls();
    CONTRL.IANTYP = 2;
    CONTRL.IEXTLS = 1;
    bench::layers({{false, 0.0}, {true, 6.0}});
    bench::pile_property(100);
    bench::head_curves();
    auto& t = PILES;
    t.NPILE = nrow;
    for (int p = 1; p <= nrow; ++p) {
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = 0.0;
        t.PCORY(p) = t.PTOPY(p) = 3.0 * kDiameter * (p - 1 - 0.5 * (nrow - 1));
        t.PGRND(p) = 0.0;
        t.PBATT(p) = t.PALPHA(p) = p % 3 == 0 ? 0.15 : 0.0;
        t.PNUM(p) = 1.0;
        t.PAXF(p) = 1.0;
        t.ILSCRV(p) = 1;
        t.ICONZ(p) = 2;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }
    set_pile_segments();
    auto& c = CURCAS;
    c.ICUR = 1;
    c.DTFAC = 0.5;
    c.DTFACMIN = 0.01;
    c.TOLCAP = 1e-5;
    c.MAXITF = 100;
    LCASES.NLCASE = 1;
    ANLPTS.NPOINT = ANLPTS.IPOINT = 1;
    report_hooks().envewr2d = [](int, int) {};
}

void BM_CAPSOLV2D(benchmark::State& st) {
    const int nrow = static_cast<int>(st.range(0));
    model(nrow);
    THREAD.NTHRREQ = static_cast<int>(st.range(1));
    FArray1<double, 6> load{}, pres{}, ures{}, spl{}, spd{};
    load(1) = 400.0 * nrow; // kN per row
    load(2) = 30.0 * nrow;
    load(3) = load(6) = -20.0 * nrow;
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    double seconds = 0.0, parallel = 0.0, output = 0.0, solves = 0.0;
    long long iterations = 0, sums = 0;
    solver_hooks().fvec2d = [&sums](FArray1<double, 3>& F, const FArray1<double, 3>& U,
                                    int& ISTAT) {
        ++sums;
        FVEC2D(F, U, ISTAT);
    };
    for (auto _ : st) {
        int series = 0, work = 0, status = 0;
        ENVFLG.IENVIN = 1;
        TIMING.TPARAL = TIMING.TPRINT = 0.0;
        const long long before = sums;
        const auto t0 = std::chrono::steady_clock::now();
        CAPSOLV2D(series, work, status, pres, ures, load, spl, spd, loc, fl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        parallel += TIMING.TPARAL;
        output += TIMING.TPRINT;
        // Seven sums an iteration, one for the output pass.
        iterations += (sums - before - 1) / 7;
        solves += 1.0;
        if (status != 0) st.SkipWithError("the solution failed");
    }
    st.counters["iterations"] = static_cast<double>(iterations) / solves;
    st.counters["sums/s"] = static_cast<double>(sums) / seconds;
    st.counters["rows/s"] = static_cast<double>(sums) * nrow / seconds;
    st.counters["parallel"] = parallel / seconds;
    st.counters["output"] = output / seconds;
    st.counters["threads"] = last_pile_loop().threads;
    reset_solver_hooks();
    reset_report_hooks();
}

BENCHMARK(BM_CAPSOLV2D)
    ->ArgsProduct({{100, 500, 2500}, {1, 8}})
    ->ArgNames({"rows", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace pc
