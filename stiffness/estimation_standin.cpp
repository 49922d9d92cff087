// Stand-ins for the stiffness-estimation reports until they are built. Each does what the
// analysis points rely on (channel 12 closed after a degree-of-freedom point, a zeroed matrix)
// and computes nothing; where a report or table of the run is missing, the runtime log says so
// and the run cannot end as completed.
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {

void CAPKHDR(int /*kind*/, int /*iantyp*/) {
    note_not_available("THE HEADING OF THE STIFFNESS ESTIMATION TOWARD TARGET DISPLACEMENTS "
                       "(CAPKHDR)");
}

void PUSHHDR() { note_not_available("THE HEADING OF THE INCREMENTAL/PUSHOVER ANALYSIS (PUSHHDR)"); }

void CAPTSTF(int& status,
             int /*axial*/,
             int /*nlev*/,
             int point,
             double /*factor*/,
             const FArray1<double, 6>& /*pres*/,
             const FArray1<double, 6>& /*ures*/,
             FArray2<double, 6, 6>& stiffness) {
    if (status != 0) return;
    stiffness.fill(0.0);
    note_not_available("THE EQUIVALENT STIFFNESS MATRIX AT THE ORIGIN OF POINT " + fmt_i(point, 0) +
                       " (CAPTSTF)");
}

} // namespace pc
