// Stand-ins for the initial slopes of a pile's load-settlement and torque-rotation curves until
// the axial and torsional pile-head response is built. No slope is invented: K is 0 and the run
// ends with status 41 rather than writing equivalent stiffnesses it did not compute. Any pile of
// a parallel loop may call them: the first to raise the status word writes the note.
#include <atomic>
#include <string>

#include "common/status.hpp"
#include "pile/lateral.hpp"

namespace pc::lateral {
namespace {

void not_available(const char* what, double& K, int& status) {
    K = 0.0;
    int expected = kStatusOk;
    if (std::atomic_ref<int>(status).compare_exchange_strong(expected, kStatusNotAvailable))
        warning_block({std::string("THE INITIAL SLOPE OF THE PILE'S ") + what,
                       "(THE EQUIVALENT HEAD STIFFNESS OF A HEAD THAT DOES NOT MOVE) IS NOT",
                       "AVAILABLE IN THIS BUILD"});
}

} // namespace

void initial_axial_slope(int, double& K, int& status) {
    not_available("LOAD-SETTLEMENT CURVE (KAXINI)", K, status);
}

void initial_torsional_slope(int, double& K, int& status) {
    not_available("TORQUE-ROTATION CURVE (KTRINI)", K, status);
}

} // namespace pc::lateral
