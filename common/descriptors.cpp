#include "common/descriptors.hpp"

#include <cerrno>
#include <csignal>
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
// file's objects are made, and read by a child without a lock of its own. closing: the
// descriptor that has left the slot's FileOut and is being closed, -1 when none.
struct Slot {
    FileOut* out = nullptr;
    int closing = -1;
};
constexpr int kSlots = kMaxChannel + 1;
constinit Slot g_slots[kSlots] = {};
constinit int g_entered = 0;

// Guards the slots and every descriptor they hold: a descriptor is opened and entered, or moved
// from its FileOut to closing and marked, under it (descriptors.hpp says what may wait there).
std::mutex g_descriptors;

// The mark of a descriptor being closed, on its open file description: the signal of its
// signal-driven input and output, which the library never turns on, so that the mark changes
// nothing. A child tells by it its copy of such a descriptor, which it closes, from a descriptor
// that the program opened on the same number once the close had begun: that one carries the mark
// only where the program itself has chosen this signal for it.
constexpr int kClosingMark = SIGSYS;

// The slot of out, entered under the lock when it has none: its index, or -1 when the slots are
// all taken by others.
int enter(FileOut& out) noexcept {
    for (int k = 0; k < g_entered; ++k)
        if (g_slots[k].out == &out) return k;
    if (g_entered == kSlots) return -1;
    g_slots[g_entered].out = &out;
    return g_entered++;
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

// Under the lock: fd, which has left out's slot, is to be closed after the lock. It is marked and
// kept as the slot's closing descriptor, so that a child forked before its close closes its copy;
// where it cannot be marked it is closed here. True when it is left to be closed after the lock.
bool close_later(int k, int fd) noexcept {
    if (::fcntl(fd, F_SETSIG, kClosingMark) != 0) return false;
    g_slots[k].closing = fd;
    return true;
}

// Closes a descriptor that close_later kept, then forgets it; close's result, with errno set.
int close_kept(int k, int fd) noexcept {
    const int closed = ::close(fd);
    const int err = errno;
    {
        std::lock_guard<std::mutex> lk(g_descriptors);
        g_slots[k].closing = -1;
    }
    errno = err;
    return closed;
}

// The open under the lock: the descriptor, or -1 with err set (a descriptor opened that cannot be
// used is left in to_close, for the caller to close after the lock, in slot k). The open never
// waits: it is made without blocking whatever the file is (a named pipe opened for reading returns
// at once, as a device that would wait for its line does), and the descriptor is then set to
// block. What was opened is seen from the descriptor, never from a look at the path before the
// open, which may lead to another file by the time of the open. wait: a named pipe opened for
// reading, which waits for a writer once the lock is let go.
int open_entered(FileOut& out,
                 const std::string& path,
                 OpenMode mode,
                 bool& wait,
                 int& err,
                 int& k,
                 int& to_close) {
    std::lock_guard<std::mutex> lk(g_descriptors);
    k = enter(out);
    if (k < 0) {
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
        if (close_later(k, fd))
            to_close = fd;
        else
            ::close(fd);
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

// A fork waits for a descriptor being opened, or leaving its slot; the child closes every
// descriptor that the slots hold and each being closed that carries the mark (its copy of the
// parent's), and lets go of the lock (common/fork.hpp says which locks a child may let go).
void descriptors_still_for_fork() noexcept { g_descriptors.lock(); }
void descriptors_go_on_in_parent() noexcept { g_descriptors.unlock(); }
void descriptors_closed_in_child() noexcept {
    for (int k = 0; k < g_entered; ++k) {
        FileOut& out = *g_slots[k].out;
        if (out.fd >= 0) ::close(std::exchange(out.fd, -1));
        const int closing = std::exchange(g_slots[k].closing, -1);
        if (closing >= 0 && ::fcntl(closing, F_GETSIG) == kClosingMark) ::close(closing);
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
    int k = -1;
    int to_close = -1;
    const int fd = open_entered(out, path, mode, wait, err, k, to_close);
    if (to_close >= 0) close_kept(k, to_close);
    if (wait) wait_for_writer(fd);
    errno = err;
    return fd;
}

// The descriptor leaves its slot under the lock and is closed after it: a close may wait (a
// network file system writing back what the file was given), and a fork never waits for it.
int close_descriptor(FileOut& out) noexcept {
    int k = -1;
    int fd = -1;
    {
        std::lock_guard<std::mutex> lk(g_descriptors);
        fd = std::exchange(out.fd, -1);
        for (int s = 0; s < g_entered && k < 0; ++s)
            if (g_slots[s].out == &out) k = s;
        if (k < 0 || !close_later(k, fd)) return ::close(fd);
    }
    return close_kept(k, fd);
}

} // namespace pc
