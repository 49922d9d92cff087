// Stand-in for the output passes of the laterally loaded pile (KFLAG 1: the profile results and
// their storage; KFLAG 2: the equivalent stiffnesses) until the per-pile result storage is
// built. The head values are already set; nothing is stored, and the run ends with status 41
// rather than reporting results it did not keep. Any pile of a parallel loop may call it: the
// first to raise the status word writes the note.
#include <atomic>

#include "common/status.hpp"
#include "pile/lateral.hpp"

namespace pc::lateral {

void output_pass(const LateralWork&, const HeadValues*, const OutputPassArgs&, int& status) {
    int expected = kStatusOk;
    if (std::atomic_ref<int>(status).compare_exchange_strong(expected, kStatusNotAvailable))
        warning_block({"THE RESULTS OF THE LATERALLY LOADED PILE (LLP OUTPUT PASS) ARE NOT",
                       "AVAILABLE IN THIS BUILD"});
}

} // namespace pc::lateral
