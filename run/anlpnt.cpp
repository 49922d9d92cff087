// The analysis points of a load case: stiffness estimation degree of freedom by degree of
// freedom, estimation toward target displacements and incremental (pushover) points.
#include "common/status.hpp"
#include "run/run.hpp"

namespace pc {

// Stand-in until the analysis points are built: a case that asks for them is not analysed and
// the run ends with status 41.
void analysis_points(DriverState& /*d*/, int& status) {
    if (status != 0) return;
    step_not_available("THE STIFFNESS ESTIMATION AND INCREMENTAL POINTS", status);
}

} // namespace pc
