// Stand-ins for the export of the axial and torsional curves until they are built: nothing is
// written, since a partial block would make the curve file unreadable.
#include "axial/axial.hpp"
#include "common/status.hpp"

namespace pc {

// One note for the run, not one per pile: the step is missing, whatever the pile.
void TZFILE(int /*p*/, int& /*status*/) { note_not_available("THE T-Z CURVE EXPORT (TZFILE)"); }

void TQFILE(int /*p*/, int& /*status*/) { note_not_available("THE TORQUE CURVE EXPORT (TQFILE)"); }

} // namespace pc
