// Stand-ins for the pile reports of incremental points until they are built: each says once in
// the runtime log which report is missing, writes nothing else, and the run cannot end as
// completed.
#include "common/status.hpp"
#include "report/report.hpp"

namespace pc {

void ENVEWRP() { note_not_available("THE PILE REPORT OF AN INCREMENTAL POINT (ENVEWRP)"); }

void ENVEWR2DP() { note_not_available("THE PILE REPORT OF AN INCREMENTAL POINT (ENVEWR2DP)"); }

} // namespace pc
