// Stand-ins for the records that the stiffness estimations read back from the cap solution (the
// rows of a degree-of-freedom point, the handshake of a target-displacement point) until they
// are built: the point is not reported as solved (status 41, said on the runtime log and the
// results report) and nothing is written for the estimation to read.
#include "common/blocks.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {

void estimation_point_records(bool /*reached*/,
                              const FArray1<double, 6>& /*P*/,
                              const FArray1<double, 6>& /*U*/,
                              int& ISTAT) {
    step_not_available("THE RECORDS OF A STIFFNESS-ESTIMATION POINT", ISTAT);
}

bool target_point_handshake(FArray1<double, 6>& /*PFINAL*/,
                            FArray1<double, 6>& /*UFINAL*/,
                            const FArray1<double, 6>& /*P*/,
                            FArray1<double, 6>& /*UCAP*/,
                            const FArray2<double, 6, 6>& /*SKTRC*/,
                            int& ISTAT) {
    TGTSRC.KTGST = -1;
    step_not_available("THE TARGET-DISPLACEMENT HANDSHAKE OF A STIFFNESS-ESTIMATION POINT", ISTAT);
    return true;
}

} // namespace pc
