// The input echo and the preparation of the working tables.
#include "common/status.hpp"
#include "run/run.hpp"

namespace pc {

// Stand-in until the echo is built.
void ECHOIN(int& status) {
    if (status != 0) return;
    step_not_available("THE INPUT ECHO", status);
}

} // namespace pc
