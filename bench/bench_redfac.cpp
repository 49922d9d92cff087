// The p-multipliers of closely spaced piles for a square group at 3 diameters, every pile one
// line: the first call for a sense computes the pairs of all lines, a repeated call for an
// unchanged group copies the factors it kept.
#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "solve/solve.hpp"

namespace {

void square_group(int n) {
    pc::reset_blocks();
    pc::CONTRL.IANTYP = 3;
    pc::PSECT.DIAMT(1, 1) = 24.0;
    pc::PILES.NPILE = n;
    for (int p = 1; p <= n; ++p) {
        pc::PILES.IPPROP(p) = 1;
        pc::PILES.PCORY(p) = 72.0 * ((p - 1) % 50);
        pc::PILES.PCORZ(p) = 72.0 * ((p - 1) / 50);
    }
}

// Every iteration moves pile 1 a little, so that no kept result applies.
void BM_RedFacFirstCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    square_group(n);
    int k = 0;
    for (auto _ : state) {
        pc::PILES.PCORY(1) = 1e-3 * (++k % 2);
        pc::REDFACY(1.0);
        benchmark::DoNotOptimize(pc::PYMULT.PMULT(n));
    }
    state.SetItemsProcessed(state.iterations() * n * (n - 1));
}
BENCHMARK(BM_RedFacFirstCall)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2500)
    ->Unit(benchmark::kMillisecond);

// Both senses along Y and Z, as at the start of every iteration of the cap solution.
void BM_RedFacRepeated(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    square_group(n);
    for (auto _ : state) {
        pc::REDFACY(1.0);
        pc::REDFACZ(-1.0);
        benchmark::DoNotOptimize(pc::PYMULT.PMULTZ(n));
    }
}
BENCHMARK(BM_RedFacRepeated)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2500)
    ->Unit(benchmark::kMillisecond);

// The factor work of one Newton iteration of the space cap solution with computed factors
// (PYMODE 1) from its eleventh iteration on: the factors at the start of the iteration and at
// the twelve perturbed displacements of the direction-following stiffness, 26 factor calls.
// Arg 1: 0 every call computes from scratch (the kept results dropped before each, as without
// them), 1 the kept results serve.
void BM_RedFacIteration(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    square_group(n);
    pc::CONTRL.PYMODE = 1;
    pc::FArray1<double, 6> u{};
    pc::FArray1<double, 6> load{};
    u(2) = 0.01;
    u(3) = -0.004;
    const auto drop = [&] {
        if (!kept) pc::RFKEPT.VALID.fill(false);
    };
    for (auto _ : state) {
        drop();
        pc::REDFACDIR(u, load, 11, 0);
        for (const double side : {1.0, -1.0})
            for (int j = 1; j <= 6; ++j) {
                pc::FArray1<double, 6> w = u;
                w(j) += side * 1e-7;
                drop();
                pc::REDFACDIR(w, load, 11, 0);
            }
        benchmark::DoNotOptimize(pc::PYMULT.PMULT(n));
    }
}
BENCHMARK(BM_RedFacIteration)
    ->ArgsProduct({{100, 500, 1000, 2500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
