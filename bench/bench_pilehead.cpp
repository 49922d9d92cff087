// The head forces of one space pile (PHEADF: the axial and torsional lookups, the
// discretisation and the lateral analysis) and its tangent head stiffness (PHEADK, thirteen
// evaluations), for 25, 50 and 100 segments, in soft clay or sand, a fixed head displaced
// along both lateral axes with an axial settlement and a twist. Counter "closures": the mean
// number of lateral solves per PHEADF call.
//
//     build/bench/pilecap_bench --benchmark_filter=PHEAD
#include <cmath>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

// A 0.6 m pile, 20 m long, in SI units (kN, m), battered 10 degrees: soft clay (c = 25 kPa) or
// sand (35 degrees); head curves of five points.
void model(bool sand, int segments) {
    reset_blocks();
    auto& k = CONTRL;
    k.IUNITS = 2;
    k.IANTYP = 3;
    k.IEXTLS = 1;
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
    l.ISOIL(1) = sand ? 4 : 1;
    l.LAYTOP(1) = 0.0;
    l.LAYBOT(1) = 30.0;
    s.NSPPT = s.NSPPTG = 2;
    for (int n = 1; n <= 2; ++n) {
        s.SPDEP(n) = s.SPDEPG(n) = n == 1 ? 0.0 : 30.0;
        s.SPGAM(n) = sand ? 10.0 : 8.0;
        s.SPCOH(n) = sand ? 0.0 : 25.0;
        s.SPE50(n) = sand ? 0.0 : 0.01;
        s.SPPHI(n) = sand ? 35.0 * CONSTS.PI / 180.0 : 0.0;
        s.SPK(n) = sand ? 16000.0 : 0.0;
    }

    TABLEE.NPPROP = 1;
    auto& pp = PPROPS;
    pp.PLENG(1) = 20.0;
    pp.NSEGP(1) = segments;
    pp.NPSEC(1) = 1;
    pp.NSEGP(2) = 1;
    pp.PLENG(2) = 1.0;
    pp.NPSEC(2) = 1;
    auto& sec = PSECT;
    sec.SECTOP(1, 1) = 0.0;
    sec.SECBOT(1, 1) = 20.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = 0.6;
    const double ei = 3e7 * CONSTS.PI * std::pow(0.6, 4.0) / 64.0;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = sec.EIYT(1, 1) = sec.EIYB(1, 1) = ei;
    set_section_sentinels(2);

    const double disp[5] = {-0.05, -0.01, 0.0, 0.01, 0.05};
    const double load[5] = {-1200.0, -700.0, 0.0, 1500.0, 2500.0};
    const double rot[5] = {-0.02, -0.005, 0.0, 0.005, 0.02};
    const double torque[5] = {-80.0, -50.0, 0.0, 50.0, 80.0};
    LSUSR.NLSUPT(1) = TRUSR.NTRUPT(1) = 5;
    for (int q = 1; q <= 5; ++q) {
        LSUSR.LSUDSP(1, q) = disp[q - 1];
        LSUSR.LSULOD(1, q) = load[q - 1];
        TRUSR.TRUROT(1, q) = rot[q - 1];
        TRUSR.TRUTOR(1, q) = torque[q - 1];
    }

    auto& t = PILES;
    t.NPILE = 1;
    t.IPPROP(kPile) = 1;
    t.PCORX(kPile) = t.PTOPX(kPile) = 0.0;
    t.PGRND(kPile) = 0.0;
    t.PALPHA(kPile) = 0.3;
    t.PBETA(kPile) = (90.0 - 10.0) * CONSTS.PI / 180.0;
    t.PTHETA(kPile) = 0.0;
    t.PBATT(kPile) = 0.5 * CONSTS.PI - t.PBETA(kPile);
    t.PNUM(kPile) = 1.0;
    t.PAXF(kPile) = 1.0;
    t.ILSCRV(kPile) = t.ITRCRV(kPile) = 1;
    t.ICONZ(kPile) = t.ICONY(kPile) = 2;
    PYMULT.PMULT(kPile) = PYMULT.YMULT(kPile) = 1.0;
    set_pile_segments();
}

FArray1<double, 6> head_displacement() {
    FArray1<double, 6> d;
    const double v[6] = {0.004, 0.01, 0.005, 0.001, -0.0005, 0.0008};
    for (int i = 1; i <= 6; ++i)
        d(i) = v[i - 1];
    return d;
}

const char* label(bool sand) { return sand ? "sand" : "soft clay"; }

// Arguments: soil (0 soft clay, 1 sand), segments.
void BM_PHEADF(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    model(sand, static_cast<int>(st.range(1)));
    const FArray1<double, 6> d = head_displacement();
    double solves = 0.0, calls = 0.0;
    for (auto _ : st) {
        FArray1<double, 6> f;
        int status = 0;
        const PileHeadResult r = PHEADF(kPile, f, d, status);
        benchmark::DoNotOptimize(f);
        solves += r.lateral.solves;
        calls += 1.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand));
}

void BM_PHEADK(benchmark::State& st) {
    const bool sand = st.range(0) == 1;
    model(sand, static_cast<int>(st.range(1)));
    const FArray1<double, 6> d = head_displacement();
    FArray1<double, 6> du;
    du.fill(0.0);
    double solves = 0.0, calls = 0.0;
    for (auto _ : st) {
        FArray2<double, 6, 6> s;
        int status = 0;
        const PileHeadResult r = PHEADK(kPile, s, d, du, 1, 0, status);
        benchmark::DoNotOptimize(s);
        solves += r.lateral.solves;
        calls += 13.0;
    }
    st.counters["closures"] = solves / calls;
    st.SetLabel(label(sand));
}

BENCHMARK(BM_PHEADF)->ArgsProduct({{0, 1}, {25, 50, 100}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PHEADK)->ArgsProduct({{0, 1}, {25, 50, 100}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pc
