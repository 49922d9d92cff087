#pragma once
// The thread-count rule applied before every parallel region: the requested count when given
// (capped by the processors), otherwise one or two processors left free; never more threads
// than work items, at most two for a two-section report region (mode 1), never fewer than one.
// The count is kept in THREAD.NTHRSET for the region; the parallel runtime's process-wide
// setting is left as the process has it.
//
// Every parallel region of the library runs through parallel_team (parallel_items for a loop
// over items), on threads of the library's own or on the calling thread, never on the parallel
// runtime's: a region of n threads runs on the calling thread and n - 1 threads that the library
// keeps for its regions (the crew), which sleep from the end of their work until a region needs
// them again. No setting of the environment hands a region to the runtime, which would spin its
// threads at the end of every region and between regions (time that the working threads of runs
// beside it lack) and ends the process itself when it cannot make a thread: a wait policy or spin
// count (OMP_WAIT_POLICY, GOMP_SPINCOUNT, KMP_BLOCKTIME) does not change where a region runs, nor
// does dynamic adjustment; the team never exceeds the runtime's thread limit. Inside a region of
// the runtime that the caller started (one of more than one thread) and inside the work of a
// region of the library, a region runs on the calling thread alone; so does a region asked for
// while another thread's team holds the crew (one analysis runs at a time in a process: only a
// caller of the library's own regions meets it). The kept threads go to the places where the
// runtime would bind its own (a binding policy or a list of places in the environment), and
// otherwise run where the thread that made them may run. A child process made by fork forgets
// its parent's kept threads, which the fork left behind, and makes its own.

namespace pc {

void SETTHR(int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode);
void SETTHR2D(int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode);

// The rule itself, without side effects: the count for p processors.
int thread_count(int requested, int processors, int items, int mode);

// A call handed to a region without a copy or an allocation: it refers to the callable it was
// made from, which outlives the region.
template <class... Args> class RegionCall {
  public:
    // Implicit, so that a lambda passes as it is; a RegionCall itself is copied.
    template <class F>
    RegionCall(const F& f)
        : obj_(&f), call_([](const void* o, Args... a) { (*static_cast<const F*>(o))(a...); }) {}
    void operator()(Args... a) const { call_(obj_, a...); }

  private:
    const void* obj_;
    void (*call_)(const void*, Args...);
};

// One parallel region of n threads: work(t, size) on each thread of the team, t = 0 .. size - 1
// (0 the calling thread). The team has n threads, at most the runtime's thread limit; one inside
// another region (the library's or the caller's) or while another thread's team holds the crew;
// fewer when the system gives no more threads. Returns when every thread has ended, with what they
// wrote visible to the caller; the first exception that the work threw on any thread is then
// rethrown here.
void parallel_team(int n, RegionCall<int, int> work);

// How a loop hands out its items: in contiguous blocks, one per thread (the first count % size
// threads one item more), or two at a time to the thread that asks next.
enum class ItemShare { Blocks, OnDemand };

// One parallel region of n threads over the items 1 .. count: body(i) once for every item.
void parallel_items(int count, int n, ItemShare share, RegionCall<int> body);

} // namespace pc
