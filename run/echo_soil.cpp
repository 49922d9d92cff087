// The echo of the soil layers and the soil profile.
#include "common/status.hpp"
#include "run/echo.hpp"

namespace pc {

// Stand-in until the soil profile is built.
void echo_soil() { note_not_available("THE ECHO OF TABLE F AND THE SOIL PROFILE"); }

} // namespace pc
