// One iteration's element work of the slab: SLABSTF (stiffness, internal forces, springs and the
// stress records) and SLABLOD over a cap of 20 x 20 nine-node elements with the 3 x 3 rule.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/channels.hpp"
#include "slab/slab.hpp"

namespace {

using namespace pc;

// Fills the slab tables with an nx by ny mesh, 1-based and numbered row by row. The counts go into
// SLABCTL before the sizing and allocation calls, which take no arguments, and the tables are
// written only after these.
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
    C.NDLOD = C.NELEM;
    C.NNSTI = nx + 1;
    C.TINI = 0.0;
    C.TEND = 1.0;
    C.TCUR = 0.5;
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
            // The sine shifts a whole row by at most 0.05, a tenth of the node spacing, so
            // elements are skewed but never fold over.
            W.XYNOD(1, n) = 0.5 * i + 0.05 * std::sin(0.3 * j);
            W.XYNOD(2, n) = 0.4 * j;
            for (int d = 1; d <= 6; ++d)
                W.ASDIS(d, n) = 1e-4 * std::sin(0.1 * n + d);
        }
    // Grid offsets of the local nodes: four corners, four midsides, then the centre.
    constexpr int kDi[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
    constexpr int kDj[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    for (int ey = 0; ey < ny; ++ey)
        for (int ex = 0; ex < nx; ++ex) {
            const int e = 1 + ex + ey * nx;
            // Elements advance two grid steps, so neighbours share an edge: with nx = 20, node 3
            // is local node 2 of element 1 and local node 1 of element 2.
            for (int k = 1; k <= 9; ++k)
                W.NODEL(k, e) = 1 + (2 * ex + kDi[k - 1]) + (2 * ey + kDj[k - 1]) * fx;
            W.MATEL(e) = 1;
            W.LOCDLD(e) = e;
            W.VALDLD(3, e) = -10.0;
        }
    // Springs sit on the corner nodes of the first row: 1, 3, ... 41 for nx = 20, which is NNSTI =
    // 21.
    for (int q = 1; q <= C.NNSTI; ++q) {
        W.LOCNST(q) = 1 + 2 * (q - 1);
        W.VALNST(3, q) = 1e5;
    }
}

void BM_SlabElementIteration(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    build_cap(n, n);
    const std::string path = "slab_bench_fort3";
    open_channel(kChSlabStress, path, OpenMode::Output, ChannelForm::Record);
    auto& W = SLABWK;
    for (auto _ : state) {
        // Rewinding and zeroing are timed too; they give each iteration the same starting point.
        rewind_channel(kChSlabStress);
        W.ELRHS.fill(0.0);
        int status = 0;
        SLABSTF(W.XYNOD, W.PRMAT, W.ASDIS, W.TSDIS, W.ELRHS, W.VALNST, W.VALDST, W.VALCST, W.XYCTS,
                W.ELSTIF, W.VALEST, W.XYCST, W.LOCNST, W.LOCDST, W.LOCCST, W.LOCCTS, W.LOCEST,
                W.NODEL, W.MATEL, status);
        SLABLOD(W.XYNOD, W.ELRHS, W.VALNLD, W.VALDLD, W.VALCLD, W.VALELD, W.XYCLD, W.LOCNLD,
                W.LOCDLD, W.LOCCLD, W.LOCELD, W.NODEL, status);
        benchmark::DoNotOptimize(W.ELRHS.data());
        if (status != 0) state.SkipWithError("slab element failure");
    }
    state.counters["elements"] = static_cast<double>(n * n);
    state.SetItemsProcessed(state.iterations() * n * n);
    // Closed before removal, as some platforms refuse to delete an open file.
    close_channel(kChSlabStress);
    std::remove(path.c_str());
    reset_slab_blocks();
}
BENCHMARK(BM_SlabElementIteration)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
