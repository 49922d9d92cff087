#pragma once
// The run's hold on its files. From the start of a run to its end every file the run writes is
// locked against other runs, in this process and in others (common/file_lock.hpp): a second run
// that names any of them is refused before it empties or removes anything. The names file, the
// stop-request file and the moment-curvature listing, which a front end writes and the run
// reads, are held shared, so that no front end rewrites them under a run. At the end of the run
// the hold removes the files that were the run's scratch alone, and after a run that did not
// complete every empty file that the run created or emptied, then lets go of every lock.
// A child made by fork closes its copies of the lock descriptors and holds nothing: the
// parent's run keeps its locks, and its next run is not refused while the child lives on.

#include <string>
#include <vector>

#include "common/channels.hpp"

namespace pc {

// Lets go of any hold left from before (a run that ended without end_run_hold, a test) and
// starts the hold of a new run: from now on every file opened for output is locked first.
void begin_run_hold();
// The shared lock on the names file, taken before it is read; false when another process holds
// it exclusively (a front end writing it).
bool hold_names_file(const std::string& path);
// The locks on the files that the names file gives, all or none: exclusive on every file the
// run writes, shared on the stop-request file and the moment-curvature listing (the input data
// file is only read). A missing file is created to be locked; one the run never opens is
// removed again at the end. Returns the channels whose files another run holds, empty when the
// run now holds them all.
std::vector<int> hold_run_files();
// What the channel layer asks before it opens a file for a run: a file opened for output that
// the run does not hold yet is locked first (a file of the slab, a deck), and false is returned
// when another run holds it. Without a hold (a test that opens channels alone) every file is
// admitted as it is.
bool run_hold_admits(const std::string& path, OpenMode mode);
// The end of the run, after its channels are closed: removes the scratch files of the names file
// (cap flexibility, cap point, pile-top, warnings), the files that the hold created and the run
// never opened and, when the run did not complete, every empty file that it created or emptied;
// then lets go of the hold. Needs no memory.
void end_run_hold(bool completed) noexcept;
// Lets go of the hold, removing nothing.
void drop_run_hold();

} // namespace pc
