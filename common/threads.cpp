#include "common/threads.hpp"

#include <algorithm>

#include "common/blocks.hpp"
#include "common/platform.hpp"

namespace pc {

int thread_count(int requested, int processors, int items, int mode) {
    const int p = processors;
    int n = 0;
    if (requested == 0) {
        n = p > 3 ? p - 2 : (p >= 2 ? p - 1 : p);
    } else {
        n = std::min(requested, p);
    }
    n = std::min(n, items);
    if (mode == 1) n = std::min(n, 2);
    // No piles or a negative request would give a count the runtime cannot use.
    return std::max(n, 1);
}

void SETTHR(
    int& requested, int& /*maximum*/, int& case_count, int& run_count, int& items, int& mode) {
    const int n = thread_count(requested, processor_count(), items, mode);
    if (n > case_count) case_count = n;
    if (n > run_count) run_count = n;
    // Only the regions' num_threads clauses take the count: the runtime's own setting is the
    // process's, and a run that changed it would hand its count to the next run in the process.
    THREAD.NTHRSET = n;
}

void SETTHR2D(
    int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode) {
    SETTHR(requested, maximum, case_count, run_count, items, mode);
}

} // namespace pc
