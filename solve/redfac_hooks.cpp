// The table through which the input echo calls the reduction factors of closely spaced piles.
#include "solve/solve.hpp"

namespace pc {
namespace {

// computed: false while REDFACY and REDFACZ are the stand-ins of this build.
RedfacHooks g_hooks{&REDFACY, &REDFACZ, false};

} // namespace

RedfacHooks& redfac_hooks() { return g_hooks; }

void reset_redfac_hooks() { g_hooks = RedfacHooks{&REDFACY, &REDFACZ, false}; }

} // namespace pc
