#pragma once
// The front end's files during a run. The stop-request file: only the value 1 asks for a stop; a
// missing file is created empty; the library never writes it. The progress file holds the last
// message alone. Both are opened by name, used and closed for each message; an open that memory
// fails ends the run as wherever memory fails (std::bad_alloc).

#include <string>
#include <vector>

namespace pc {

bool stop_requested();
// A progress message whose file cannot be opened is dropped and the run goes on: the file keeps
// the message before it until the next one. The last message so dropped is kept for
// write_lost_progress.
void write_progress(const std::vector<std::string>& records);
// The end of a run that completes: the last progress message, when its file did not take it, is
// written once more, so that the file holds the run's last message. False when the file cannot
// be opened again: the file is not what the run wrote, and the run driver ends the run with
// kStatusRunFile and the file's warning rather than as completed.
bool write_lost_progress();
// Forgets a message kept from an earlier run (the start of a run).
void forget_lost_progress();

// The check made wherever the run may end early (before the input, before and after each
// analysis, in every iteration of a solution): kStatusRunFile once a write of a run file has
// failed, so that a run into a full disk ends soon; else kStatusStop on a stop request; else 0.
int run_interrupted();

} // namespace pc
