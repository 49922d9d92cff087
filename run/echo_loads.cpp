// The echo of the cap options, the load cases and combinations and the pile table.
#include "common/status.hpp"
#include "run/echo.hpp"

namespace pc {

// Stand-ins until these tables are echoed: nothing is written or built, and the run cannot
// complete.
void echo_heading_and_cap() { note_not_available("THE ECHO OF THE OPTIONS AND TABLE B"); }
void echo_loads() { note_not_available("THE ECHO OF TABLE C"); }
void echo_pile_table() { note_not_available("THE ECHO OF TABLE D AND THE PILE TABLE"); }

} // namespace pc
