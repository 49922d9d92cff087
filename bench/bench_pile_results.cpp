// The output pass of a 2500-pile group in the space model: every pile's lateral analysis (100
// segments, soft clay) followed by the storage of its pile-top values and profile and the
// widening of its envelopes, after the envelope reset; the same group's equivalent stiffnesses;
// and the analyses alone. Counter "peak_MB": the peak resident memory of the process once every
// pile's result storage, envelopes and node tables are written (run this benchmark alone for the
// figure of a whole run's pile storage).
//
//     build/bench/pilecap_bench --benchmark_filter=OutputPass
#include <cmath>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

constexpr int kPiles = 2500;

// A 0.6 m pile, 20 m long, in soft clay (c = 25 kPa), SI units; piles on a 2 m grid.
void group() {
    reset_blocks();
    auto& k = CONTRL;
    k.IUNITS = 2;
    k.IANTYP = 3;
    CONSTS.EPS14 = static_cast<double>(1e-14f);
    CONSTS.EPS6 = static_cast<double>(1e-6f);
    CONSTS.EPS5 = static_cast<double>(1e-5f);
    CONSTS.PI = 3.14159265358979323846;
    auto& c = CURCAS;
    c.ISTATC = 1;
    c.CYCLES = 1.0;
    c.TOLPIL = 1e-5;
    c.MAXITP = 100;
    ULABEL.ULEN3 = "M";
    auto& l = LAYERS;
    auto& s = SOILPR;
    l.NLAYER = 1;
    l.ISOIL(1) = 1;
    l.LAYTOP(1) = 0.0;
    l.LAYBOT(1) = 30.0;
    s.NSPPT = s.NSPPTG = 2;
    for (int n = 1; n <= 2; ++n) {
        s.SPDEP(n) = s.SPDEPG(n) = n == 1 ? 0.0 : 30.0;
        s.SPGAM(n) = 8.0;
        s.SPCOH(n) = 25.0;
        s.SPE50(n) = 0.01;
    }
    TABLEE.NPPROP = 1;
    auto& pp = PPROPS;
    pp.PLENG(1) = 20.0;
    pp.NSEGP(1) = 100;
    pp.NPSEC(1) = 1;
    pp.NSEGP(2) = 1;
    pp.PLENG(2) = 1.0;
    pp.NPSEC(2) = 1;
    auto& sec = PSECT;
    sec.SECTOP(1, 1) = 0.0;
    sec.SECBOT(1, 1) = 20.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = 0.6;
    sec.AREAT(1, 1) = sec.AREAB(1, 1) = CONSTS.PI * 0.09;
    const double I = CONSTS.PI * std::pow(0.6, 4.0) / 64.0;
    sec.XIZT(1, 1) = sec.XIZB(1, 1) = sec.XIYT(1, 1) = sec.XIYB(1, 1) = I;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = sec.EIYT(1, 1) = sec.EIYB(1, 1) = 3e7 * I;
    set_section_sentinels(2);
    auto& t = PILES;
    t.NPILE = kPiles;
    for (int p = 1; p <= kPiles; ++p) {
        t.IPPROP(p) = 1;
        t.PCORY(p) = 2.0 * ((p - 1) % 50);
        t.PCORZ(p) = 2.0 * ((p - 1) / 50);
        t.PBETA(p) = std::acos(0.0);
        t.ICONZ(p) = t.ICONY(p) = 2;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }
    set_pile_segments();
    for (int p = 1; p <= kPiles; ++p) {
        int status = 0;
        PILESEG(p, status);
    }
}

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Argument: KFLAG (0 the analyses alone, for comparison; 1 the stored results; 2 the equivalent
// stiffnesses).
void BM_OutputPass(benchmark::State& st) {
    group();
    CONTRL.KFLAG = static_cast<int>(st.range(0));
    FArray1<double, 6> d{};
    d(1) = 0.002;
    d(2) = 0.01;
    d(3) = 0.005;
    d(4) = 1e-4;
    SlotArray axdisp{}, axforc{};
    for (auto _ : st) {
        ENVRST();
        ENVFLG.IENVIN = 1;
        for (int p = 1; p <= kPiles; ++p) {
            FArray2<double, 6, 6> tf{}, td{}, tl{}, tg{};
            PILETRAN(p, tf, td, tl, tg);
            double v1 = 0.0, v2 = 0.0, m1 = 0.0, m2 = 0.0;
            int status = 0;
            LLP(p, d(2), 0.0, d(3), 0.0, 300.0, 5.0, v1, v2, m1, m2, status, d, tl, axdisp, axforc);
            benchmark::DoNotOptimize(v1);
        }
    }
    st.counters["piles"] = kPiles;
    st.counters["peak_MB"] = peak_mb();
    const char* labels[3] = {"analyses alone, no output pass", "stored results and envelopes",
                             "equivalent stiffnesses"};
    st.SetLabel(labels[st.range(0)]);
}

BENCHMARK(BM_OutputPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pc
