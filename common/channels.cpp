#include "common/channels.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/descriptors.hpp"
#include "common/file_hooks.hpp"
#include "common/fork.hpp"
#include "common/kept.hpp"
#include "common/run_hold.hpp"
#include "common/thread_scratch.hpp"

namespace pc {
namespace {

struct Channel {
    std::recursive_mutex m;
    bool open = false;
    bool memory = false;
    FileOut out;          // the file's descriptor and the bytes written to it not yet pushed
    std::string mem;      // memory channel: the file's content
    std::size_t rpos = 0; // memory channel: the position in mem, where the next read takes
    std::string path;
    OpenMode mode = OpenMode::Output;
    ChannelForm form = ChannelForm::Text;
    std::string pending; // the open record
    bool has_pending = false;
    bool after_read = false; // the last operation read (or rewound): a write truncates here
    int lines = 0;
    int records = 0;     // records the file holds before the open record (written or kept)
    bool failed = false; // a write of this file failed: its later writes are dropped
    // The file's buffer (out.buffer), made at the channel's first open and kept for each later
    // file of it. It holds either bytes written and not yet pushed to the file (out.held of
    // them) or bytes read ahead (from `ahead_at` to `ahead_end`, which end at the descriptor's
    // offset), never both. Nothing but the channel, under its lock, pushes it: the process's end
    // writes none of it, so that a file always holds a prefix of what the run wrote, and a
    // forked child holds a copy that it never writes.
    std::size_t ahead_at = 0;
    std::size_t ahead_end = 0;
};

constexpr std::size_t kFileBuffer = std::size_t{1} << 18;

// The channel table is the state of the file layer itself, not of a run: RUNDRV closes every
// channel at the start and ENDRUN at the end of a run.
// Made once and never destroyed, like every state of the library: a process may end while a run
// writes (common/kept.hpp).
Kept<std::array<Channel, kMaxChannel + 1>> kept_channels;
std::array<Channel, kMaxChannel + 1>& g_channels = *kept_channels;

// A child made by fork holds copies of the run's files: its buffers hold bytes that the parent
// has not written yet, which the child never writes, and its copies of the descriptors are closed
// before this step (common/descriptors.hpp). Every channel is left closed and its lock made afresh
// (another thread of the parent may have held one); the buffers are kept for the child's own
// files.
void forget_parent_files() noexcept {
    for (auto& c : g_channels) {
        std::construct_at(&c.m);
        c.out.held = 0;
        c.open = false;
        c.memory = false;
        c.pending.clear();
        c.has_pending = false;
        c.after_read = false;
        c.lines = 0;
        c.records = 0;
        c.failed = false;
        c.ahead_at = c.ahead_end = 0;
    }
}

Channel* get(int unit) {
    if (unit < 0 || unit > kMaxChannel) return nullptr;
    return &g_channels[static_cast<std::size_t>(unit)];
}

bool output_mode(OpenMode m) { return m == OpenMode::Output || m == OpenMode::OutputUnchecked; }

bool writable(const Channel& c) { return c.open && (c.memory || output_mode(c.mode)); }

int unit_of(const Channel& c) { return static_cast<int>(&c - g_channels.data()); }

// What went wrong with the run's files: the first write that failed, the channels whose files
// failed, and the first record of each file that received a value that is not finite. Guarded
// by its own lock, taken only when something is recorded or asked for.
struct RunFileRecord {
    std::mutex m;
    WriteFailure first;
    std::array<bool, kMaxChannel + 1> failed_units{};
    std::vector<NonFiniteRecord> nonfinite;
};
Kept<RunFileRecord> kept_record;
RunFileRecord& g_record = *kept_record;
std::atomic<bool> g_any_failure{false};

std::string error_text(int err) {
    std::string t = err != 0 ? std::strerror(err) : "WRITE ERROR";
    for (char& ch : t)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t;
}

// A write, flush, truncation or close of the channel's file that failed: the file no longer
// holds what the run wrote. The first failure of the run is kept; the progress file's are not.
// Without the memory for its texts the failure is kept by its channel alone: a file's close
// records its failure on the paths that end a run too.
void record_failure(Channel& c, int err) noexcept {
    if (c.failed) return;
    c.failed = true;
    if (c.mode == OpenMode::OutputUnchecked) return;
    std::lock_guard<std::mutex> lk(g_record.m);
    g_record.failed_units[static_cast<std::size_t>(unit_of(c))] = true;
    if (g_any_failure.load(std::memory_order_relaxed)) return;
    try {
        g_record.first = {unit_of(c), c.path, error_text(err)};
    } catch (...) {
        g_record.first.unit = unit_of(c);
    }
    g_any_failure.store(true, std::memory_order_release);
}

// A value that is not finite reached record number `record` of the channel's file.
void nonfinite_reached(const Channel& c, int record) {
    std::lock_guard<std::mutex> lk(g_record.m);
    const int unit = unit_of(c);
    for (const auto& r : g_record.nonfinite)
        if (r.unit == unit && r.path == c.path) return;
    g_record.nonfinite.push_back({unit, c.path, record, c.form});
}

bool any_nonfinite(std::span<const double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
}

// ---- the file under a channel: its descriptor and the channel's buffer, under the channel's
// lock.

// Pushes the bytes held for writing to the file; a failure is recorded and the bytes dropped. A
// file whose write failed still gets the bytes it took before.
void push_held(Channel& c) {
    if (!push_file(c.out)) record_failure(c, errno);
}

// Gives the descriptor's offset back the bytes read ahead and not taken.
void drop_ahead(Channel& c) {
    const std::size_t left = c.ahead_end - c.ahead_at;
    c.ahead_at = c.ahead_end = 0;
    if (left > 0) ::lseek(c.out.fd, -static_cast<off_t>(left), SEEK_CUR);
}

// The position of the channel in its file: where the next read takes or the next write puts.
off_t file_position(const Channel& c) {
    const off_t at = ::lseek(c.out.fd, 0, SEEK_CUR);
    if (at < 0) return at;
    return at + static_cast<off_t>(c.out.held) - static_cast<off_t>(c.ahead_end - c.ahead_at);
}

// Moves the channel to a position of its file (whence as lseek's).
void seek_file(Channel& c, off_t at, int whence) {
    push_held(c);
    c.ahead_at = c.ahead_end = 0;
    ::lseek(c.out.fd, at, whence);
}

// Bytes read ahead at the channel's position: when none are left, the buffer is filled from the
// file. False at the end of the file or on an error.
bool read_ahead(Channel& c) {
    if (c.ahead_at < c.ahead_end) return true;
    c.ahead_at = c.ahead_end = 0;
    for (;;) {
        const ssize_t r = ::read(c.out.fd, c.out.buffer, kFileBuffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        c.ahead_end = static_cast<std::size_t>(r);
        return true;
    }
}

// Reads up to n bytes at the channel's position; fewer at the end of the file or on an error.
std::size_t read_file(Channel& c, char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n && read_ahead(c)) {
        const std::size_t k = std::min(n - got, c.ahead_end - c.ahead_at);
        std::memcpy(out + got, c.out.buffer + c.ahead_at, k);
        c.ahead_at += k;
        got += k;
    }
    return got;
}

// Sequential files: a write after a read or a rewind replaces everything from that point on.
void prepare_write(Channel& c) {
    if (!c.after_read) return;
    c.after_read = false;
    c.records = c.lines;
    if (c.memory) {
        c.mem.resize(c.rpos);
        return;
    }
    drop_ahead(c);
    const off_t at = ::lseek(c.out.fd, 0, SEEK_CUR);
    // An old tail left after the new records would be read as theirs.
    if (at >= 0 && ::ftruncate(c.out.fd, at) != 0) record_failure(c, errno);
}

// Pushes the channel's buffer to the file; a failure is recorded.
void flush_stream(Channel& c) {
    if (c.out.fd >= 0 && output_mode(c.mode)) push_held(c);
}

void put_bytes(Channel& c, std::string_view b) {
    if (b.empty() || c.failed) return;
    prepare_write(c);
    if (c.failed) return;
    if (c.memory) {
        // As in a file, the position follows the write: a read after it starts at the end.
        c.mem.append(b);
        c.rpos = c.mem.size();
        return;
    }
    if (file_hooks().write(c.out, b) != b.size()) record_failure(c, errno);
}

void put_framed(Channel& c, std::string_view payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    char len[4] = {static_cast<char>(n & 0xffu), static_cast<char>((n >> 8) & 0xffu),
                   static_cast<char>((n >> 16) & 0xffu), static_cast<char>((n >> 24) & 0xffu)};
    put_bytes(c, std::string_view(len, 4));
    put_bytes(c, payload);
    put_bytes(c, std::string_view(len, 4));
    ++c.records;
}

void commit(Channel& c) {
    if (c.form == ChannelForm::Record) {
        put_framed(c, c.pending);
    } else {
        // Without room for its end in the record's text the two go to the stream one after the
        // other: a record, a file's last one at its close included, needs no memory here.
        if (c.pending.size() < c.pending.capacity()) {
            c.pending.push_back('\n');
            put_bytes(c, c.pending);
        } else {
            put_bytes(c, c.pending);
            put_bytes(c, "\n");
        }
        ++c.records;
    }
    c.pending.clear();
    c.has_pending = false;
}

// Closes the channel whatever memory is left: a memory channel whose last record finds none
// loses that record, as a file loses what a failed write held.
void close_locked(Channel& c) noexcept {
    if (!c.open) return;
    if (c.has_pending && writable(c)) {
        try {
            commit(c);
        } catch (...) {
            c.pending.clear();
            c.has_pending = false;
        }
    }
    flush_stream(c);
    c.out.held = 0;
    c.ahead_at = c.ahead_end = 0;
    if (c.out.fd >= 0) {
        const int closed = close_descriptor(c.out);
        const int err = errno;
        // A close that fails may have lost what the file was given.
        if (closed != 0 && output_mode(c.mode) && err != EINTR) record_failure(c, err);
    }
    c.open = false;
    // A memory channel keeps what was written until it is opened again, so that a test can read
    // a report after the run has closed it.
    c.rpos = 0;
    c.path.clear();
    c.pending.clear();
    c.has_pending = false;
    c.after_read = false;
    c.lines = 0;
    c.records = 0;
    c.failed = false;
    c.form = ChannelForm::Text;
}

bool get_line(Channel& c, std::string& line) {
    line.clear();
    if (!c.open) return false;
    if (c.has_pending && writable(c)) commit(c);
    if (!c.after_read && !c.memory && output_mode(c.mode)) seek_file(c, 0, SEEK_CUR);
    c.after_read = true;
    if (c.memory) {
        if (c.rpos >= c.mem.size()) return false;
        const std::size_t e = c.mem.find('\n', c.rpos);
        if (e == std::string::npos) {
            line.assign(c.mem, c.rpos, std::string::npos);
            c.rpos = c.mem.size();
        } else {
            line.assign(c.mem, c.rpos, e - c.rpos);
            c.rpos = e + 1;
        }
    } else {
        // The line is taken from the buffer in pieces up to its end.
        bool any = false;
        while (read_ahead(c)) {
            any = true;
            const char* from = c.out.buffer + c.ahead_at;
            const std::size_t left = c.ahead_end - c.ahead_at;
            const auto* nl = static_cast<const char*>(std::memchr(from, '\n', left));
            const std::size_t k = nl != nullptr ? static_cast<std::size_t>(nl - from) : left;
            line.append(from, k);
            c.ahead_at += k;
            if (nl != nullptr) {
                ++c.ahead_at;
                break;
            }
        }
        if (!any) return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++c.lines;
    return true;
}

// The writes, on a locked channel. A capture records the same operations and replays them here.
enum class Op : unsigned char { Append, End, AppendEnd, Binary, Flush };

// nonfinite: the payload holds a value that is not finite; the record it lands in is noted.
void apply(Channel& c, Op op, std::string_view payload, bool nonfinite = false) {
    if (op == Op::Flush) {
        if (c.open) flush_stream(c);
        return;
    }
    if (!writable(c)) return;
    switch (op) {
    case Op::Append:
        if (nonfinite) nonfinite_reached(c, c.records + 1);
        c.pending.append(payload);
        c.has_pending = true;
        break;
    case Op::End:
        commit(c);
        break;
    case Op::AppendEnd:
        if (nonfinite) nonfinite_reached(c, c.records + 1);
        c.pending.append(payload);
        commit(c);
        break;
    case Op::Binary:
        if (c.has_pending) commit(c);
        if (nonfinite) nonfinite_reached(c, c.records + 1);
        put_framed(c, payload);
        break;
    case Op::Flush:
        break;
    }
}

// The capture open on this thread (the outermost one when captures nest).
thread_local PileCapture* t_capture = nullptr;

// Counts the forks that made this process from the one whose captures it keeps: a child counts
// one more, so that a capture open on its thread as it forked (the parent's run, which the child
// goes on with no further) is known as the parent's without the thread's variable being touched
// as the child begins (common/fork.hpp).
constinit std::atomic<unsigned> g_process{0};

// Captures that have ended and wait for the flush. Only a capture that holds writes takes the
// lock: at its first write, to reserve its place in the list, and when it ends. The list's
// capacity covers its entries and every open capture holding a place, so that a capture ends,
// also while the stack unwinds from memory wanting, without allocating.
struct Captured {
    int pile;
    std::string log;
};
std::mutex g_captured_m;
Kept<std::vector<Captured>> kept_captured;
std::vector<Captured>& g_captured = *kept_captured;
std::size_t g_captured_places = 0; // open captures holding a place in g_captured

// Reserves a place in g_captured for a capture that ends later; throws when memory is wanting.
void reserve_captured_place() {
    std::lock_guard<std::mutex> lk(g_captured_m);
    const std::size_t need = g_captured.size() + g_captured_places + 1;
    if (g_captured.capacity() < need)
        g_captured.reserve(std::max({need, 2 * g_captured.capacity(), std::size_t{64}}));
    ++g_captured_places;
}

// Logs already written, emptied and kept for the next captures, so that a loop that writes
// hundreds of megabytes does not hand its memory back and fault it in again pile by pile. At
// most kSpareLogs are kept, of kSpareBytes in all.
constexpr std::size_t kSpareLogs = 64;
constexpr std::size_t kSpareBytes = std::size_t{1} << 25;
std::mutex g_spare_m;
Kept<std::vector<std::string>> kept_spare_logs;
std::vector<std::string>& g_spare_logs = *kept_spare_logs;
std::size_t g_spare_bytes = 0;

// Keeping logs saves time, never memory that a run needs: without the memory for the list
// the logs go.
void recycle_logs(std::vector<Captured>& done) noexcept {
    std::lock_guard<std::mutex> lk(g_spare_m);
    try {
        g_spare_logs.reserve(kSpareLogs);
    } catch (...) {
        return;
    }
    for (auto& e : done) {
        if (g_spare_logs.size() >= kSpareLogs) break;
        if (g_spare_bytes + e.log.capacity() > kSpareBytes) continue;
        e.log.clear();
        g_spare_bytes += e.log.capacity();
        g_spare_logs.push_back(std::move(e.log));
    }
}

// A child made by fork finds the captures of the parent's run as another thread of the parent may
// have been changing them: it starts with none, and with the record of the run's files empty.
// The old lists are left as they were, never freed.
void forget_parent_captures() noexcept {
    std::construct_at(&g_captured_m);
    std::construct_at(&g_captured);
    g_captured_places = 0;
    std::construct_at(&g_spare_m);
    std::construct_at(&g_spare_logs);
    g_spare_bytes = 0;
    std::construct_at(&g_record);
    g_any_failure.store(false, std::memory_order_relaxed);
    g_process.fetch_add(1, std::memory_order_relaxed);
}

// The child starts with no channel, no capture and no record of the parent's files.
void channels_go_on_in_child() noexcept {
    forget_parent_captures();
    forget_parent_files();
}
[[maybe_unused]] const bool g_fork_steps =
    register_fork_steps(ForkStage::Channels, {nullptr, nullptr, &channels_go_on_in_child});

// A kept log for a capture's first write; an empty one when none is kept.
std::string spare_log() {
    std::lock_guard<std::mutex> lk(g_spare_m);
    if (g_spare_logs.empty()) return {};
    std::string log = std::move(g_spare_logs.back());
    g_spare_logs.pop_back();
    g_spare_bytes -= log.capacity();
    return log;
}

// A capture's log: per write one byte of operation, one of unit, four of payload length (native
// order, never leaves the process), then the payload. The operation byte has kNonFiniteOp set
// when the payload holds a value that is not finite: its record is known only at the replay.
constexpr std::size_t kOpHeader = 6;
constexpr unsigned char kNonFiniteOp = 0x80;

// The lock of a channel is held across a run of writes to it: a pile's block of a report is
// one run of many lines. A log whose last write is cut (which a capture never records) is a
// fault of the library: nothing of the cut write reaches a file.
void replay(const std::string& log) {
    std::size_t at = 0;
    Channel* held = nullptr;
    std::unique_lock<std::recursive_mutex> lk;
    while (at < log.size()) {
        if (log.size() - at < kOpHeader)
            throw std::logic_error("a pile's capture ends in a cut write");
        const auto code = static_cast<unsigned char>(log[at]);
        const auto op = static_cast<Op>(code & ~kNonFiniteOp);
        const int unit = static_cast<unsigned char>(log[at + 1]);
        std::uint32_t n = 0;
        std::memcpy(&n, log.data() + at + 2, sizeof n);
        if (log.size() - at - kOpHeader < n)
            throw std::logic_error("a pile's capture ends in a cut write");
        const std::string_view payload(log.data() + at + kOpHeader, n);
        at += kOpHeader + n;
        Channel* c = get(unit);
        if (c != held) {
            if (lk.owns_lock()) lk.unlock();
            lk = std::unique_lock<std::recursive_mutex>(c->m);
            held = c;
        }
        apply(*c, op, payload, (code & kNonFiniteOp) != 0);
    }
}

} // namespace

struct CaptureWriter {
    // The capture open on this thread, unless it is one of the parent's.
    static PileCapture* live() {
        PileCapture* cap = t_capture;
        return cap != nullptr && cap->made_in_ == g_process.load(std::memory_order_relaxed)
                   ? cap
                   : nullptr;
    }
    // Records one write in this thread's capture; false when no capture is open.
    static bool take(Op op, int unit, std::string_view payload = {}, bool nonfinite = false) {
        PileCapture* cap = live();
        if (cap == nullptr) return false;
        const auto n = static_cast<std::uint32_t>(payload.size());
        const auto code = static_cast<unsigned char>(static_cast<unsigned char>(op) |
                                                     (nonfinite ? kNonFiniteOp : 0));
        char head[kOpHeader] = {static_cast<char>(code), static_cast<char>(unit)};
        std::memcpy(head + 2, &n, sizeof n);
        if (!cap->placed_) {
            reserve_captured_place();
            cap->placed_ = true;
        }
        if (cap->log_.empty()) cap->log_ = spare_log();
        // The room for the whole write first: a write that finds no memory leaves the log as it
        // was.
        cap->log_.reserve(cap->log_.size() + kOpHeader + n);
        cap->log_.append(head, kOpHeader);
        cap->log_.append(payload);
        return true;
    }
};

PileCapture::PileCapture(int pile)
    : pile_(pile), joined_(CaptureWriter::live() != nullptr),
      made_in_(g_process.load(std::memory_order_relaxed)) {
    if (!joined_) t_capture = this;
}

// Allocates nothing: its place in the list was reserved at its first write.
PileCapture::~PileCapture() {
    if (joined_) return;
    t_capture = nullptr;
    // One of the parent's that ends in a child: the child's list never held its place.
    if (!placed_ || made_in_ != g_process.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lk(g_captured_m);
    --g_captured_places;
    if (!log_.empty()) g_captured.push_back({pile_, std::move(log_)});
}

namespace {

// Writes the ended captures of piles first .. last by ascending pile and forgets them; the
// others wait for a later flush.
void flush_captures_between(int first, int last) {
    if (CaptureWriter::live() != nullptr) return;
    std::vector<Captured> ready;
    const bool all =
        first == std::numeric_limits<int>::min() && last == std::numeric_limits<int>::max();
    {
        std::lock_guard<std::mutex> lk(g_captured_m);
        if (all) {
            // The list that stays keeps room for the captures still open.
            std::vector<Captured> left;
            left.reserve(g_captured_places);
            ready.swap(g_captured);
            g_captured.swap(left);
        } else {
            const auto others = std::stable_partition(
                g_captured.begin(), g_captured.end(),
                [first, last](const Captured& e) { return first <= e.pile && e.pile <= last; });
            ready.assign(std::make_move_iterator(g_captured.begin()),
                         std::make_move_iterator(others));
            g_captured.erase(g_captured.begin(), others);
        }
    }
    std::stable_sort(ready.begin(), ready.end(),
                     [](const Captured& a, const Captured& b) { return a.pile < b.pile; });
    for (const auto& e : ready)
        replay(e.log);
    recycle_logs(ready);
    // The list's room is kept for the next loop.
    if (all) {
        ready.clear();
        std::lock_guard<std::mutex> lk(g_captured_m);
        if (g_captured.empty() && g_captured.capacity() < ready.capacity()) g_captured.swap(ready);
    }
}

} // namespace

void flush_pile_captures() {
    flush_captures_between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void flush_pile_captures(int first_pile, int last_pile) {
    flush_captures_between(first_pile, last_pile);
}

bool open_channel(int unit, std::string_view path, OpenMode mode, ChannelForm form) {
    Channel* c = get(unit);
    if (!c) return false;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    close_locked(*c);
    c->memory = false;
    c->mem.clear();
    if (path.empty()) return false;
    // Everything the channel needs is made before the file is opened: memory that fails ends
    // the open with std::bad_alloc (the run's end says memory was wanting) and leaves no file
    // made or emptied by it, and no descriptor open.
    std::string p(path);
    if (c->out.buffer == nullptr) {
        c->out.buffer = new char[kFileBuffer];
        c->out.capacity = kFileBuffer;
    }
    c->path.reserve(p.size());
    // While a run holds its files, a file is locked before it can be emptied.
    if (!run_hold_admits(p, mode)) return false;
    if (open_descriptor(c->out, p, mode) < 0) return false;
    c->open = true;
    c->path.swap(p);
    c->mode = mode;
    c->form = form;
    return true;
}

void open_memory(int unit, std::string_view initial) {
    Channel* c = get(unit);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    close_locked(*c);
    c->memory = false;
    c->open = true;
    c->memory = true;
    c->mem.assign(initial);
    c->mode = OpenMode::Output;
    c->path = "<memory>";
}

std::string memory_contents(int unit) {
    Channel* c = get(unit);
    if (!c) return {};
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return c->memory ? c->mem : std::string();
}

void forget_memory_channels() {
    for (auto& c : g_channels) {
        std::lock_guard<std::recursive_mutex> lk(c.m);
        if (!c.open) {
            c.memory = false;
            c.mem.clear();
        }
    }
}

void close_channel(int unit) {
    Channel* c = get(unit);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    close_locked(*c);
}

void close_all_channels() {
    flush_pile_captures();
    for (int u = 0; u <= kMaxChannel; ++u)
        close_channel(u);
}

bool channel_open(int unit) {
    Channel* c = get(unit);
    if (!c) return false;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return c->open;
}

std::string channel_path(int unit) {
    Channel* c = get(unit);
    if (!c) return {};
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return c->path;
}

ChannelForm channel_form(int unit) {
    Channel* c = get(unit);
    if (!c) return ChannelForm::Text;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return c->form;
}

void rewind_channel(int unit) {
    Channel* c = get(unit);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    if (!c->open) return;
    if (c->has_pending && writable(*c)) commit(*c);
    if (c->memory) {
        c->rpos = 0;
    } else {
        seek_file(*c, 0, SEEK_SET);
    }
    c->after_read = true;
    c->lines = 0;
}

void flush_channel(int unit) {
    Channel* c = get(unit);
    if (!c) return;
    if (CaptureWriter::take(Op::Flush, unit)) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    apply(*c, Op::Flush, {});
}

// Inside a capture nothing reaches the channel before the flush: no lock is needed.
ChannelLock::ChannelLock(int unit) : m_(nullptr) {
    if (CaptureWriter::live() != nullptr) return;
    if (Channel* c = get(unit)) {
        m_ = &c->m;
        m_->lock();
    }
}

ChannelLock::~ChannelLock() {
    if (m_) m_->unlock();
}

namespace {

// A text write: op is Append or AppendEnd; nonfinite, the text holds a value that is not finite.
void write_text(int unit, Op op, std::string_view text, bool nonfinite) {
    Channel* c = get(unit);
    if (!c) return;
    if (CaptureWriter::take(op, unit, text, nonfinite)) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    apply(*c, op, text, nonfinite);
}

} // namespace

void append_text(int unit, std::string_view text) { write_text(unit, Op::Append, text, false); }

void append_text(int unit, const FText& text) {
    write_text(unit, Op::Append, text.text, text.nonfinite);
}

void end_record(int unit) {
    Channel* c = get(unit);
    if (!c) return;
    if (CaptureWriter::take(Op::End, unit)) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    apply(*c, Op::End, {});
}

void write_record(int unit, std::string_view text) { write_text(unit, Op::AppendEnd, text, false); }

void write_record(int unit, const FText& text) {
    write_text(unit, Op::AppendEnd, text.text, text.nonfinite);
}

// The layout's records continue the open record; all but the last are ended, the last too
// unless the layout leaves it open.
void write_fmt(int unit, const Format& layout, std::span<const FItem> items) {
    Channel* c = get(unit);
    if (!c) return;
    // The texts of the records, kept by the thread so that a write allocates nothing once warm.
    auto& records = thread_scratch<std::vector<FText>, struct LayoutRecords>();
    bool open_end = false;
    layout.apply(items, records, open_end);
    if (CaptureWriter::live() != nullptr) {
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (r > 0) CaptureWriter::take(Op::End, unit);
            CaptureWriter::take(Op::Append, unit, records[r].text, records[r].nonfinite);
        }
        if (!open_end) CaptureWriter::take(Op::End, unit);
        return;
    }
    std::lock_guard<std::recursive_mutex> lk(c->m);
    if (!writable(*c)) return;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r > 0) commit(*c);
        if (records[r].nonfinite) nonfinite_reached(*c, c->records + 1);
        c->pending.append(records[r].text);
        c->has_pending = true;
    }
    if (!open_end) commit(*c);
}

void write_fmt(int unit, std::string_view layout, std::initializer_list<FItem> items) {
    write_fmt(unit, Format(layout), std::span<const FItem>(items.begin(), items.size()));
}

void write_list(int unit, std::initializer_list<FItem> items) {
    write_record(unit, list_record(std::span<const FItem>(items.begin(), items.size())));
}

BinRecord& BinRecord::i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        b_.push_back(static_cast<char>((u >> (8 * k)) & 0xffu));
    return *this;
}

