// Stand-ins for the ends of the plane solution at the points of the stiffness estimations and
// of the incremental analysis until they are built: no record, no report and no status line is
// written, the runtime log says which step is missing, and the analysis ends with status 41.
#include <string>

#include "common/blocks.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

void not_available(const char* what, int& ISTAT) {
    note_not_available(what);
    if (ISTAT == 0) ISTAT = kStatusNotAvailable;
}

} // namespace

void dof_point_records_2d(bool /*accepted*/,
                          const FArray1<double, 3>& /*PCUR*/,
                          const FArray1<double, 3>& /*UCAP*/,
                          int& ISTAT) {
    not_available("THE STIFFNESS-ESTIMATION RECORDS OF THE PLANE MODEL", ISTAT);
}

void incremental_point_2d(const FArray1<double, 3>& /*PCUR*/,
                          const FArray1<double, 3>& /*UCAP*/,
                          FArray1<double, 6>& PFINAL,
                          FArray1<double, 6>& UFINAL,
                          int& ISTAT) {
    PFINAL.fill(0.0);
    UFINAL.fill(0.0);
    not_available("THE END OF AN INCREMENTAL POINT OF THE PLANE MODEL", ISTAT);
}

bool target_point_2d(const FArray1<double, 3>& /*PCUR*/,
                     const FArray1<double, 3>& /*UCAP*/,
                     const FArray2<double, 3, 3>& /*SKTRC*/,
                     FArray1<double, 6>& PFINAL,
                     FArray1<double, 6>& UFINAL,
                     int& ISTAT) {
    PFINAL.fill(0.0);
    UFINAL.fill(0.0);
    TGTSRC.KTGST = -1; // the search learns nothing from this point
    not_available("THE TARGET-DISPLACEMENT TEST OF THE PLANE MODEL", ISTAT);
    return false;
}

} // namespace pc
