// Stand-in for the unit side and tip resistance until the axial curves are built: it makes the
// profile lookups (so a depth below the profile fails as it will) but estimates nothing: both
// flags and all values are 0, and where an estimate was called for the run cannot complete.
#include "axial/axial.hpp"
#include "common/status.hpp"
#include "soil/soil.hpp"

namespace pc {

void UNITRES(int /*code*/,
             double x,
             int& iside,
             double& side_driven,
             double& side_drilled,
             int& itip,
             double& tip_driven,
             double& tip_drilled,
             int& status) {
    iside = 0;
    itip = 0;
    side_driven = side_drilled = tip_driven = tip_drilled = 0.0;
    const double fs = SOILFMX(x, status);
    if (status != 0) return;
    const double qt = SOILTIP(x, status);
    if (status != 0) return;
    if (fs < 1e-10 || qt < 1e-10)
        note_not_available("THE ESTIMATE OF UNIT SIDE AND TIP RESISTANCE (UNITRES)");
}

} // namespace pc
