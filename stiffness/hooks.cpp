// The table through which the analysis points call the stiffness estimation.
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

StiffnessHooks g_hooks = routines();

} // namespace

StiffnessHooks& stiffness_hooks() { return g_hooks; }

void reset_stiffness_hooks() { g_hooks = routines(); }

} // namespace pc
