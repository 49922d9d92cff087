#pragma once
// The pile loop of the reports (internal to report/): the piles formatted in parallel, each into
// a capture of its own, and written in pile order while later piles are still formatted.

#include <functional>
#include <span>

namespace pc {

// body(p) for piles 1 .. npile on n threads (n from the thread-count rule), the writes of each
// pile held by its capture and written in pile order, so that every file is the same on any
// thread count. The piles are handed out one at a time; whenever the piles up to some p have
// ended, the thread that ends one writes them while the others go on, and a thread does not
// start a pile more than 16 piles per thread (and 32) ahead of the written ones, which bounds the
// text held waiting. Everything is written when the call returns. A body that
// throws ends the loop: what the ended piles wrote is written, then the first exception thrown
// is thrown again on the calling thread.
void report_pile_loop(int npile, int n, const std::function<void(int)>& body);

// The same with each pile's work in parts that write to different channels (a part may write
// to none): part s of pile p runs as an item of its own, and each part's writes are written in
// pile order by a writer of its own, so that the files of different parts are written at once.
void report_pile_loop(int npile, int n, std::span<const std::function<void(int)>> parts);

} // namespace pc
