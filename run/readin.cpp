// The input reader of the input data file.
#include "common/status.hpp"
#include "run/run.hpp"

namespace pc {

// Stand-in until the reader is built: reads nothing and ends the run.
void READIN(int& status) {
    if (status != 0) return;
    step_not_available("THE INPUT READER", status);
}

} // namespace pc
