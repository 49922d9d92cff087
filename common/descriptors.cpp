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
// and closed, under it.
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

// The open under the lock: the descriptor, or -1 with err set. A file that is neither a regular
// file nor a folder (a named pipe, a device) is opened without waiting and then set to block;
// wait: it is a named pipe opened for reading, which waits for a writer. (A regular file that
// becomes a named pipe between the look and the open is opened as a regular file is: that open
// waits for its writer under the lock, holding up a fork until the writer comes.)
int open_entered(FileOut& out, const std::string& path, OpenMode mode, bool& wait, int& err) {
    std::lock_guard<std::mutex> lk(g_descriptors);
    if (!enter(out)) {
        err = EMFILE;
        return -1;
    }
    struct stat st {};
    const bool at_once =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    const int fd = ::open(path.c_str(), open_flags(mode) | (at_once ? O_NONBLOCK : 0), 0666);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    const int flags = at_once ? ::fcntl(fd, F_GETFL) : 0;
    if (flags < 0 || (at_once && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ||
        ::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err != 0) {
        ::close(fd);
        return -1;
    }
    out.fd = fd;
    wait = at_once && S_ISFIFO(st.st_mode) && (flags & O_ACCMODE) == O_RDONLY;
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
    const int fd = open_entered(out, path, mode, wait, err);
    if (wait) wait_for_writer(fd);
    errno = err;
    return fd;
}

int close_descriptor(FileOut& out) noexcept {
    int closed = 0;
    int err = 0;
    {
        std::lock_guard<std::mutex> lk(g_descriptors);
        closed = ::close(std::exchange(out.fd, -1));
        err = errno;
    }
    errno = err;
    return closed;
}

} // namespace pc
