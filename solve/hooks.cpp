// The table through which the analysis driver calls the cap solutions.
#include "solve/solve.hpp"

namespace pc {
namespace {

SolverHooks g_hooks{&CAPSOLV, &CAPSOLV2D};

} // namespace

SolverHooks& solver_hooks() { return g_hooks; }

void reset_solver_hooks() { g_hooks = SolverHooks{&CAPSOLV, &CAPSOLV2D}; }

} // namespace pc
