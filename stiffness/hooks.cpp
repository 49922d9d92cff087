// The table through which the analysis points call the stiffness estimation.
#include "common/kept.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

StiffnessHooks routines() {
    StiffnessHooks h;
    h.capkhdr = &CAPKHDR;
    h.capdof = &CAPDOF;
    h.capflex = &CAPFLEX;
    h.pushhdr = &PUSHHDR;
    h.factgt = &FACTGT;
    h.captbl = &CAPTBL;
    h.presrd = &PRESRD;
    h.captstf = &CAPTSTF;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<StiffnessHooks> kept_hooks(routines());
StiffnessHooks& g_hooks = *kept_hooks;

} // namespace

StiffnessHooks& stiffness_hooks() { return g_hooks; }

void reset_stiffness_hooks() { g_hooks = routines(); }

} // namespace pc
