#pragma once
// The thread-count rule applied before every parallel region: the requested count when given
// (capped by the processors), otherwise one or two processors left free; never more threads
// than work items, at most two for a two-section report region (mode 1), never fewer than one.
// The count is kept in THREAD.NTHRSET for the num_threads clause of the region; the parallel
// runtime's process-wide setting is left as the process has it.

namespace pc {

void SETTHR(int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode);
void SETTHR2D(int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode);

// The rule itself, without side effects: the count for p processors.
int thread_count(int requested, int processors, int items, int mode);

} // namespace pc
