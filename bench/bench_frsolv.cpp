// The frontal solution of one slab iteration: FRSOLV on caps of n x n nine-node elements
// numbered row by row (a front of about 2n + 3 nodes), the left edge clamped, the eliminated
// equations on a scratch file as in the slab program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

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

void BM_FrontalSolution(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    open_memory(kChSlabReport);
    build_cap(n, n);
    const std::string path = "frsolv_bench_fort2";
    open_channel(kChSlabEqns, path, OpenMode::Output, ChannelForm::Record);
    auto& W = SLABWK;
    for (auto _ : state) {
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
    std::remove(path.c_str());
    reset_slab_blocks();
}
BENCHMARK(BM_FrontalSolution)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
