// The input echo and the preparation of the working tables.
#include "echo/echo.hpp"
#include "pile/pile.hpp"

namespace pc {

void ECHOIN(int& status) {
    if (status != 0) return;
    echo_heading_and_cap();
    echo_loads();
    echo_pile_table();
    echo_pile_properties();
    echo_soil(status);
    if (status != 0) return;
    set_pile_segments();
    echo_curves(status);
    if (status != 0) return;
    echo_mphi_and_factors();
}

} // namespace pc
