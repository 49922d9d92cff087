// The table through which the other folders call the axial curves.
#include "axial/axial.hpp"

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

AxialHooks g_hooks = routines();

} // namespace

AxialHooks& axial_hooks() { return g_hooks; }

void reset_axial_hooks() { g_hooks = routines(); }

} // namespace pc
