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


// Without the cap stiffness requested there is nothing to compute, as in the full routine.
void CAPFLEX(int lckflx,
             int /*lckfrm*/,
             int /*nlev*/,
             int /*ndof*/,
             int /*ldim*/,
             const FArray1<double, kMaxPoints>& /*levels*/) {
    if (lckflx != 1) return;
    note_not_available("THE FLEXIBILITY AND STIFFNESS OF THE PILE CAP (CAPFLEX)");
}

void CAPTBL(int iptmod, int ipoint, int /*nlev*/, int /*iantyp*/, int /*ndof*/, int& hold12) {
    if (iptmod != 2) return;
    close_channel(kChKPoint);
    hold12 = 0;
    note_not_available("THE TABLES OF DEGREE-OF-FREEDOM POINT " + fmt_i(ipoint, 0) + " (CAPTBL)",
                       true);
}

} // namespace pc