BinRecord& BinRecord::f64(double v) {
    if (!std::isfinite(v)) nonfinite_ = true;
    std::uint64_t u = 0;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, sizeof u);
    for (int k = 0; k < 8; ++k)
        b_.push_back(static_cast<char>((u >> (8 * k)) & 0xffu));
    return *this;
}

BinRecord& BinRecord::text(std::string_view t) {
    b_.append(t);
    return *this;
}

void write_binary(int unit, const BinRecord& rec) {
    Channel* c = get(unit);
    if (!c) return;
    if (CaptureWriter::take(Op::Binary, unit, rec.bytes(), rec.nonfinite())) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    apply(*c, Op::Binary, rec.bytes(), rec.nonfinite());
}

void write_binary(int unit, std::span<const double> values) {
    if constexpr (std::endian::native == std::endian::little) {
        Channel* c = get(unit);
        if (!c) return;
        std::lock_guard<std::recursive_mutex> lk(c->m);
        if (!writable(*c)) return;
        if (c->has_pending) commit(*c);
        if (any_nonfinite(values)) nonfinite_reached(*c, c->records + 1);
        put_framed(*c, std::string_view(reinterpret_cast<const char*>(values.data()),
                                        values.size() * sizeof(double)));
    } else {
        BinRecord rec;
        for (const double v : values)
            rec.f64(v);
        write_binary(unit, rec);
    }
}

