#pragma once
// The front end's files during a run. The stop-request file: only the value 1 asks for a stop; a
// missing file is created empty; the library never writes it. The progress file holds the last
// message alone. Both are opened by name, used and closed for each message; an open that memory
// fails ends the run as wherever memory fails (std::bad_alloc).

#include <string>
#include <vector>

namespace pc {

bool stop_requested();
// A progress message that cannot be written is dropped: its failures are not the run's.
void write_progress(const std::vector<std::string>& records);

// The check made wherever the run may end early (before the input, before and after each
// analysis, in every iteration of a solution): kStatusRunFile once a write of a run file has
// failed, so that a run into a full disk ends soon; else kStatusStop on a stop request; else 0.
int run_interrupted();

} // namespace pc
