// Stand-in for the direction-following stiffness of closely spaced piles until it is built: it
// adds nothing to the tangent, says so once in the runtime log, and the run cannot end as
// completed.
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {

void STIFFRF(FArray2<double, 6, 6>& SCAP,
             FArray1<double, 6>& /*UCAP*/,
             FArray1<double, 6>& /*DUINC*/,
             FArray1<double, 6>& /*PLOAD*/,
             int& /*ITCAP*/,
             int& /*KPLAIN*/,
             int& /*KTORS*/,
             int& /*ISTAT*/) {
    SCAP.fill(0.0);
    note_not_available("THE STIFFNESS OF CLOSELY SPACED PILES BY CENTRAL DIFFERENCES (STIFFRF)");
}

} // namespace pc
