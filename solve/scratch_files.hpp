#pragma once
// The run's scratch files as the cap solutions of both models use them: the warnings scratch
// (channel 25), emptied for each evaluation whose warnings it takes and read back at the end of
// the solution, and the pile-top scratch (channel 13), open during the output pass. Internal to
// this folder.

namespace pc {

// Opens the warnings scratch afresh for an evaluation that counts its warnings. False, after the
// warning on the log and the results report, when it cannot be opened: the caller ends with
// kStatusRunFile in ISTAT (memory that fails throws std::bad_alloc).
bool open_warnings_scratch(int& ISTAT);
// Copies the three records of each of the `count` warnings of the last evaluation from the
// warnings scratch to the runtime log and, when to_results, the results report, each record as
// 256 characters (blank-filled or cut). A scratch that cannot be opened for reading, or that
// holds fewer records than its warnings wrote, ends the run with kStatusRunFile once its steps
// are done (KFILER), after the warning (the end of the run's, when a write of the file failed).
void copy_warnings(int count, bool to_results);
// Opens the pile-top scratch for the output pass of a solution; false, after the warning, when it
// cannot be opened: the caller ends with kStatusRunFile in ISTAT.
bool open_output_pass_scratch(int& ISTAT);

} // namespace pc
