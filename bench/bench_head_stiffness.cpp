// The linear head stiffness of one pile of 101 nodes on its equivalent springs, space and plane
// chains: the per-pile kernel of the equivalent stiffness matrix at the origin.
#include <benchmark/benchmark.h>

#include "common/blocks.hpp"
#include "soil/soil.hpp"
#include "stiffness/stiffness.hpp"

namespace {

using namespace pc;

void model() {
    reset_blocks();
    PILES.NPILE = 1;
    PILES.IPPROP(1) = 1;
    PILES.ICONZ(1) = 1;
    PILES.ICONY(1) = 3;
    PILES.PSPRY(1) = 1.0e8;
    PPROPS.PLENG(1) = 900.0;
    PPROPS.NSEGP(1) = 100;
    PPROPS.HSEG(1) = 9.0;
    PPROPS.NPSEC(1) = 1;
    auto& sec = PSECT;
    sec.SECBOT(1, 1) = 900.0;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = 4.0e10;
    sec.EIYT(1, 1) = sec.EIYB(1, 1) = 3.0e10;
    set_section_sentinels(1);
    for (int j = 1; j <= 101; ++j) {
        PILENODE.SNODE(1, j) = PILENODE.ZNODE(1, j) = 9.0 * (j - 1);
        EQSPR.SEQNOD(1, j) = 9.0 * 50.0 * j;
    }
    EQSPR.SEQ1(1) = 2.0e5;
}

void BM_HeadStiffnessSpace(benchmark::State& state) {
    model();
    FArray2<double, 6, 6> k{};
    for (auto _ : state) {
        int status = 0;
        PHSTF(1, 1, status, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_HeadStiffnessSpace);

void BM_HeadStiffnessPlane(benchmark::State& state) {
    model();
    FArray2<double, 3, 3> k{};
    for (auto _ : state) {
        int status = 0;
        PHSTF2D(1, 1, status, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_HeadStiffnessPlane);

} // namespace
