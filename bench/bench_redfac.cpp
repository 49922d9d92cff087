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

} // namespace
