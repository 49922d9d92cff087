// The analysis driver over load cases and load combinations.
#include "common/status.hpp"
#include "run/run.hpp"

namespace pc {

// Stand-in until the driver is built.
void ANLDRV(int& /*ipyprt*/, int& status) {
    if (status != 0) return;
    step_not_available("THE ANALYSIS DRIVER", status);
}

} // namespace pc
