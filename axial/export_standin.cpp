// Stand-ins for the export of the axial and torsional curves until they are built: nothing is
// written, since a partial block would make the curve file unreadable.
#include "axial/axial.hpp"

namespace pc {

void TZFILE(int /*p*/, int& /*status*/) {}

void TQFILE(int /*p*/, int& /*status*/) {}

} // namespace pc
