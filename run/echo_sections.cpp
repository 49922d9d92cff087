// The echo of the pile properties, pile sections and cross sections.
#include "common/status.hpp"
#include "run/echo.hpp"

namespace pc {

// Stand-in until the section table is built.
void echo_pile_properties() { note_not_available("THE ECHO OF TABLE E AND THE SECTION TABLE"); }

} // namespace pc
