// The table through which the load stepping calls the element pass.
#include "pile/pile.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

SlabHooks routines() {
    SlabHooks h;
    h.slabstf = &SLABSTF;
    h.pile_stiffness = [](int k, FArray2<double, 6, 6>& K, const FArray1<double, 6>& p,
                          int& status) { PHEADK(k, K, p, status); };
    h.pile_forces = [](int k, FArray1<double, 6>& f, const FArray1<double, 6>& p, int& status) {
        PHEADF(k, f, p, status);
    };
    return h;
}

SlabHooks g_hooks = routines();

} // namespace

SlabHooks& slab_hooks() { return g_hooks; }

void reset_slab_hooks() { g_hooks = routines(); }

} // namespace pc
