// Stand-ins for the reduction factors of closely spaced piles until they are built: every factor
// is 1.0 (no reduction), and the run cannot complete, since the analysis would go on without the
// reduction that the input asked for.
#include "common/blocks.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {

void REDFACY(double /*sign*/) {
    auto& m = PYMULT;
    for (int p = 1; p <= PILES.NPILE && p <= kMaxPiles; ++p) {
        m.PMULT(p) = 1.0;
        m.YMULT(p) = 1.0;
    }
    note_not_available("THE REDUCTION FACTORS OF CLOSELY SPACED PILES (REDFACY)", true);
}

void REDFACZ(double /*sign*/) {
    auto& m = PYMULT;
    for (int p = 1; p <= PILES.NPILE && p <= kMaxPiles; ++p) {
        m.PMULTZ(p) = 1.0;
        m.YMULTZ(p) = 1.0;
    }
    note_not_available("THE REDUCTION FACTORS OF CLOSELY SPACED PILES (REDFACZ)", true);
}

} // namespace pc
