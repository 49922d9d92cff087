#include "common/descriptors.hpp"

#include <cerrno>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fork.hpp"

namespace pc {
namespace {

// The slots that hold the library's descriptors, each entered at its first open and kept, one for
// each channel: made without a guard or a constructor, since a channel may open before this
// file's objects are made, and read by a child without a lock of its own.
constexpr int kSlots = kMaxChannel + 1;
constinit FileOut* g_slots[kSlots] = {};
constinit int g_entered = 0;

// Guards the slots and every descriptor they hold: a descriptor is opened and entered, or cleared
// from its slot, under it (descriptors.hpp says what may wait there).
std::mutex g_descriptors;

// Enters out in the slots, under the lock; false when they are all taken by others.
bool enter(FileOut& out) noexcept {
    for (int k = 0; k < g_entered; ++k)
        if (g_slots[k] == &out) return true;
    if (g_entered == kSlots) return false;
    g_slots[g_entered++] = &out;
    return true;
}

// The open(2) flags of a mode. Every file is opened close-on-exec: a program that the embedding
// process starts during a run inherits none of them.
int open_flags(OpenMode mode) {
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY;
    switch (mode) {
    case OpenMode::Output:
    case OpenMode::OutputUnchecked:
        return O_RDWR | O_CREAT | O_TRUNC | kFlags;
    case OpenMode::Input:
        return O_RDONLY | kFlags;
    case OpenMode::InputCreate:
        // Created empty when missing, never written.
        return O_RDONLY | O_CREAT | kFlags;
    }
    return O_RDONLY | kFlags;
}

// The open under the lock: the descriptor, or -1 with err set; a descriptor that cannot be used
// is left in to_close, for the caller to close after the lock. The open never waits: it is made
// without blocking whatever the file is (a named pipe opened for reading returns at once, as a
// device that would wait for its line does), and the descriptor is then set to block. What was
// opened is seen from the descriptor, never from a look at the path before the open, which may
// lead to another file by the time of the open. wait: a named pipe opened for reading, which
// waits for a writer once the lock is let go.
int open_entered(
    FileOut& out, const std::string& path, OpenMode mode, bool& wait, int& err, int& to_close) {
    std::lock_guard<std::mutex> lk(g_descriptors);
    if (!enter(out)) {
        err = EMFILE;
        return -1;
    }
    const int flags = open_flags(mode);
    // By openat: the opens with which the run's hold locks its files are made by open, and a
    // test's stand-in for the system tells the channel layer's opens from them by the call.
    const int fd = ::openat(AT_FDCWD, path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || ::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err != 0) {
        to_close = fd;
        return -1;
    }
    out.fd = fd;
    wait = S_ISFIFO(st.st_mode) && (flags & O_ACCMODE) == O_RDONLY;
    return fd;
}

// A named pipe opened for reading before it had a writer: the wait of an open that waits, made
// on the descriptor already entered. A pipe that has had no writer since it was opened shows no
// end in a poll: the poll returns once a writer has written or has closed the pipe again.
void wait_for_writer(int fd) noexcept {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// A fork waits for a descriptor being opened or closed; the child closes every descriptor that
// the slots hold, its copies of the parent's, and lets go of the lock (common/fork.hpp says which
// locks a child may let go).
void descriptors_still_for_fork() noexcept { g_descriptors.lock(); }
void descriptors_go_on_in_parent() noexcept { g_descriptors.unlock(); }
void descriptors_closed_in_child() noexcept {
    for (int k = 0; k < g_entered; ++k) {
        FileOut& out = *g_slots[k];
        if (out.fd >= 0) ::close(std::exchange(out.fd, -1));
    }
    g_descriptors.unlock();
}
[[maybe_unused]] const bool g_fork_steps = register_fork_steps(
    ForkStage::Descriptors,
    {&descriptors_still_for_fork, &descriptors_go_on_in_parent, &descriptors_closed_in_child});

} // namespace

int open_descriptor(FileOut& out, const std::string& path, OpenMode mode) {
    bool wait = false;
    int err = 0;
    int to_close = -1;
    const int fd = open_entered(out, path, mode, wait, err, to_close);
    if (to_close >= 0) ::close(to_close);
    if (wait) wait_for_writer(fd);
    errno = err;
    return fd;
}

// The descriptor leaves its slot under the lock and is closed after it: a close may wait (a
// network file system writing back what the file was given), and a fork never waits for it.
int close_descriptor(FileOut& out) noexcept {
    int fd = -1;
    {
        std::lock_guard<std::mutex> lk(g_descriptors);
        fd = std::exchange(out.fd, -1);
    }
    return ::close(fd);
}

} // namespace pc
