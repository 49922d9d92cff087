// The envelope store's resets before each series of load cases or load combinations. The first
// update of a series sets every element it reaches; the reset leaves 0 in what no update of the
// series reaches (slots beyond a pile's tip, a series in which no solution ran).
#include <algorithm>

#include "common/blocks.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// Both profile envelopes of piles 1..NPILE, every slot and quantity. Only the run's piles are
// written: the tables are pile-major, and the pages of other piles stay untouched.
void clear_profiles() {
    for (int p = 1; p <= PILES.NPILE; ++p) {
        std::fill_n(ENVMIN.ENVPRMN.block(p), NodeResultTable::kBlock, 0.0);
        std::fill_n(ENVMAX.ENVPRMX.block(p), NodeResultTable::kBlock, 0.0);
    }
}

void clear_top_column(int c) {
    for (int p = 1; p <= PILES.NPILE; ++p) {
        ENVMIN.ENVPTMN(p, c) = 0.0;
        ENVMAX.ENVPTMX(p, c) = 0.0;
    }
}

} // namespace

void ENVRST() {
    ENVMIN.ENVCAPMN.fill(0.0);
    ENVMAX.ENVCAPMX.fill(0.0);
    for (int c = 1; c <= kNumTopValues; ++c)
        clear_top_column(c);
    clear_profiles();
}

// The plane model's cap elements (loads 1-3, displacements 7-9) and pile-top columns (1-7,
// 14-20); its profile envelopes in full, so that no column of an earlier series survives.
void ENVRST2D() {
    for (const int e : {1, 2, 3, 7, 8, 9}) {
        ENVMIN.ENVCAPMN(e) = 0.0;
        ENVMAX.ENVCAPMX(e) = 0.0;
    }
    for (int c = 1; c <= 7; ++c) {
        clear_top_column(c);
        clear_top_column(c + 13);
    }
    clear_profiles();
}

} // namespace pc
