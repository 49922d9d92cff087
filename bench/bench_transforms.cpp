// The per-pile transformations and the small inverses of the cap solutions: PILETRAN once per
// pile of every force and stiffness evaluation, MATINV on the 6 x 6 and 12 x 12 systems of every
// Newton iteration.
#include <cmath>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"

namespace {

void BM_PileTran(benchmark::State& state) {
    pc::reset_blocks();
    constexpr int n = 2500;
    pc::PILES.NPILE = n;
    for (int p = 1; p <= n; ++p) {
        pc::PILES.PCORX(p) = 0.01 * p;
        pc::PILES.PCORY(p) = 3.0 * (p % 50);
        pc::PILES.PCORZ(p) = 3.0 * (p / 50);
        pc::PILES.PALPHA(p) = 0.001 * p;
        pc::PILES.PBETA(p) = 1.2 + 1e-4 * p;
        pc::PILES.PTHETA(p) = 0.3;
    }
    pc::FArray2<double, 6, 6> a{}, b{}, c{}, d{};
    for (auto _ : state) {
        for (int p = 1; p <= n; ++p) {
            pc::PILETRAN(p, a, b, c, d);
            benchmark::DoNotOptimize(d.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PileTran);

void BM_Matinv(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double a0[144], a[144];
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            a0[i + j * n] = i == j ? 4.0 * n : std::sin(1.0 + i + 3.0 * j);
    for (auto _ : state) {
        for (int k = 0; k < n * n; ++k)
            a[k] = a0[k];
        int ising = 0;
        pc::MATINV(a, n, n, ising);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Matinv)->Arg(3)->Arg(6)->Arg(12);

} // namespace