void write_binary_bytes(int unit, std::string_view payload) {
    Channel* c = get(unit);
    if (!c) return;
    if (CaptureWriter::take(Op::Binary, unit, payload)) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    apply(*c, Op::Binary, payload);
}

namespace {

std::uint32_t frame_length(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Positions a channel for reading where its last write left it.
void settle_for_read(Channel& c) {
    if (c.has_pending && writable(c)) commit(c);
    if (c.after_read) return;
    if (c.memory) {
        c.rpos = c.mem.size();
    } else {
        seek_file(c, 0, SEEK_END);
    }
    c.lines = c.records;
    c.after_read = true;
}

} // namespace

bool read_binary(int unit, std::string& payload) {
    payload.clear();
    Channel* c = get(unit);
    if (!c) return false;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    if (!c->open) return false;
    settle_for_read(*c);
    unsigned char len[4];
    if (c->memory) {
        if (c->mem.size() - c->rpos < 4) return false;
        std::memcpy(len, c->mem.data() + c->rpos, 4);
        const std::size_t n = frame_length(len);
        if (c->mem.size() - c->rpos < n + 8) return false;
        payload.assign(c->mem, c->rpos + 4, n);
        c->rpos += n + 8;
        ++c->lines;
        return true;
    }
    const off_t at = file_position(*c);
    if (read_file(*c, reinterpret_cast<char*>(len), 4) != 4) {
        seek_file(*c, at, SEEK_SET);
        return false;
    }
    const std::size_t n = frame_length(len);
    payload.resize(n);
    unsigned char tail[4];
    if (read_file(*c, payload.data(), n) != n ||
        read_file(*c, reinterpret_cast<char*>(tail), 4) != 4 || frame_length(tail) != n) {
        payload.clear();
        seek_file(*c, at, SEEK_SET);
        return false;
    }
    ++c->lines;
    return true;
}

bool backspace_channel(int unit) {
    Channel* c = get(unit);
    if (!c) return false;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    if (!c->open) return false;
    settle_for_read(*c);
    unsigned char len[4];
    if (c->memory) {
        if (c->rpos < 8) return false;
        std::memcpy(len, c->mem.data() + c->rpos - 4, 4);
        const std::size_t n = frame_length(len);
        if (c->rpos < n + 8) return false;
        c->rpos -= n + 8;
        if (c->lines > 0) --c->lines;
        return true;
    }
    const off_t at = file_position(*c);
    if (at < 8) return false;
    seek_file(*c, at - 4, SEEK_SET);
    if (read_file(*c, reinterpret_cast<char*>(len), 4) != 4) {
        seek_file(*c, at, SEEK_SET);
        return false;
    }
    const auto n = static_cast<off_t>(frame_length(len));
    if (at < n + 8) {
        seek_file(*c, at, SEEK_SET);
        return false;
    }
    seek_file(*c, at - n - 8, SEEK_SET);
    if (c->lines > 0) --c->lines;
    return true;
}

bool write_failed() { return g_any_failure.load(std::memory_order_acquire); }

WriteFailure first_write_failure() {
    std::lock_guard<std::mutex> lk(g_record.m);
    return g_record.first;
}

bool channel_write_failed(int unit) {
    if (unit < 0 || unit > kMaxChannel || !write_failed()) return false;
    std::lock_guard<std::mutex> lk(g_record.m);
    return g_record.failed_units[static_cast<std::size_t>(unit)];
}

std::vector<NonFiniteRecord> nonfinite_records() {
    std::lock_guard<std::mutex> lk(g_record.m);
    return g_record.nonfinite;
}

void forget_run_file_record() {
    std::lock_guard<std::mutex> lk(g_record.m);
    g_record.first = {};
    g_record.failed_units.fill(false);
    g_record.nonfinite.clear();
    g_any_failure.store(false, std::memory_order_release);
}

void write_standard_error(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void reserve_record(int unit, std::size_t bytes) {
    Channel* c = get(unit);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    c->pending.reserve(bytes);
}

bool read_line(int unit, std::string& line) {
    Channel* c = get(unit);
    line.clear();
    if (!c) return false;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return get_line(*c, line);
}

int lines_read(int unit) {
    Channel* c = get(unit);
    if (!c) return 0;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    return c->lines;
}

int records_written(int unit) {
    Channel* c = get(unit);
    if (!c) return 0;
    std::lock_guard<std::recursive_mutex> lk(c->m);
    if (!c->open) return 0;
    return c->records + (c->has_pending && writable(*c) ? 1 : 0);
}

bool parse_int(std::string_view s, int& v) {
    if (s.empty()) return false;
    std::size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    long long acc = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        acc = acc * 10 + (s[i] - '0');
        if (acc > 2147483648LL) return false;
    }
    if (neg) acc = -acc;
    if (acc > 2147483647LL || acc < -2147483648LL) return false;
    v = static_cast<int>(acc);
    return true;
}

bool parse_real(std::string_view s, double& v) { return parse_real_checked(s, v) == RealText::Ok; }

RealText parse_real_checked(std::string_view s, double& v) {
    // [sign] (digits [. [digits]] | . digits) [(E|D) [sign] digits]
    std::string t;
    t.reserve(s.size());
    std::size_t i = 0;
    const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
    int mant = 0;
    while (digit(i)) {
        t.push_back(s[i++]);
        ++mant;
    }
    if (i < s.size() && s[i] == '.') {
        t.push_back(s[i++]);
        while (digit(i)) {
            t.push_back(s[i++]);
            ++mant;
        }
    }
    if (mant == 0) return RealText::Bad;
    if (i < s.size()) {
        const char e = s[i];
        if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return RealText::Bad;
        t.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
        if (!digit(i)) return RealText::Bad;
        while (digit(i))
            t.push_back(s[i++]);
        if (i != s.size()) return RealText::Bad;
    }
    // std::from_chars gives the correctly rounded value that strtod gives, without its locale;
    // what it does not take (a value beyond its range, an underflow included) is left to
    // strtod.
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b; // from_chars takes no plus sign
    double x = 0.0;
    const auto r = std::from_chars(b, e, x);
    if (r.ec != std::errc() || r.ptr != e) {
        char* end = nullptr;
        x = std::strtod(t.c_str(), &end);
        if (end == nullptr || *end != '\0') return RealText::Bad;
    }
    // A well-formed number beyond the range of a double; one that underflows is taken as the
    // value it rounds to.
    if (!std::isfinite(x)) return RealText::Range;
    v = x;
    return RealText::Ok;
}

ListIn::ListIn(int unit) : unit_(unit) {}

std::vector<std::string_view> leading_numbers(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t b = text.find_first_not_of(" \t,", at);
        if (b == std::string_view::npos) return out;
        const std::size_t e = std::min(text.find_first_of(" \t,", b), text.size());
        const std::string_view field = text.substr(b, e - b);
        double v = 0.0;
        if (parse_real_checked(field, v) == RealText::Bad) return out;
        out.push_back(field);
        at = e;
    }
}

