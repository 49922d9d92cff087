#pragma once
// The thread-count rule applied before every parallel region: the requested count when given
// (capped by the processors), otherwise one or two processors left free; never more threads
// than work items, at most two for a two-section report region (mode 1), never fewer than one.
// The count is kept in THREAD.NTHRSET for the region; the parallel runtime's process-wide
// setting is left as the process has it.
//
// Every parallel region of the library runs through parallel_team (parallel_items for a loop
// over items), and its threads do not spin once their work is done: a region of n threads runs
// on the calling thread and n - 1 threads that the library keeps for its regions, which sleep
// from the end of their work until a region needs them again. The parallel runtime's own
// threads would spin for a while at the end of every region and between regions, time that
// the working threads of runs beside it lack; the runtime reads its wait policy once, when it
// starts, and no call changes it. The kept threads go to the places where the runtime would
// bind its own (a binding policy or a list of places in the environment), and otherwise run
// where the thread that made them may run. The runtime's own threads serve a region still where
// the process chose how they work: when the environment names their wait policy or spin count
// as the library loads (OMP_WAIT_POLICY, GOMP_SPINCOUNT, KMP_BLOCKTIME: they then wait as told),
// when the runtime may give fewer threads (a thread limit below n, dynamic adjustment) and
// inside an active region of the runtime (whose nesting rules then apply). A child process made
// by fork forgets its parent's kept threads and makes its own; it gives no region to the
// runtime, whose threads a fork leaves behind as well.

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
// (0 the calling thread). The team has n threads, or one inside the work of another region of
// the library; fewer when the system gives no more threads, and the runtime's region may have
// fewer. Returns when every thread has ended, with what they wrote visible to the caller; the
// first exception that the work threw on any thread is then rethrown here.
void parallel_team(int n, RegionCall<int, int> work);

// How a loop hands out its items: in contiguous blocks, one per thread (the first count % size
// threads one item more), or two at a time to the thread that asks next.
enum class ItemShare { Blocks, OnDemand };

// One parallel region of n threads over the items 1 .. count: body(i) once for every item.
void parallel_items(int count, int n, ItemShare share, RegionCall<int> body);

} // namespace pc
