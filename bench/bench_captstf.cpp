// The equivalent stiffness matrix of a group of 2500 battered space piles of 101 nodes at the
// origin: one call per accepted point of an estimation toward a target, on 1 and 3 threads.
#include <cmath>

#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "soil/soil.hpp"
#include "stiffness/stiffness.hpp"

namespace {

using namespace pc;

constexpr int kPiles = 2500;
constexpr double kHalfPi = 1.57079632679489661923;

void group(int iantyp) {
    reset_blocks();
    CONTRL.IANTYP = iantyp;
    PPROPS.PLENG(1) = 900.0;
    PPROPS.NSEGP(1) = 100;
    // Has to agree with length over segments, 900 / 100, and with the node spacing written below.
    PPROPS.HSEG(1) = 9.0;
    PPROPS.NPSEC(1) = 1;
    auto& sec = PSECT;
    sec.SECBOT(1, 1) = 900.0;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = 4.0e10;
    sec.EIYT(1, 1) = sec.EIYB(1, 1) = 3.0e10;
    set_section_sentinels(1);
    auto& t = PILES;
    t.NPILE = kPiles;
    for (int p = 1; p <= kPiles; ++p) {
        t.IPPROP(p) = 1;
        // The position follows from p modulo 50 and p divided by 50: pile 1 stands at (36, 0),
        // pile 50 at (0, 36) and pile 2500 at (0, 1800), so no two piles share a place.
        t.PCORY(p) = t.PTOPY(p) = 36.0 * (p % 50);
        t.PCORZ(p) = 36.0 * (p / 50);
        t.PALPHA(p) = 0.1 * (p % 7);
        // The angle from the vertical cycles through 0.05, 0.1 and 0, so every third pile is
        // vertical; PBATT is derived from PBETA to keep the two consistent.
        t.PBETA(p) = kHalfPi - 0.05 * (p % 3);
        t.PBATT(p) = kHalfPi - t.PBETA(p);
        t.PNUM(p) = 1.0;
        // The two head conditions cycle out of step: piles 1, 2 and 3 get the pairs (2, 3), (3, 1)
        // and (1, 2), so they differ on each pile.
        t.ICONZ(p) = 1 + p % 3;
        t.ICONY(p) = 1 + (p + 1) % 3;
        t.PSPRZ(p) = t.PSPRY(p) = 1.0e8;
        for (int j = 1; j <= 101; ++j) {
            PILENODE.SNODE(p, j) = PILENODE.ZNODE(p, j) = 9.0 * (j - 1);
            // Grows linearly with the node number, from 450 at the head to 45450 at node 101, so
            // no node has a zero spring.
            EQSPR.SEQNOD(p, j) = 9.0 * 50.0 * j;
        }
        EQSPR.SEQAX(p) = 1.0e6;
        EQSPR.SEQTR(p) = 1.0e7;
        EQSPR.SEQ1(p) = -2.0e5;
    }
}

void run(benchmark::State& state, int iantyp) {
    group(iantyp);
    THREAD.NTHRSET = static_cast<int>(state.range(0));
    FArray1<double, 6> load{}, disp{};
    FArray2<double, 6, 6> k{};
    for (auto _ : state) {
        int status = 0;
        CAPTSTF(status, 1, 1, 1, 1.0, load, disp, k);
        benchmark::DoNotOptimize(k);
    }
    // Counts piles as items, so the reported rate is piles per second rather than matrices.
    state.SetItemsProcessed(state.iterations() * kPiles);
}

void BM_EquivalentStiffnessSpace2500(benchmark::State& state) { run(state, 3); }
BENCHMARK(BM_EquivalentStiffnessSpace2500)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_EquivalentStiffnessPlane2500(benchmark::State& state) { run(state, 2); }
BENCHMARK(BM_EquivalentStiffnessPlane2500)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
