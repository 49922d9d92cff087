// The frontal solution of one slab iteration: FRSOLV on caps of n x n nine-node elements
// numbered row by row (a front of about 2n + 3 nodes), the left edge clamped, the eliminated
// equations in memory as in the slab program, and (OnScratchFile) with a memory budget of 0 that
// sends every one of them to the scratch file. The solution measured is a later iteration's,
// reusing the memory the first took (First: each solution the first of its analysis). The
// counter scratch_MB is the size of the scratch file after the last solution.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/channels.hpp"
#include "slab/slab.hpp"

namespace {

using namespace pc;

void build_cap(int nx, int ny) {
    reset_slab_blocks();
    auto& C = SLABCTL;
    const int fx = 2 * nx + 1;
    const int fy = 2 * ny + 1;
    C.NPOIN = fx * fy;
    C.NELEM = nx * ny;
    C.NNODE = 9;
    C.NGAUS = 3;
    C.NMATS = 1;
    C.NVFIX = fy;
    set_slab_sizes();
    allocate_slab_arrays();
    GAUSPT();
    auto& W = SLABWK;
    W.PRMAT(1, 1) = 3.0e6;
    W.PRMAT(2, 1) = 0.2;
    W.PRMAT(3, 1) = 2.0;
    for (int j = 0; j < fy; ++j)
        for (int i = 0; i < fx; ++i) {
            const int n = 1 + i + j * fx;
            W.XYNOD(1, n) = 0.5 * i + 0.05 * std::sin(0.3 * j);
            W.XYNOD(2, n) = 0.4 * j;
        }
    constexpr int kDi[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
    constexpr int kDj[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    for (int ey = 0; ey < ny; ++ey)
        for (int ex = 0; ex < nx; ++ex) {
            const int e = 1 + ex + ey * nx;
            for (int k = 1; k <= 9; ++k)
                W.NODEL(k, e) = 1 + (2 * ex + kDi[k - 1]) + (2 * ey + kDj[k - 1]) * fx;
            W.MATEL(e) = 1;
        }
    for (int j = 0; j < fy; ++j) {
        W.NODFIX(j + 1) = 1 + j * fx;
        for (int d = 1; d <= 6; ++d)
            W.KODFIX(d, j + 1) = 1;
    }
    int status = 0;
    SLABSTF(W.XYNOD, W.PRMAT, W.ASDIS, W.TSDIS, W.ELRHS, W.VALNST, W.VALDST, W.VALCST, W.XYCTS,
            W.ELSTIF, W.VALEST, W.XYCST, W.LOCNST, W.LOCDST, W.LOCCST, W.LOCCTS, W.LOCEST, W.NODEL,
            W.MATEL, status);
    for (int e = 1; e <= C.NELEM; ++e)
        for (int k = 1; k <= 9; ++k)
            W.ELRHS(6 * (k - 1) + 3, e) = -1.0;
    CHECK2(W.XYNOD, W.NODFIX, W.KODFIX, W.NODEL, W.MATEL, status);
}

// on_file: a budget of 0, every equation on the scratch file; first: each solution the first of
// a slab analysis, taking the memory of its equations anew.
void frontal_solution(benchmark::State& state, bool on_file, bool first) {
    const int n = static_cast<int>(state.range(0));
    open_memory(kChSlabReport);
    build_cap(n, n);
    const std::string path = "frsolv_bench_fort2";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    reset_slab_hooks();
    if (on_file) slab_hooks().equation_budget = [] { return std::size_t{0}; };
    auto& W = SLABWK;
    W.EQNS.scratch = path; // opened at the first equation beyond the budget
    {
        // The first solution of a slab analysis takes the memory its equations need; every later
        // iteration's solution, the one measured, reuses it.
        int status = 0;
        FRSOLV(W.VALFIX, W.DSDIS, W.ELRHS, W.NODFIX, W.REACT, W.ELSTIF, W.KODFIX, W.NODEL, W.ASDIS,
               W.TSDIS, status);
    }
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            W.EQNS.blocks.clear();
            state.ResumeTiming();
        }
        int status = 0;
        FRSOLV(W.VALFIX, W.DSDIS, W.ELRHS, W.NODFIX, W.REACT, W.ELSTIF, W.KODFIX, W.NODEL, W.ASDIS,
               W.TSDIS, status);
        benchmark::DoNotOptimize(W.DSDIS.data());
        if (status != 0) state.SkipWithError("frontal solution failed");
    }
    state.counters["equations"] = static_cast<double>(6 * SLABCTL.NPOIN);
    state.counters["MFRON"] = static_cast<double>(SLABCTL.MFRON);
    close_channel(kChSlabEqns);
    close_channel(kChSlabReport);
    const auto bytes = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    state.counters["scratch_MB"] = static_cast<double>(bytes) / 1.0e6;
    std::filesystem::remove(path, ec);
    reset_slab_hooks();
    reset_slab_blocks();
}

void BM_FrontalSolution(benchmark::State& state) { frontal_solution(state, false, false); }
void BM_FrontalSolutionFirst(benchmark::State& state) { frontal_solution(state, false, true); }
void BM_FrontalSolutionOnScratchFile(benchmark::State& state) {
    frontal_solution(state, true, false);
}
BENCHMARK(BM_FrontalSolution)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontalSolutionFirst)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontalSolutionOnScratchFile)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
