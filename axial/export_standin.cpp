// Stand-ins for the export of the axial and torsional curves until they are built: nothing is
// written, since a partial block would make the curve file unreadable.
#include "axial/axial.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"

namespace pc {

void TZFILE(int p, int& /*status*/) {
    note_not_available("THE T-Z CURVE EXPORT OF PILE " + fmt_i(p, 0));
}

void TQFILE(int p, int& /*status*/) {
    note_not_available("THE TORQUE CURVE EXPORT OF PILE " + fmt_i(p, 0));
}

} // namespace pc
