// The table through which the input echo calls the pile-head curve generators.
#include "axial/axial.hpp"

namespace pc {
namespace {

AxialHooks g_hooks{&LSCURVE, &TRCURVE};

} // namespace

AxialHooks& axial_hooks() { return g_hooks; }

void reset_axial_hooks() { g_hooks = AxialHooks{&LSCURVE, &TRCURVE}; }

} // namespace pc
