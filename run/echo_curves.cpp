// The echo of the p-y, load-settlement and torque-rotation curves, the moment-curvature sets and
// the reduction factors.
#include "common/status.hpp"
#include "run/echo.hpp"

namespace pc {

// Stand-ins until these tables are built.
void echo_curves(int& /*status*/) { note_not_available("THE ECHO OF TABLES G TO I"); }
void echo_mphi_and_factors() { note_not_available("THE ECHO OF TABLES J TO K"); }

} // namespace pc
