// The side t-z curves and the tip curve of one pile of 101 nodes in soft clay over sand: the
// pair of routines that every evaluation of a pile's axial profile runs first.
#include <benchmark/benchmark.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"

namespace {

using namespace pc;

// Fills the global blocks that the curve routines read, since those take only the pile and
// property numbers as arguments; it has to run before TZSIDE.
void model() {
    reset_blocks();
    CONTRL.IUNITS = 1;
    CONSTS.EPS6 = 1e-6;
    auto& l = LAYERS;
    auto& s = SOILPR;
    l.NLAYER = 2;
    s.NSPPT = s.NSPPTG = 4;
    const double top[2] = {0.0, 240.0}, bot[2] = {240.0, 1200.0};
    // Layer i owns profile points 2i-1 and 2i: layer 1 gets points 1 and 2 at depths 0 and 240,
    // layer 2 points 3 and 4 at 240 and 1200. Depth 240 is entered twice, so the properties jump
    // there instead of ramping from clay to sand.
    for (int i = 1; i <= 2; ++i) {
        l.ISOIL(i) = i == 1 ? 1 : 4;
        l.LAYTOP(i) = top[i - 1];
        l.LAYBOT(i) = bot[i - 1];
        for (int n = 2 * i - 1; n <= 2 * i; ++n) {
            s.SPDEP(n) = s.SPDEPG(n) = n == 2 * i - 1 ? top[i - 1] : bot[i - 1];
            s.SPGAM(n) = i == 1 ? 0.04 : 0.035;
            s.SPCOH(n) = i == 1 ? 5.0 : 0.0;
            s.SPPHI(n) = i == 1 ? 0.0 : 0.576;
            s.SPE50(n) = i == 1 ? 0.01 : 0.0;
        }
    }
    PILES.NPILE = 1;
    PILES.IPPROP(1) = 1;
    PPROPS.IPTYPE(1) = 1;
    PPROPS.PLENG(1) = 900.0;
    // TZSIDE builds one curve per node, segments plus one, hence 101 here.
    PPROPS.NSEGP(1) = 100;
    PPROPS.NPSEC(1) = 1;
    auto& sec = PSECT;
    sec.SECBOT(1, 1) = 900.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = 24.0;
    // A solid circle of the diameter above: pi/4 x 24 x 24 = 452.4, with perimeter pi x 24 = 75.4.
    sec.AREAT(1, 1) = sec.AREAB(1, 1) = 452.4;
    sec.PERIT(1, 1) = sec.PERIB(1, 1) = 75.4;
    sec.EMODT(1, 1) = 4.0e6;
}

struct Tables {
    TzTable tzt{}, tzz{};
    TzValues tmax{}, phi{}, dep{};
    TzCounts npt{};
    SecTable ea{}, pos{}, per{}, dia{};
    TipTable q{}, w{};
};

void BM_SideAndTipCurves(benchmark::State& state) {
    model();
    Tables t;
    for (auto _ : state) {
        // Starts at 0 in each pass, because TZSIDE returns at once on a nonzero status.
        int status = 0;
        TZSIDE(1, 1, 0.0, status, t.tzt, t.tzz, t.tmax, t.phi, t.ea, t.pos, t.per, t.dia, t.npt,
               t.dep);
        QWTIP(1, 1, 1.0, status, t.tzt, t.tzz, t.tmax, t.phi, t.ea, t.pos, t.per, t.dia, t.dep, t.q,
              t.w);
        benchmark::DoNotOptimize(t.q(10));
        if (status != 0) state.SkipWithError("the curves failed");
    }
}
BENCHMARK(BM_SideAndTipCurves);

} // namespace