std::string cut_text(std::string_view text) {
    if (text.size() <= ListIn::kQuotedChars) return std::string(text);
    std::string out(text.substr(0, ListIn::kQuotedChars));
    out += "...";
    return out;
}

// A failed item: its text is kept cut, with its length.
void ListIn::refuse(Result r, std::string_view text) {
    result_ = r;
    bad_ = cut_text(text);
    bad_length_ = text.size();
}

// Next value of the record: pulls lines as needed. Returns false at the end of the file (or on
// an unreadable token, with result_ set). The value is a view of the current line, or of
// quoted_ for a quoted text with doubled quotes: either holds until the next value is taken.
bool ListIn::next_token(std::string_view& tok, bool& quoted) {
    tok = {};
    quoted = false;
    bool after_comma = sep_comma_;
    sep_comma_ = false;
    for (;;) {
        if (!have_line_ || pos_ >= cur_.size()) {
            if (!read_line(unit_, cur_)) {
                result_ = Result::End;
                line_ = lines_read(unit_); // the last line the file holds
                return false;
            }
            have_line_ = true;
            pos_ = 0;
            line_ = lines_read(unit_);
            after_comma = false; // the end of a line separates too
        }
        while (pos_ < cur_.size() && (cur_[pos_] == ' ' || cur_[pos_] == '\t'))
            ++pos_;
        if (pos_ >= cur_.size()) continue;
        const char ch = cur_[pos_];
        if (ch == ',') {
            if (after_comma) {
                // Two separators with no value between: a null value, which would leave the
                // item silently unchanged.
                refuse(Result::Bad, ",,");
                return false;
            }
            after_comma = true;
            ++pos_;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quoted = true;
            // The closing quote, past doubled quotes; without those the value is a view too.
            std::size_t k = pos_ + 1;
            bool doubled = false;
            for (;;) {
                k = cur_.find(ch, k);
                if (k == std::string::npos) {
                    refuse(Result::Bad, std::string_view(cur_).substr(pos_));
                    return false;
                }
                if (k + 1 < cur_.size() && cur_[k + 1] == ch) {
                    doubled = true;
                    k += 2;
                    continue;
                }
                break;
            }
            tok = std::string_view(cur_).substr(pos_ + 1, k - pos_ - 1);
            if (doubled) {
                quoted_.clear();
                for (std::size_t i = 0; i < tok.size(); ++i) {
                    quoted_.push_back(tok[i]);
                    if (tok[i] == ch) ++i; // the second quote of a pair
                }
                tok = quoted_;
            }
            pos_ = k + 1;
        } else {
            const std::size_t b = pos_;
            while (pos_ < cur_.size() && cur_[pos_] != ' ' && cur_[pos_] != '\t' &&
                   cur_[pos_] != ',')
                ++pos_;
            tok = std::string_view(cur_).substr(b, pos_ - b);
        }
        // Skip the blanks and one comma that separate this value from the next.
        while (pos_ < cur_.size() && (cur_[pos_] == ' ' || cur_[pos_] == '\t'))
            ++pos_;
        if (pos_ < cur_.size() && cur_[pos_] == ',') {
            ++pos_;
            sep_comma_ = true;
        }
        return true;
    }
}

ListIn& ListIn::operator()(int& v) {
    if (!ok()) return *this;
    ++item_;
    expected_ = "an integer";
    std::string_view tok;
    bool quoted = false;
    if (!next_token(tok, quoted)) return *this;
    if (quoted || !parse_int(tok, v)) refuse(Result::Bad, tok);
    return *this;
}

ListIn& ListIn::operator()(double& v) {
    if (!ok()) return *this;
    ++item_;
    expected_ = "a real number";
    std::string_view tok;
    bool quoted = false;
    if (!next_token(tok, quoted)) return *this;
    last_ = cut_text(tok); // kept: the text of the last real read
    const RealText r = quoted ? RealText::Bad : parse_real_checked(tok, v);
    if (r != RealText::Ok) refuse(r == RealText::Range ? Result::Range : Result::Bad, tok);
    return *this;
}

bool ListIn::next_text(std::string_view& t) {
    if (!ok()) return false;
    ++item_;
    expected_ = "a text";
    bool quoted = false;
    return next_token(t, quoted);
}

ListIn& ListIn::operator()(std::string& v) {
    std::string_view t;
    if (next_text(t)) v.assign(t);
    return *this;
}

} // namespace pc
