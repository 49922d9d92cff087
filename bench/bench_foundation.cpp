// The pile work of one Newton iteration of the space cap: the force sum FVEC (one head
// evaluation per pile) and the stiffness sum STIFF (thirteen), for square groups of 10 to 2500
// piles at three diameters, 0.6 m piles of 20 m in 100 segments in soft clay over sand, on 1, 2,
// 4 and 8 threads, the piles handed out in contiguous blocks (schedule 0) or on demand (1).
// Counters: pile evaluations per second, the mean lateral solves per evaluation ("closures"),
// and against the run on one thread of the same case the speedup and the parallel efficiency.
//
//     build/bench/pilecap_bench --benchmark_filter='BM_(FVEC|STIFF)/piles:(10|100)/'
//     build/bench/pilecap_bench --benchmark_filter='BM_(FVEC|STIFF)/piles:2500/.*/schedule:0'
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

constexpr double kDiameter = 0.6;

void model(int npile) {
    reset_blocks();
    auto& k = CONTRL;
    k.IUNITS = 2;
    k.IANTYP = 3;
    k.IEXTLS = 1;
    CONSTS.EPS14 = static_cast<double>(1e-14f);
    CONSTS.EPS6 = static_cast<double>(1e-6f);
    CONSTS.EPS5 = static_cast<double>(1e-5f);
    CONSTS.PI = 3.14159265358979323846;
    auto& c = CURCAS;
    c.ISTATC = 1;
    c.CYCLES = 1.0;
    c.TOLPIL = 1e-5;
    c.MAXITP = 100;
    ULABEL.ULEN3 = "M";

    // Soft clay (c = 25 kPa) to 6 m over sand (35 degrees) to 30 m.
    auto& l = LAYERS;
    auto& s = SOILPR;
    l.NLAYER = 2;
    l.ISOIL(1) = 1;
    l.ISOIL(2) = 4;
    l.LAYTOP(1) = 0.0;
    l.LAYBOT(1) = l.LAYTOP(2) = 6.0;
    l.LAYBOT(2) = 30.0;
    s.NSPPT = s.NSPPTG = 4;
    const double depth[4] = {0.0, 6.0, 6.0, 30.0};
    for (int n = 1; n <= 4; ++n) {
        const bool sand = n > 2;
        s.SPDEP(n) = s.SPDEPG(n) = depth[n - 1];
        s.SPGAM(n) = sand ? 10.0 : 8.0;
        s.SPCOH(n) = sand ? 0.0 : 25.0;
        s.SPE50(n) = sand ? 0.0 : 0.01;
        s.SPPHI(n) = sand ? 35.0 * CONSTS.PI / 180.0 : 0.0;
        s.SPK(n) = sand ? 16000.0 : 0.0;
    }

    TABLEE.NPPROP = 1;
    auto& pp = PPROPS;
    pp.PLENG(1) = 20.0;
    pp.NSEGP(1) = 100;
    pp.NPSEC(1) = 1;
    pp.NSEGP(2) = 1;
    pp.PLENG(2) = 1.0;
    pp.NPSEC(2) = 1;
    auto& sec = PSECT;
    sec.SECTOP(1, 1) = 0.0;
    sec.SECBOT(1, 1) = 20.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = kDiameter;
    const double ei = 3e7 * CONSTS.PI * std::pow(kDiameter, 4.0) / 64.0;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = sec.EIYT(1, 1) = sec.EIYB(1, 1) = ei;
    set_section_sentinels(2);

    const double disp[5] = {-0.05, -0.01, 0.0, 0.01, 0.05};
    const double load[5] = {-1200.0, -700.0, 0.0, 1500.0, 2500.0};
    const double rot[5] = {-0.02, -0.005, 0.0, 0.005, 0.02};
    const double torque[5] = {-80.0, -50.0, 0.0, 50.0, 80.0};
    LSUSR.NLSUPT(1) = TRUSR.NTRUPT(1) = 5;
    for (int q = 1; q <= 5; ++q) {
        LSUSR.LSUDSP(1, q) = disp[q - 1];
        LSUSR.LSULOD(1, q) = load[q - 1];
        TRUSR.TRUROT(1, q) = rot[q - 1];
        TRUSR.TRUTOR(1, q) = torque[q - 1];
    }

    // A square grid at three diameters, centred on the origin.
    auto& t = PILES;
    t.NPILE = npile;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(npile))));
    const double spacing = 3.0 * kDiameter;
    for (int p = 1; p <= npile; ++p) {
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = 0.0;
        t.PCORY(p) = t.PTOPY(p) = spacing * ((p - 1) % side - 0.5 * (side - 1));
        t.PCORZ(p) = spacing * ((p - 1) / side - 0.5 * (side - 1));
        t.PGRND(p) = 0.0;
        t.PALPHA(p) = 0.0;
        t.PBETA(p) = 0.5 * CONSTS.PI;
        t.PTHETA(p) = 0.0;
        t.PBATT(p) = 0.0;
        t.PNUM(p) = 1.0;
        t.PAXF(p) = 1.0;
        t.ILSCRV(p) = t.ITRCRV(p) = 1;
        t.ICONZ(p) = t.ICONY(p) = 2;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }
    set_pile_segments();
}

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
    set_pile_schedule(PileSchedule::Static);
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
