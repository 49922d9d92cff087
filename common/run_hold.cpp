#include "common/run_hold.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <unistd.h>

#include "common/file_hooks.hpp"
#include "common/file_lock.hpp"
#include "common/files.hpp"
#include "common/fork.hpp"
#include "common/kept.hpp"

namespace pc {
namespace {

// What the run did with a file it holds.
struct Use {
    int channel = 0;      // its channel in the names file, 0 for a file held when opened
    bool opened = false;  // opened by a channel since the hold began
    bool emptied = false; // opened for output
};

// The hold is the state of the file layer, like the channel table: begin_run_hold starts it
// afresh for every run. Its lock guards it against opens on worker threads.
struct Hold {
    std::mutex m;
    bool active = false;
    FileLocks locks;
    std::map<std::pair<dev_t, ino_t>, Use> uses;
};
// Made once, never destroyed: a process may end while a run holds its files (the locks go
// with the process).
Kept<Hold> kept_hold;
Hold& g_hold = *kept_hold;

// A fork waits for the hold's lock, so that a child never finds a lock taken and not yet
// recorded, nor the list of locks half grown. The child closes its copies of the descriptors
// through which the parent's run holds its locks (the parent's own keep the locks, which are on
// the shared open files), so that the parent's next run is not refused while the child lives
// on, and starts with no hold of its own. The old hold is left as it was, not destroyed; the
// child lets go of the lock that its thread took as it forked (common/fork.hpp says why it may).
void hold_still_for_fork() noexcept { g_hold.m.lock(); }
void hold_goes_on_after_fork() noexcept { g_hold.m.unlock(); }
void forget_parent_hold() noexcept {
    for (const auto& e : g_hold.locks.entries())
        ::close(e.fd);
    std::construct_at(&g_hold.locks);
    std::construct_at(&g_hold.uses);
    g_hold.active = false;
    g_hold.m.unlock();
}
[[maybe_unused]] const bool g_fork_steps = register_fork_steps(
    ForkStage::Hold, {&hold_still_for_fork, &hold_goes_on_after_fork, &forget_parent_hold});

Use& use_of(const FileLocks::Entry& e) { return g_hold.uses[{e.dev, e.ino}]; }

void drop_locked() noexcept {
    g_hold.locks.release();
    g_hold.uses.clear();
    g_hold.active = false;
}

} // namespace

void begin_run_hold() {
    std::lock_guard<std::mutex> lk(g_hold.m);
    drop_locked();
    g_hold.active = true;
}

bool hold_names_file(const std::string& path) {
    std::lock_guard<std::mutex> lk(g_hold.m);
    return g_hold.locks.lock(path, FileLocks::Kind::Shared, false) != FileLocks::Result::InUse;
}

std::vector<int> hold_run_files() {
    std::lock_guard<std::mutex> lk(g_hold.m);
    std::vector<LockRequest> requests;
    std::vector<int> channels;
    for (const auto& f : kRunFiles) {
        if (f.channel == kChInput) continue;
        const bool shared = run_file_is_input(f.channel);
        requests.push_back({run_file_name(f.channel),
                            shared ? FileLocks::Kind::Shared : FileLocks::Kind::Exclusive, true});
        channels.push_back(f.channel);
    }
    std::vector<int> in_use;
    for (const std::size_t k : lock_all(g_hold.locks, requests))
        in_use.push_back(channels[k]);
    if (in_use.empty()) {
        for (std::size_t k = 0; k < requests.size(); ++k)
            if (const auto* e = g_hold.locks.find(requests[k].path))
                use_of(*e).channel = channels[k];
    }
    return in_use;
}

bool run_hold_admits(const std::string& path, OpenMode mode) {
    std::lock_guard<std::mutex> lk(g_hold.m);
    if (!g_hold.active) return true;
    const FileLocks::Entry* e = g_hold.locks.find(path);
    if (e == nullptr) {
        // A file only read needs no lock; one that cannot be locked is left to the open.
        if (mode != OpenMode::Output) return true;
        const auto r = g_hold.locks.lock(path, FileLocks::Kind::Exclusive, true);
        if (r == FileLocks::Result::InUse) return false;
        if (r == FileLocks::Result::Unlockable) return true;
        e = g_hold.locks.find(path);
        if (e == nullptr) return true;
    }
    Use& u = use_of(*e);
    u.opened = true;
    if (mode == OpenMode::Output) u.emptied = true;
    return true;
}

void end_run_hold(bool completed) noexcept {
    std::lock_guard<std::mutex> lk(g_hold.m);
    for (const auto& e : g_hold.locks.entries()) {
        // Looked up, not added: the end of a run without memory ends its hold too.
        const auto found = g_hold.uses.find({e.dev, e.ino});
        const Use u = found == g_hold.uses.end() ? Use{} : found->second;
        const bool scratch = u.channel != 0 && run_file_is_scratch(u.channel);
        const bool unused = e.created && !u.opened;
        const bool left_empty = !completed && (e.created || u.emptied) && FileLocks::size(e) == 0;
        if (unused || left_empty)
            FileLocks::remove(e);
        else if (scratch)
            file_hooks().remove_scratch(e);
    }
    drop_locked();
}

void drop_run_hold() {
    std::lock_guard<std::mutex> lk(g_hold.m);
    drop_locked();
}

} // namespace pc
