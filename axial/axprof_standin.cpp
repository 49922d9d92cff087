// Stand-in for the axial force and movement profile of a pile until it is built: the profiles
// stay as the caller cleared them (no head force is invented), the runtime log says the profile
// is not available, and the run cannot complete.
#include "axial/axial.hpp"
#include "common/status.hpp"

namespace pc {

void AXPROF(int /*p*/,
            int /*pp*/,
            double /*d*/,
            int& /*status*/,
            int /*nqwpt*/,
            FArray1<double, kNodeSlots>& /*AXDISP*/,
            FArray1<double, kNodeSlots>& /*AXFORC*/,
            TzTable& /*TZT*/,
            TzTable& /*TZZ*/,
            TzValues& /*TZTMAX*/,
            TzValues& /*TZPHI*/,
            SecTable& /*SECEA*/,
            SecTable& /*SECPOS*/,
            SecTable& /*SECPER*/,
            SecTable& /*SECDIA*/,
            TzCounts& /*NTZPT*/,
            TzValues& /*TZDEP*/,
            TipTable& /*QTIP*/,
            TipTable& /*WTIP*/) {
    note_not_available("THE AXIAL FORCE PROFILE ALONG THE PILES (AXPROF)");
}

} // namespace pc
