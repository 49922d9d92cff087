// One lateral analysis of a pile (LLP, space model; LLP2D, plane model), all closure iterations,
// for 25, 50 and 100 segments, an elastic or a moment-curvature section, in soft clay or sand.
// Counter "closures": the mean number of solves per call.
//
//     build/bench/pilecap_bench --benchmark_filter=LLP
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_model.hpp"
#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

// A 0.6 m pile, 20 m long, in SI units (kN, m): soft clay (c = 25 kPa) or sand (35 degrees);
// the moment-curvature section has three curves by axial load of 40 points each.
void model(bool sand, int segments, bool mc) {
    bench::controls();
    CONTRL.IMCSET = mc ? 1 : 0;
    bench::layers({{sand, 0.0}});
    const double ei = bench::pile_property(segments);
    auto& sec = PSECT;
    if (mc) {
        sec.IEIZ(1, 1) = sec.IEIY(1, 1) = 1;
        auto& m = MPHI;
        m.NMCCRV(1) = 3;
        for (int cv = 1; cv <= 3; ++cv) {
            m.MCAXL(1, cv) = 500.0 * (cv - 1);
            m.NMCPT(1, cv) = 40;
            const double my = 300.0 + 100.0 * (cv - 1); // yield moment, kN m
            for (int q = 1; q <= 40; ++q) {
                const double kq = 2e-4 * q; // 1/m
                m.MCCUR(1, cv, q) = kq;
                m.MCMOM(1, cv, q) = my * std::tanh(ei * kq / my);
            }
        }
    }

    auto& t = PILES;
    t.NPILE = 1;
    t.IPPROP(kPile) = 1;
    t.PCORX(kPile) = t.PTOPX(kPile) = 0.0;
    t.PGRND(kPile) = 0.0;
    t.ICONZ(kPile) = t.ICONY(kPile) = 2;
    PYMULT.PMULT(kPile) = PYMULT.YMULT(kPile) = 1.0;
    set_pile_segments();
    int status = 0;
    PILESEG(kPile, status);
}

const char* label(bool sand, bool mc) {
    if (sand) return mc ? "sand, moment-curvature" : "sand, elastic";
    return mc ? "soft clay, moment-curvature" : "soft clay, elastic";
}

// Arguments: soil (0 soft clay, 1 sand), segments, section (0 elastic, 1 moment-curvature).
void BM_LLP(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    const bool mc = st.range(2) == 1;
    model(sand, static_cast<int>(st.range(1)), mc);
    FArray1<double, 6> d{};
    FArray2<double, 6, 6> tlocgl{};
    SlotArray axdisp{}, axforc{};
    double solves = 0.0;
    double calls = 0.0;
    for (auto _ : st) {
        double v1 = 0.0, v2 = 0.0, m1 = 0.0, m2 = 0.0;
        int status = 0;
        const LateralResult r = LLP(kPile, 0.01, 0.0, 0.005, 0.0, 300.0, 0.0, v1, v2, m1, m2,
                                    status, d, tlocgl, axdisp, axforc);
        benchmark::DoNotOptimize(v1);
        benchmark::DoNotOptimize(m2);
        solves += r.solves;
        calls += 1.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand, mc));
}

void BM_LLP2D(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    const bool mc = st.range(2) == 1;
    model(sand, static_cast<int>(st.range(1)), mc);
    CONTRL.IANTYP = 2;
    FArray1<double, 3> d{};
    FArray2<double, 3, 3> g{};
    SlotArray axdisp{}, axforc{};
    double solves = 0.0;
    double calls = 0.0;
    for (auto _ : st) {
        double v = 0.0, m = 0.0;
        int status = 0;
        const LateralResult r = LLP2D(kPile, 0.01, 0.0, 300.0, v, m, status, d, g, axdisp, axforc);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(m);
        solves += r.solves;
        calls += 1.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand, mc));
}

BENCHMARK(BM_LLP)->ArgsProduct({{0, 1}, {25, 50, 100}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LLP2D)->ArgsProduct({{0, 1}, {25, 50, 100}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pc
