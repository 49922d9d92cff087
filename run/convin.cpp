// Conversion of the input to the internal units.
#include "run/run.hpp"

namespace pc {

// Stand-in: nothing is read yet, so there is nothing to convert.
void CONVIN() {}

} // namespace pc
