// The table through which the load stepping calls the element pass, the pile heads and the
// frontal solver's memory budget.
#include <unistd.h>

#include <algorithm>
#include <cstddef>

#include "common/kept.hpp"
#include "pile/pile.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

std::size_t equation_budget() {
    constexpr std::size_t kCap = std::size_t{2} << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0) return kCap / 8; // unknown: 256 MiB
    return std::min(static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(page), kCap);
}

SlabHooks routines() {
    SlabHooks h;
    h.slabstf = &SLABSTF;
    h.pile_stiffness = [](int k, FArray2<double, 6, 6>& K, const FArray1<double, 6>& p,
                          int& status) { PHEADK(k, K, p, status); };
    h.pile_forces = [](int k, FArray1<double, 6>& f, const FArray1<double, 6>& p, int& status) {
        PHEADF(k, f, p, status);
    };
    h.equation_budget = &equation_budget;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<SlabHooks> kept_hooks(routines());
SlabHooks& g_hooks = *kept_hooks;

} // namespace

SlabHooks& slab_hooks() { return g_hooks; }

void reset_slab_hooks() { g_hooks = routines(); }

} // namespace pc
