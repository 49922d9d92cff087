#pragma once
// The front end as a child process, for the tests that need a run going on while they act: a
// second run beside it, a signal, a kill. A run is held at a known place by a pipe in place of
// its moment-curvature listing, which the run opens once it holds its files (and a deck with
// nonlinear cross sections reads to its end in the input echo).

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace pc::test {

// Limits of the child's resources, as the shell's ulimit sets them; -1 leaves a limit as it is.
struct ChildLimits {
    long file_blocks = -1; // the largest file written, in blocks of 512 bytes
    long address_kib = -1; // the address space, KiB
    long stack_kib = -1;   // the stack, KiB: a thread's stack is as large
};

// The front end started in the background on a deck and a folder; its standard error (and
// standard output, when a file is given) kept. The child starts with no signal blocked and
// SIGINT, SIGTERM, SIGHUP and SIGXFSZ at their default action, whatever the test runner set, and
// with the test's environment, each NAME=VALUE of `environment` added or in place of the test's.
class Background {
  public:
    Background(const std::filesystem::path& deck,
               const std::filesystem::path& out,
               const std::filesystem::path& err,
               const std::filesystem::path& std_out = "/dev/null",
               const ChildLimits& limits = {},
               const std::vector<std::string>& environment = {});
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    pid_t pid() const { return pid_; }
    bool running();
    void kill() const;
    void signal(int sig) const;
    // The exit status; -1 when it did not exit (killed).
    int wait();
    // After wait(): the signal that ended the child, 0 when it exited.
    int ended_by() const;
    // Waits until the child has the file open for writing (a descriptor that is not read-only,
    // as a run's hold of its files is): false when it has not within a minute, or has ended.
    bool writes_to(const std::filesystem::path& file);

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// The states of a run that a test may wait for: a thread of process pid waits for a writer of
// the file for reading (a named pipe that no one writes), in an open of it that waits or in a
// poll of a descriptor open on it; pid has the file open on a descriptor that is not read-only.
bool waits_in_open(pid_t pid, const std::filesystem::path& file);
bool open_for_writing(pid_t pid, const std::filesystem::path& file);

// Why the system calls and the memory of a process cannot be read here, its folder in /proc
// given ("/proc/PID"): empty when they can. A system that refuses them (a policy on tracing
// processes, a container without the right to it) makes the files that the gate reads fail at
// their first open or read.
std::string unseen_because(const std::filesystem::path& proc);

// What the gate found of a process: the run waits at the pipe; or it does not (the process has
// ended, or the run did not come within a minute); or the process cannot be seen, and why.
struct Reach {
    enum Kind { Reached, NotReached, Unseen };
    Kind kind = NotReached;
    std::string why; // with Unseen
};

// The pipe that holds a run at its moment-curvature listing until it is let go: the run opens
// it once it holds its files, and the open waits for a writer, which comes when the gate lets
// the run go (the run then reads the end of the pipe). The opens that lock the run's files, the
// front end's and the run's own, return at once: a run that makes them has not reached the gate.
// A run that is not let go (a test that fails meanwhile) would wait at the pipe for ever: a
// minute after the run reached it the gate lets every run go on by itself.
class Gate {
  public:
    explicit Gate(const std::filesystem::path& p);
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    // Waits until a thread of the process waits for a writer of the pipe: in a blocking open of
    // it, or in a poll of a descriptor open on it (an open that does not block, then a wait for
    // the writer); its run holds its files and goes on no further until it is let go. NotReached
    // when it does not come within a minute, or the process has ended; Unseen, at once, where
    // the process's system calls or memory cannot be read.
    Reach reach(pid_t pid);
    // The run's open returns, it reads the end of the pipe and goes on.
    void release();

  private:
    // The pipe goes too: a run that opens the listing later finds none instead of a pipe
    // without a writer.
    void close_locked();
    std::filesystem::path path_;
    dev_t dev_ = 0; // the pipe, as the run's open leads to it
    ino_t ino_ = 0;
    bool open_ = false; // not let go yet
    std::mutex m_;
    std::condition_variable cv_;
    std::thread watchdog_;
};

} // namespace pc::test

// In a test (with gtest/gtest.h): waits until the run of process pid reaches the gate, and fails
// the test when it does not; skips the test, saying why, where the gate cannot see the process.
// What follows is streamed into the failure's message.
#define PC_ASSERT_REACHED(gate, pid)                                                               \
    if (const ::pc::test::Reach pc_reach_ = (gate).reach(pid);                                     \
        pc_reach_.kind == ::pc::test::Reach::Unseen)                                               \
        GTEST_SKIP() << pc_reach_.why;                                                             \
    else                                                                                           \
        ASSERT_EQ(pc_reach_.kind, ::pc::test::Reach::Reached)
