// Stand-ins for the cap solutions until the foundation solution is built. They leave what the
// callers rely on in a defined state (flags, the soil-movement profile of the last step, zeroed
// results, a failed target search), honour a stop request once, and compute nothing: the status
// file says the analysis was not performed and the run ends with status 41.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/protocol.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

void not_performed(const char* routine,
                   int& status,
                   FArray1<double, 6>& pres,
                   FArray1<double, 6>& ures) {
    SOLFLG.KPYGEN = 0;
    SOLFLG.ICOND = 0;
    SOLFLG.KCAPPY = 0;
    auto& S = SOILMOV;
    for (int k = 1; k <= S.NSMOV && k <= kMaxSoilMovePts; ++k) {
        S.SMOVY(k) = S.SMOVY0(k);
        S.SMOVZ(k) = S.SMOVZ0(k);
    }
    pres.fill(0.0);
    ures.fill(0.0);
    if (TGTSRC.KESTIM == 1) TGTSRC.KTGST = -1;
    if (stop_requested()) {
        status = kStatusStop;
        return;
    }
    write_record(kChStatus, "     9 ANALYSIS NOT PERFORMED");
    step_not_available(std::string("THE FOUNDATION EQUILIBRIUM SOLUTION (") + routine + ")",
                       status);
}

} // namespace

void CAPSOLV(int& /*series*/,
             int& /*work*/,
             int& status,
             FArray1<double, 6>& pres,
             FArray1<double, 6>& ures,
             FArray1<double, 6>& /*load*/,
             FArray1<double, 6>& /*spload*/,
             FArray1<double, 6>& /*spdisp*/,
             FArray1<double, 3>& /*sploc*/,
             FArray1<int, 6>& /*spflag*/) {
    not_performed("CAPSOLV", status, pres, ures);
}

} // namespace pc
