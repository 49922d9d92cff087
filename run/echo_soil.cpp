// The echo of the soil layers and the soil profile.
#include "run/echo_soil.hpp"
#include "axial/axial.hpp"
#include "run/echo.hpp"

namespace pc {

void echo_soil(int& status) { echo_soil_with(status, &UNITRES); }

} // namespace pc
