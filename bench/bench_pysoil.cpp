// The p-y evaluation of one pile (PYSOIL in the one-point mode of the
// analysis): 100 segments, 101 nodes, one uniform layer of each criterion.
// Between calls only the deflections change, as in the closure iterations of
// the lateral solution.
#include <cmath>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/pykeep.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr int kSegments = 100;
constexpr double kLength = 1000.0; // in
constexpr double kWidth = 24.0;    // in
constexpr double kBottom = 1200.0; // in

struct Soil {
    int code;
    double c, gam, e50, k, phi_deg; // psi, pci, -, pci, degrees
};

// English units, the soil surface at the pile head, one layer down to kBottom,
// one pile of one uniform section, discretised once.
void build_model(const Soil& s) {
    reset_blocks();
    CONTRL.IUNITS = 1;
    CONTRL.IANTYP = 3;
    CONSTS.EPS14 = static_cast<double>(1e-14f);
    CONSTS.EPS6 = static_cast<double>(1e-6f);
    CONSTS.EPS5 = static_cast<double>(1e-5f);
    CONSTS.PI = 3.14159265358979323846;
    CURCAS.ISTATC = 1;
    CURCAS.CYCLES = 1.0;
    ULABEL.ULEN3 = "IN";
    TABLEE.NPPROP = 1;

    auto& l = LAYERS;
    auto& pr = SOILPR;
    l.NLAYER = 1;
    l.ISOIL(1) = s.code;
    l.LAYTOP(1) = 0.0;
    l.LAYBOT(1) = kBottom;
    pr.NSPPT = pr.NSPPTG = 2;
    for (int n = 1; n <= 2; ++n) {
        pr.SPDEP(n) = pr.SPDEPG(n) = n == 1 ? 0.0 : kBottom;
        pr.SPCOH(n) = s.c;
        pr.SPGAM(n) = s.gam;
        pr.SPE50(n) = s.e50;
        pr.SPK(n) = s.k;
        pr.SPPHI(n) = s.phi_deg * CONSTS.PI / 180.0;
    }

    auto& pp = PPROPS;
    pp.PLENG(1) = kLength;
    pp.NSEGP(1) = kSegments;
    pp.NPSEC(1) = 1;
    PSECT.SECTOP(1, 1) = 0.0;
    PSECT.SECBOT(1, 1) = kLength;
    PSECT.DIAMT(1, 1) = PSECT.DIAMB(1, 1) = kWidth;
    pp.NSEGP(2) = 1; // the cap's row
    pp.PLENG(2) = 1.0;
    pp.NPSEC(2) = 1;
    set_section_sentinels(2);

    PILES.NPILE = 1;
    PILES.IPPROP(kPile) = 1;
    PILES.PCORX(kPile) = PILES.PTOPX(kPile) = 0.0;
    PILES.PGRND(kPile) = 0.0;
    PYMULT.PMULT(kPile) = PYMULT.YMULT(kPile) = 1.0;
    set_pile_segments();
    int status = 0;
    PILESEG(kPile, status);
}

// kept: the depth-only terms computed at the first call serve every later one.
// fresh: an input of those terms that does not change the curves (the cap's
// thickness, with no embedded cap) changes at every call, so they are computed
// afresh each time, as without keeping them.
void py_evaluation(benchmark::State& state, const Soil& s, bool kept) {
    build_model(s);
    PyArray ydef{}, esec{}, ysm1{}, ysm2{}, esys{}, psoil{};
    // A deflection decaying with depth (0.5 in at the head), scaled a little
    // differently at every call.
    int call = 0;
    for (auto _ : state) {
        const double scale = 1.0 + 1e-3 * (call++ % 8);
        for (int i = 1; i <= kSegments + 1; ++i)
            ydef(i) = scale * 0.5 * std::exp(-(i - 1) / 15.0);
        if (!kept) CAPDAT.CAPTHK = call;
        int status = 0;
        PYSOIL(1, status, kPile, kPile, ydef, esec, ysm1, ysm2, esys, psoil);
        if (status != 0) state.SkipWithError("PYSOIL set a status");
        benchmark::DoNotOptimize(esec);
    }
    // Nodes whose kept terms were reused, per call.
    state.counters["reused"] = benchmark::Counter(static_cast<double>(kept_reuses(kPile)),
                                                  benchmark::Counter::kAvgIterations);
    reset_blocks();
}

// clang-format off
const Soil kSoftClay{1, 10.0, 0.04, 0.005, 0.0, 0.0};
const Soil kSand{4, 0.0, 0.04, 0.0, 0.0, 35.0};
const Soil kApiSand{8, 0.0, 0.04, 0.0, 0.0, 35.0};
const Soil kElastic{12, 50.0, 0.04, 0.0, 100.0, 0.0};
// clang-format on

BENCHMARK_CAPTURE(py_evaluation, soft_clay_kept, kSoftClay, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, soft_clay_fresh, kSoftClay, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, sand_kept, kSand, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, sand_fresh, kSand, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, api_sand_kept, kApiSand, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, api_sand_fresh, kApiSand, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, elastic_subgrade_kept, kElastic, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(py_evaluation, elastic_subgrade_fresh, kElastic, false)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pc
