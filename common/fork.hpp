#pragma once
// What a fork does to the library, in one place. A layer that keeps state which a child made by
// fork must not take over as it stands (descriptors of the parent's run files, a lock another
// thread of the parent held, threads the child does not have, the parent's run in progress)
// registers three steps under its stage: prepare holds its state still before the fork, parent
// lets it go on after it, child leaves the child with none of the parent's. The handlers are
// given to the system once, with the first stage registered; they run the prepare steps by
// ascending stage and the parent and child steps by descending stage, whatever order the layers
// are loaded in. Code that holds the lock of a stage takes no lock of an earlier stage, so that
// the prepare steps, each taking its own in turn, never wait on one another; and it waits there
// for nothing outside the process (a pipe's writer, a device, a file's close), so that a prepare
// step waits only for work that goes on: a layer lets go of its lock before such a wait and says
// what is left under it (common/descriptors.hpp). No step allocates: the child of a process with
// other threads may find any lock of the allocator taken. Nor does a step touch a variable of
// thread storage: in a library loaded by dlopen the first use of one on a thread may allocate its
// block.
//
// Which locks the child may let go. The child's one thread is the thread that called fork: it ran
// the prepare steps, took every stage's lock, and is the same thread to the program (the thread
// sanitizer follows it so), so its child step lets go of a plain mutex that its prepare step took.
// The system knows it by a new thread id, though, and a lock that keeps its owner's id does not
// take it for the owner: a recursive mutex refuses its unlock, and a readers-writer lock takes it
// for a reader's unlock and stays held by the writer. Such a lock is made afresh in the child, as
// is every lock that another thread of the parent may have held (the child has none of them).

namespace pc {

enum class ForkStage : int {
    RunDriver,   // the run in progress: the child runs none of the parent's
    Threads,     // the kept threads of the parallel regions: the child has none of them
    Layouts,     // the table of parsed layouts: a fork waits until no thread reads or grows it
    Hold,        // the run's locks on its files: a fork waits for a lock being taken or let go
    Channels,    // the channel table and the pile captures: the child has every channel closed
    Descriptors, // the library's descriptors: a fork waits for one being opened or cleared
    Count
};

struct ForkSteps {
    void (*prepare)() noexcept = nullptr;
    void (*parent)() noexcept = nullptr;
    void (*child)() noexcept = nullptr;
};

// Registers the steps of a stage, replacing those it had; made as the library loads (a constant
// of namespace scope in the layer). Returns true, or false when the system refuses the handlers.
bool register_fork_steps(ForkStage stage, ForkSteps steps) noexcept;

} // namespace pc
