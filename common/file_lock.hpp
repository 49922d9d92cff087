#pragma once
// Advisory locks on files between processes (flock), shared by the library and the front end:
// each lock is held through a descriptor of its own and let go when that is closed or the
// process ends, however it ends, so that a killed run leaves no lock behind. A lock is on the
// file, not on its name: it is taken on regular files only (a device or a pipe named as a run
// file is shared as before), and kept only when the name still leads to the file locked (a
// file removed or replaced meanwhile is looked up again). Two sets in one process exclude each
// other like two processes. Free of the blocks and of the channel layer: the front end uses it
// without the library's other parts.

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

class FileLocks {
  public:
    enum class Kind { Exclusive, Shared };
    enum class Result {
        Held,       // locked by this set (also when the set already held the file by any name)
        InUse,      // locked by another process (or another set)
        Unlockable, // missing (and not to be created), cannot be opened, or not a regular file
    };
    struct Entry {
        std::string path;
        int fd = -1;
        dev_t dev = 0;
        ino_t ino = 0;
        bool created = false; // the lock created the file
    };

    FileLocks() = default;
    ~FileLocks() { release(); }
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // Locks the file that path names, without waiting. create: a missing file is created empty
    // (and only then) to be locked.
    // The room for its entry is made first: a lock taken is recorded without allocating, so
    // that memory wanting leaves no file made or locked.
    Result lock(const std::string& path, Kind kind, bool create) {
        held_.reserve(held_.size() + 1);
        Entry made_entry{path};
        for (int attempt = 0; attempt < 8; ++attempt) {
            bool made = false;
            int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT && create) {
                fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
                if (fd < 0 && errno == EEXIST) continue; // made by another meanwhile
                made = fd >= 0;
            }
            if (fd < 0) return Result::Unlockable;
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                return Result::Unlockable;
            }
            if (find(st.st_dev, st.st_ino) != nullptr) {
                ::close(fd);
                return Result::Held;
            }
            const int op = (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
            if (::flock(fd, op) != 0) {
                const int e = errno;
                ::close(fd);
                if (e == EINTR) continue;
                return e == EWOULDBLOCK ? Result::InUse : Result::Unlockable;
            }
            struct stat now {};
            if (::stat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev ||
                now.st_ino != st.st_ino) {
                ::close(fd);
                continue;
            }
            made_entry.fd = fd;
            made_entry.dev = st.st_dev;
            made_entry.ino = st.st_ino;
            made_entry.created = made;
            held_.push_back(std::move(made_entry));
            return Result::Held;
        }
        return Result::Unlockable;
    }

    // The entry of the file that path names when this set holds it.
    Entry* find(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return nullptr;
        return find(st.st_dev, st.st_ino);
    }
    Entry* find(dev_t dev, ino_t ino) {
        for (auto& e : held_)
            if (e.dev == dev && e.ino == ino) return &e;
        return nullptr;
    }

    // Removes the file of an entry, when its name still leads to the file locked.
    static bool remove(const Entry& e) {
        struct stat st {};
        if (::stat(e.path.c_str(), &st) != 0 || st.st_dev != e.dev || st.st_ino != e.ino)
            return false;
        return ::unlink(e.path.c_str()) == 0;
    }
    // The size of an entry's file now.
    static long long size(const Entry& e) {
        struct stat st {};
        return ::fstat(e.fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

    // Lets go of the entries from the given one on, first removing the files their locks made.
    void undo_from(std::size_t first) {
        while (held_.size() > first) {
            const Entry& e = held_.back();
            if (e.created) remove(e);
            ::close(e.fd);
            held_.pop_back();
        }
    }
    void release() {
        for (const auto& e : held_)
            ::close(e.fd);
        held_.clear();
    }
    std::vector<Entry>& entries() { return held_; }

  private:
    std::vector<Entry> held_;
};

struct LockRequest {
    std::string path;
    FileLocks::Kind kind = FileLocks::Kind::Exclusive;
    bool create = false; // a missing file is created to be locked
};

// Locks every request or none. The files that exist are locked first, so that nothing is
// created while a file another process holds is still to be found; then the missing ones are
// created and locked. On a refusal the locks taken here are let go and the files made here
// removed. Returns the requests that another process holds (all of those that exist are found),
// empty when this set now holds every request that can be locked.
inline std::vector<std::size_t> lock_all(FileLocks& locks,
                                         const std::vector<LockRequest>& requests) {
    const std::size_t first = locks.entries().size();
    std::vector<std::size_t> in_use;
    std::vector<std::size_t> missing;
    in_use.reserve(requests.size());
    missing.reserve(requests.size());
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const auto r = locks.lock(requests[k].path, requests[k].kind, false);
        if (r == FileLocks::Result::InUse) in_use.push_back(k);
        if (r == FileLocks::Result::Unlockable && requests[k].create) missing.push_back(k);
    }
    for (std::size_t i = 0; in_use.empty() && i < missing.size(); ++i) {
        const auto& q = requests[missing[i]];
        if (locks.lock(q.path, q.kind, true) == FileLocks::Result::InUse)
            in_use.push_back(missing[i]);
    }
    if (!in_use.empty()) locks.undo_from(first);
    return in_use;
}

} // namespace pc
