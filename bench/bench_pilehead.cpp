// The head forces of one space pile (PHEADF: the axial and torsional lookups, the
// discretisation and the lateral analysis) and its tangent head stiffness (PHEADK, thirteen
// evaluations), for 25, 50 and 100 segments, in soft clay or sand, a fixed head displaced
// along both lateral axes with an axial settlement and a twist. Counter "closures": the mean
// number of lateral solves per PHEADF call.
//
//     build/bench/pilecap_bench --benchmark_filter=PHEAD
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench/bench_model.hpp"
#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

// A 0.6 m pile, 20 m long, in SI units (kN, m), battered 10 degrees: soft clay (c = 25 kPa) or
// sand (35 degrees); head curves of five points.
void model(bool sand, int segments) {
    bench::controls();
    CONTRL.IEXTLS = 1;
    bench::layers({{sand, 0.0}});
    bench::pile_property(segments);
    bench::head_curves();

    auto& t = PILES;
    t.NPILE = 1;
    t.IPPROP(kPile) = 1;
    t.PCORX(kPile) = t.PTOPX(kPile) = 0.0;
    t.PGRND(kPile) = 0.0;
    t.PALPHA(kPile) = 0.3;
    t.PBETA(kPile) = (90.0 - 10.0) * CONSTS.PI / 180.0;
    t.PTHETA(kPile) = 0.0;
    t.PBATT(kPile) = 0.5 * CONSTS.PI - t.PBETA(kPile);
    t.PNUM(kPile) = 1.0;
    t.PAXF(kPile) = 1.0;
    t.ILSCRV(kPile) = t.ITRCRV(kPile) = 1;
    t.ICONZ(kPile) = t.ICONY(kPile) = 2;
    PYMULT.PMULT(kPile) = PYMULT.YMULT(kPile) = 1.0;
    set_pile_segments();
}

FArray1<double, 6> head_displacement() {
    FArray1<double, 6> d;
    const double v[6] = {0.004, 0.01, 0.005, 0.001, -0.0005, 0.0008};
    for (int i = 1; i <= 6; ++i)
        d(i) = v[i - 1];
    return d;
}

const char* label(bool sand) { return sand ? "sand" : "soft clay"; }

// Arguments: soil (0 soft clay, 1 sand), segments.
void BM_PHEADF(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    model(sand, static_cast<int>(st.range(1)));
    const FArray1<double, 6> d = head_displacement();
    double solves = 0.0, calls = 0.0;
    for (auto _ : st) {
        FArray1<double, 6> f;
        int status = 0;
        const PileHeadResult r = PHEADF(kPile, f, d, status);
        benchmark::DoNotOptimize(f);
        solves += r.lateral.solves;
        calls += 1.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand));
}

void BM_PHEADK(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    model(sand, static_cast<int>(st.range(1)));
    const FArray1<double, 6> d = head_displacement();
    FArray1<double, 6> du;
    du.fill(0.0);
    double solves = 0.0, calls = 0.0;
    for (auto _ : st) {
        FArray2<double, 6, 6> s;
        int status = 0;
        const PileHeadResult r = PHEADK(kPile, s, d, du, 1, 0, status);
        benchmark::DoNotOptimize(s);
        solves += r.lateral.solves;
        calls += 13.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand));
}

BENCHMARK(BM_PHEADF)->ArgsProduct({{0, 1}, {25, 50, 100}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PHEADK)->ArgsProduct({{0, 1}, {25, 50, 100}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pc
