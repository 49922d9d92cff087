// Stand-ins for the reduction factors of closely spaced piles until they are built: every factor
// is 1.0 (no reduction), the input echo says so under its factor table, and the run cannot
// complete, since the analysis would go on without the reduction that the input asked for.
// REDFACZ is only ever called right after REDFACY, which writes the note for both.
#include <span>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

const Format kNotComputed("(/,7X,'COMPUTED REDUCTION FACTORS ARE NOT AVAILABLE IN THIS BUILD:',"
                          "/,7X,'THE FACTORS BELOW ARE 1.0 (NO REDUCTION)')");

} // namespace

void REDFACY(double /*sign*/) {
    auto& m = PYMULT;
    for (int p = 1; p <= PILES.NPILE && p <= kMaxPiles; ++p) {
        m.PMULT(p) = 1.0;
        m.YMULT(p) = 1.0;
    }
    write_fmt(kChEcho, kNotComputed, std::span<const FItem>{});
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
