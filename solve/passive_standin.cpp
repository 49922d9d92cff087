// Stand-ins for the passive resistance of an embedded cap until it is built: a case with an
// embedded cap is not analysed (status 41, said on the runtime log and the results report),
// never solved as if the cap stood free.
#include <string>

#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

void not_available(const char* routine, int& status) {
    step_not_available(std::string("THE PASSIVE RESISTANCE OF AN EMBEDDED CAP (") + routine + ")",
                       status);
}

} // namespace

void CAPPAS(FArray1<double, 6>& FCPAS, FArray1<double, 6>& /*UCAP*/, int& ISTAT) {
    FCPAS.fill(0.0);
    not_available("CAPPAS", ISTAT);
}

void CAPPASK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& /*UCAP*/,
             FArray1<double, 6>& /*DUINC*/,
             int& /*ITCAP*/,
             int& /*KPLAIN*/,
             int& ISTAT) {
    SCPAS.fill(0.0);
    not_available("CAPPASK", ISTAT);
}

void CAPSPR(FArray1<double, 6>& FCPAS, FArray1<double, 6>& /*UCAP*/, int& ISTAT) {
    FCPAS.fill(0.0);
    not_available("CAPSPR", ISTAT);
}

void CAPSPRK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& /*UCAP*/,
             FArray1<double, 6>& /*DUINC*/,
             int& /*ITCAP*/,
             int& /*KPLAIN*/,
             int& ISTAT) {
    SCPAS.fill(0.0);
    not_available("CAPSPRK", ISTAT);
}

void CAPSPR2D(FArray1<double, 3>& F, FArray1<double, 3>& /*U*/, int& ISTAT) {
    F.fill(0.0);
    not_available("CAPSPR2D", ISTAT);
}

} // namespace pc
