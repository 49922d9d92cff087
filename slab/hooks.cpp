// The table through which the load stepping calls the element pass.
#include "slab/slab.hpp"

namespace pc {
namespace {

SlabHooks routines() {
    SlabHooks h;
    h.slabstf = &SLABSTF;
    return h;
}

SlabHooks g_hooks = routines();

} // namespace

SlabHooks& slab_hooks() { return g_hooks; }

void reset_slab_hooks() { g_hooks = routines(); }

} // namespace pc
