// Stand-ins for the side t-z and tip q-w curves of a pile until they are built: no curve is
// built (the tables keep what the caller gave), the runtime log says so, and the run cannot
// complete.
#include "axial/axial.hpp"
#include "common/status.hpp"

namespace pc {

void TZSIDE(int /*p*/,
            int /*pp*/,
            double /*disp*/,
            int& /*status*/,
            TzTable& /*TZT*/,
            TzTable& /*TZZ*/,
            TzValues& /*TZTMAX*/,
            TzValues& /*TZPHI*/,
            SecTable& /*SECEA*/,
            SecTable& /*SECPOS*/,
            SecTable& /*SECPER*/,
            SecTable& /*SECDIA*/,
            TzCounts& /*NTZPT*/,
            TzValues& /*TZDEP*/) {
    note_not_available("THE SIDE T-Z CURVES OF A PILE (TZSIDE)");
}

void QWTIP(int /*p*/,
           int /*pp*/,
           double /*disp*/,
           int& /*status*/,
           TzTable& /*TZT*/,
           TzTable& /*TZZ*/,
           TzValues& /*TZTMAX*/,
           TzValues& /*TZPHI*/,
           SecTable& /*SECEA*/,
           SecTable& /*SECPOS*/,
           SecTable& /*SECPER*/,
           SecTable& /*SECDIA*/,
           TzValues& /*TZDEP*/,
           TipTable& /*QTIP*/,
           TipTable& /*WTIP*/) {
    note_not_available("THE TIP Q-W CURVE OF A PILE (QWTIP)");
}

} // namespace pc
