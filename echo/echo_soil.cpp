// The echo of the soil layers and the soil profile.
#include "echo/echo_soil.hpp"
#include "axial/axial.hpp"
#include "echo/echo.hpp"

namespace pc {

void echo_soil(int& status) { echo_soil_with(status, &UNITRES); }

} // namespace pc
