// The axial profile of one pile in soft clay over sand under a head displacement between two
// points of its generated load-settlement curve: the search that every evaluation of a pile
// with a generated curve runs, per call for 25, 50 and 100 elements.
#include <benchmark/benchmark.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"

namespace {

using namespace pc;

// Only the segment count differs between the timed cases; soil, section and length stay the same,
// so a change in time comes from the number of elements.
void model(int nseg) {
    reset_blocks();
    CONTRL.IUNITS = 1;
    CONSTS.EPS6 = 1e-6;
    CONSTS.PI = 3.141592653589793;
    auto& l = LAYERS;
    auto& s = SOILPR;
    l.NLAYER = 2;
    s.NSPPT = s.NSPPTG = 4;
    const double top[2] = {0.0, 240.0}, bot[2] = {240.0, 1200.0};
    for (int i = 1; i <= 2; ++i) {
        l.ISOIL(i) = i == 1 ? 1 : 4;
        l.LAYTOP(i) = top[i - 1];
        l.LAYBOT(i) = bot[i - 1];
        for (int n = 2 * i - 1; n <= 2 * i; ++n) {
            s.SPDEP(n) = s.SPDEPG(n) = n == 2 * i - 1 ? top[i - 1] : bot[i - 1];
            s.SPGAM(n) = i == 1 ? 0.04 : 0.035;
            // The clay's 5.0 lies above the 3.47 below which the alpha rule treats a clay in
            // English units as weak and may lift its factor to 1.
            s.SPCOH(n) = i == 1 ? 5.0 : 0.0;
            // In radians: 0.576 x 57.296 is 33.0 degrees, for which the shared bearing rule gives
            // Nq = 20 + 4 x 3.0 = 32.
            s.SPPHI(n) = i == 1 ? 0.0 : 0.576;
            s.SPE50(n) = i == 1 ? 0.01 : 0.0;
        }
    }
    PILES.NPILE = 1;
    PILES.IPPROP(1) = 1;
    PPROPS.IPTYPE(1) = 1;
    PPROPS.PLENG(1) = 900.0;
    PPROPS.NSEGP(1) = nseg;
    PPROPS.NPSEC(1) = 1;
    auto& sec = PSECT;
    sec.SECBOT(1, 1) = 900.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = 24.0;
    sec.AREAT(1, 1) = sec.AREAB(1, 1) = 452.4;
    sec.PERIT(1, 1) = sec.PERIB(1, 1) = 75.4;
    sec.EMODT(1, 1) = 4.0e6;
    // The curve needs at least 16 points, as the benchmark reads points 15 and 16.
    LSTAB.NLSPT = 19;
}

struct Tables {
    TzTable tzt{}, tzz{};
    TzValues tmax{}, phi{}, dep{};
    TzCounts npt{};
    SecTable ea{}, pos{}, per{}, dia{};
    TipTable q{}, w{};
    FArray1<double, kNodeSlots> disp{}, force{};
};

void BM_AxialProfile(benchmark::State& state) {
    model(static_cast<int>(state.range(0)));
    int status = 0, n = 0;
    BranchPoints f{}, u{};
    // Has to run before the head displacement is chosen, which is taken from the movements of this
    // curve.
    LSCURVE(1, 2, 1, 1, status, n, f, u);
    Tables t;
    // Weighted toward point 16: movements of 1.0 and 2.0 would give 1.6, so the displacement falls
    // between two points whenever they differ.
    const double d = 0.4 * LSTAB.TOPMOV(1, 15) + 0.6 * LSTAB.TOPMOV(1, 16);
    // The curves are built once, outside the timed loop, so the timing covers AXPROF alone.
    TZSIDE(1, 1, d, status, t.tzt, t.tzz, t.tmax, t.phi, t.ea, t.pos, t.per, t.dia, t.npt, t.dep);
    QWTIP(1, 1, d, status, t.tzt, t.tzz, t.tmax, t.phi, t.ea, t.pos, t.per, t.dia, t.dep, t.q, t.w);
    if (status != 0) state.SkipWithError("the curves failed");
    for (auto _ : state) {
        AXPROF(1, 1, d, status, 10, t.disp, t.force, t.tzt, t.tzz, t.tmax, t.phi, t.ea, t.pos,
               t.per, t.dia, t.npt, t.dep, t.q, t.w);
        benchmark::DoNotOptimize(t.force(4));
    }
    if (SOLFLG.ICOND.load() != 0) state.SkipWithError("the profile did not converge");
}
// Over the length of 900 these counts mean elements of 36, 18 and 9, with 26, 51 and 101 nodes.
BENCHMARK(BM_AxialProfile)->Arg(25)->Arg(50)->Arg(100);

} // namespace
