// The heading of an incremental (pushover) analysis, written once at the first point of a case
// that has incremental load factors.
#include "common/channels.hpp"
#include "common/run_files.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {

void PUSHHDR() {
    write_fmt(kChResults, "(/,/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChSummary, "(/,/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChCompact, "(5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    write_fmt(kChLog, "(/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')", {});
    flush_channel(kChLog);
}

} // namespace pc
