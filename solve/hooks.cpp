// The table through which the other folders call the foundation solution.
#include "common/kept.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

SolverHooks routines() {
    SolverHooks h;
    h.capsolv = &CAPSOLV;
    h.capsolv2d = &CAPSOLV2D;
    h.redfacy = &REDFACY;
    h.redfacz = &REDFACZ;
    h.fvec = &FVEC;
    h.stiff = &STIFF;
    h.fvec2d = &FVEC2D;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<SolverHooks> kept_hooks(routines());
SolverHooks& g_hooks = *kept_hooks;

} // namespace

SolverHooks& solver_hooks() { return g_hooks; }

void reset_solver_hooks() { g_hooks = routines(); }

} // namespace pc
