#pragma once
// The front end as a child process, for the tests that need a run going on while they act: a
// second run beside it, a signal, a kill. A run is held at a known place by a pipe in place of
// its moment-curvature listing, which the run opens once it holds its files (and a deck with
// nonlinear cross sections reads to its end in the input echo).

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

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
// SIGINT, SIGTERM, SIGHUP and SIGXFSZ at their default action, whatever the test runner set.
class Background {
  public:
    Background(const std::filesystem::path& deck,
               const std::filesystem::path& out,
               const std::filesystem::path& err,
               const std::filesystem::path& std_out = "/dev/null",
               const ChildLimits& limits = {});
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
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

// The pipe that holds a run at its moment-curvature listing until it is let go. A run that is
// not let go (a test that fails meanwhile) would wait at the pipe for ever: a minute after the
// run reached it the gate lets every run go on by itself.
class Gate {
  public:
    explicit Gate(const std::filesystem::path& p);
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    // Waits until the run has opened the pipe: it then holds its files and goes on no further
    // than the end of the pipe. False when it does not come within a minute.
    bool reached();
    // The run reads the end of the pipe and goes on.
    void release();

  private:
    // The pipe goes too: a run that opens the listing later finds none instead of a pipe
    // without a writer.
    void close_locked();
    std::filesystem::path path_;
    int fd_ = -1;
    std::mutex m_;
    std::condition_variable cv_;
    std::thread watchdog_;
};

} // namespace pc::test
