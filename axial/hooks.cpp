// The table through which the other folders call the axial curves.
#include "axial/axial.hpp"
#include "common/kept.hpp"

namespace pc {
namespace {

AxialHooks routines() {
    AxialHooks h;
    h.lscurve = &LSCURVE;
    h.trcurve = &TRCURVE;
    h.unitres = &UNITRES;
    h.tzfile = &TZFILE;
    h.tqfile = &TQFILE;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<AxialHooks> kept_hooks(routines());
AxialHooks& g_hooks = *kept_hooks;

} // namespace

AxialHooks& axial_hooks() { return g_hooks; }

void reset_axial_hooks() { g_hooks = routines(); }

} // namespace pc
