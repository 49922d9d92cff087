// The smallest useful front end: writes the names file of a run into its own folder, runs the
// analysis there, follows the progress file, turns Ctrl-C, SIGTERM, SIGHUP and SIGXCPU into a
// stop request (a SIGINT or SIGTERM well after the first ends it at once) and reports the
// final status, the exit code and, after a completed run, each load case and combination that
// did not reach its full load, each point of a stiffness estimation without its result and the
// warnings of its log.
//
//   pilecap INPUT [--out DIR | --out=DIR]
//   pilecap --version | --help
//
// The exit status is the run's status word: 0 for a completed analysis whose every load case and
// combination reached its full load and whose every stiffness estimation reached its points, 1
// for a completed one where some did not or whose status file does not show that each load case
// and combination did (no run status is 1); 2 for an error of the front end itself
// (the command line, the input that cannot be read, a name too long for the names file, a folder
// that cannot be created or written, a folder that another run holds) or for memory or a thread
// that it cannot get.

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include "common/file_lock.hpp"
#include "common/run_files.hpp"
#include "pilecap/pilecap.h"
#include "pilecap/version.hpp"
#include "run_log.hpp"
#include "run_outcome.hpp"

namespace fs = std::filesystem;

namespace {

// Record 1 of the names file, which the reports print: "pilecap 1.0".
constexpr const char* kVersion = "pilecap " PILECAP_VERSION;
constexpr std::size_t kNameWidth = 256;

// A stop request that a signal made, as the time of the first one on the monotonic clock, in
// nanoseconds (0: none yet); the watcher turns it into the run's stop request. Two signals of
// one event (the terminal's SIGINT to the whole process group and a wrapper's SIGTERM after it,
// `timeout`'s SIGTERM to the process and then to its group, the kernel's and the shell's
// SIGHUP of a closed terminal) come within microseconds of each other and make one request. A
// SIGINT or SIGTERM that comes half a second or more after the first request ends the program
// at once by that signal's default action (the shell shows it: 130 for SIGINT), so that a run
// slow to reach its next check can still be ended from its terminal. SIGHUP and SIGXCPU (which
// the kernel repeats each second of processor time past the soft limit) only ask.
//
// The handlers make only calls that are safe in a handler: clock_gettime, a compare-exchange of
// a lock-free atomic, sigaction and raise. They may run on several threads at once: the first
// to store its time makes the request. The raised signal is blocked until the handler returns,
// and is then taken with the default action. The signal of the first request is kept before
// its time, so that one who sees the time sees a signal too: the one that a request which
// cannot be written ends the program by.
constexpr long long kForceAfterNs = 500'000'000;
std::atomic<long long> g_first_request_ns{0};
std::atomic<int> g_request_signal{0};
static_assert(std::atomic<long long>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long long ns = static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    return ns > 0 ? ns : 1;
}

bool stop_requested() { return g_first_request_ns.load() != 0; }

// Records the request of a signal; returns the time of an earlier one, 0 when this one is the
// first.
long long note_request(int sig) {
    int none = 0;
    g_request_signal.compare_exchange_strong(none, sig);
    const long long now = monotonic_ns();
    long long first = 0;
    if (g_first_request_ns.compare_exchange_strong(first, now)) return 0;
    return now - first;
}

// Raises the signal to be taken by its default action, which ends the program.
void raise_by_default(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

extern "C" void on_stop_request(int sig) { note_request(sig); }

extern "C" void on_interrupt(int sig) {
    if (note_request(sig) < kForceAfterNs) return;
    raise_by_default(sig);
}

// Ctrl-C, a job scheduler's or `timeout`'s SIGTERM, a closed terminal's SIGHUP and a soft
// processor-time limit's SIGXCPU all ask the run to stop at its next check, so that it ends as
// it ends on its own: its files closed, its scratch and empty files removed. A signal that the
// program was started with ignored (SIGHUP under nohup, SIGINT in a script's background job)
// stays ignored. Calls that a signal interrupts are restarted: the run's reads and writes go on
// as if no signal had come.
//
// The terminal and the pipes of standard output and error are not files of the run: SIGPIPE is
// ignored, and a line that cannot be written there (a reader gone, a terminal closed) is
// dropped while the run goes on. A write beyond a file-size limit fails (EFBIG) instead of
// ending the program by SIGXFSZ, as a write to a full disk fails: the run ends with 40 and its
// warning, and removes its empty and scratch files.
void stop_on_signals() {
    const struct {
        int sig;
        void (*handler)(int);
    } handled[] = {{SIGINT, on_interrupt},
                   {SIGTERM, on_interrupt},
                   {SIGHUP, on_stop_request},
                   {SIGXCPU, on_stop_request}};
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const auto& h : handled) {
        struct sigaction was {};
        if (sigaction(h.sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sa.sa_handler = h.handler;
        sigaction(h.sig, &sa, nullptr);
    }
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    for (const int sig : {SIGPIPE, SIGXFSZ})
        sigaction(sig, &ign, nullptr);
}

// While the run goes on, the stop signals are blocked on the thread that runs it and on the
// threads that the library makes from it, which inherit its mask: the system hands them to the
// thread that follows the run, which takes each at once wherever the run waits (a blocking open
// or read of a file, a lock) and never interrupts a call of the run's. Left blocked for the
// scope, and a signal pending then is taken when it ends.
class StopSignalsToTheFollower {
  public:
    StopSignalsToTheFollower() {
        sigemptyset(&set_);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXCPU})
            sigaddset(&set_, sig);
        blocked_ = pthread_sigmask(SIG_BLOCK, &set_, &was_) == 0;
    }
    ~StopSignalsToTheFollower() {
        if (blocked_) pthread_sigmask(SIG_SETMASK, &was_, nullptr);
    }
    StopSignalsToTheFollower(const StopSignalsToTheFollower&) = delete;
    StopSignalsToTheFollower& operator=(const StopSignalsToTheFollower&) = delete;

  private:
    sigset_t set_{};
    sigset_t was_{};
    bool blocked_ = false;
};

// Standard output and error take the front end's lines one write at a time: a line that fails (a
// reader gone, a terminal closed, a full disk) is dropped and the next one is tried on its own.
// A descriptor that another program left non-blocking waits for room as a blocking one does.
bool write_text(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            if (::poll(&room, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return false;
    }
    return true;
}

void say(int fd, std::string line) {
    line += '\n';
    write_text(fd, line);
}
void out_line(std::string line) { say(STDOUT_FILENO, std::move(line)); }
void err_line(std::string line) { say(STDERR_FILENO, std::move(line)); }

// The lines that the front end has for standard error while the run goes on (its progress and
// the stop request taken), written by a thread of their own: a terminal that does not take them
// now (a pager not yet scrolled, a terminal stopped by Ctrl-S, a pipe that nobody reads) holds
// up that thread alone, never the thread that takes the stop request, nor the run. A progress
// line still waiting when a newer one comes is dropped for it. finish() writes what waits and
// ends the thread; after it the run's last lines follow in their order.
class ErrorLines {
  public:
    ErrorLines() = default;
    ~ErrorLines() { finish(); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // The thread starts with the stop signals blocked and keeps them so: the system hands them to
    // the follower, never to this thread, which may wait in a write for good (and a runtime that
    // watches the program, as the thread sanitizer's does, takes a signal there only as the call
    // returns).
    void start() {
        const StopSignalsToTheFollower not_to_the_writer;
        writer_ = std::thread([this] { write_until_finished(); });
    }
    void progress(std::string line) { add(std::move(line), true); }
    void note(std::string line) { add(std::move(line), false); }
    // Waits until every line handed over has been written or refused, or the time given has
    // passed: a terminal that takes nothing holds the caller up no longer than that.
    void wait_written(std::chrono::nanoseconds at_most) {
        std::unique_lock<std::mutex> lk(m_);
        written_.wait_for(lk, at_most, [this] { return waiting_.empty() && !writing_; });
    }
    void finish() {
        {
            std::lock_guard<std::mutex> lk(m_);
            finished_ = true;
        }
        cv_.notify_one();
        if (writer_.joinable()) writer_.join();
    }

  private:
    struct Line {
        std::string text;
        bool progress;
    };
    void add(std::string text, bool progress) {
        {
            std::lock_guard<std::mutex> lk(m_);
            if (progress)
                for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
                    if (it->progress) {
                        waiting_.erase(it);
                        break;
                    }
            waiting_.push_back({std::move(text) + "\n", progress});
        }
        cv_.notify_one();
    }
    void write_until_finished() {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            cv_.wait(lk, [this] { return finished_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            const Line line = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = true;
            lk.unlock();
            write_text(STDERR_FILENO, line.text);
            lk.lock();
            writing_ = false;
            written_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable written_;
    std::deque<Line> waiting_;
    bool writing_ = false;
    bool finished_ = false;
    std::thread writer_;
};

// The usage names every option. Each refusal of the command line says what is wrong, then the
// usage, in one line, as every refusal of the front end.
constexpr const char* kUsage =
    "usage: pilecap INPUT [--out DIR | --out=DIR] | pilecap --version | pilecap --help";

int refused(const std::string& what) {
    err_line("pilecap: " + what + "; " + kUsage);
    return 2;
}

// Where the documents are, in the words that end the help: the folder that holds README.md and
// docs/. Those installed beside this program, under whatever prefix it was installed; else
// those of the source tree that it was built from (a program run from its build tree, or
// copied out of it); else those installed where the build installs them. Without any of them
// the help says so, and where an installation puts them.
std::string where_the_documents_are() {
    // A look that fails (a folder that cannot be searched) finds no documents there.
    std::error_code ec;
    const auto holds_them = [&ec](const fs::path& d) {
        return fs::is_regular_file(d / "README.md", ec);
    };
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path d = (exe.parent_path() / PILECAP_BIN_TO_DOC).lexically_normal();
        if (holds_them(d)) return "They are installed in\n" + d.string();
    }
    const fs::path source = PILECAP_SOURCE_DIR;
    if (holds_them(source))
        return "They are not installed beside this program: they are in the\n"
               "source tree that it was built from\n" +
               source.string();
    if (holds_them(PILECAP_DOCDIR)) return std::string("They are installed in\n") + PILECAP_DOCDIR;
    return "They are not installed beside this program, nor found in the\n"
           "source tree that it was built from, " +
           source.string() + ";\nan installation puts them in\n" + PILECAP_DOCDIR;
}

int help() {
    out_line(std::string(kUsage) +
             "\n"
             "Runs the analysis of the input data file INPUT in the folder DIR (by default\n"
             "INPUT without its extension and with .run, beside it) and writes its reports\n"
             "there; --version prints the version, --help (or -h) this text. The exit codes\n"
             "are explained in the section \"Exit codes\" of README.md; docs/running.md tells\n"
             "of signals, limits, locks, threads and the names file, docs/input.md of the\n"
             "input data file. " +
             where_the_documents_are());
    return 0;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kMarker = "pilecap front end"; // names-file record 2: a folder of ours

// Whether a name that a names file of this folder gave can be one of the run files that the
// front end names: a plain file name ending in the extension of an output.
bool front_end_output_name(const std::string& n) {
    if (n.empty() || n.find('/') != std::string::npos || n == "." || n == "..") return false;
    for (const auto& f : pc::kRunFiles) {
        const std::string ext = f.ext;
        if (!ext.empty() && n.size() > ext.size() &&
            n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    }
    return false;
}

// A file of the folder that is a plain file (or a link, which is removed itself).
bool removable(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    return !ec && (fs::is_regular_file(st) || fs::is_symlink(st));
}

// Before a run in a folder used before: the output files that the front end named there last
// time, and only those (the folder may hold files of the user's), so that no report of an
// earlier run is taken for one of this run. The names come from the folder's names file when
// the front end wrote it. The run's inputs are never removed: the input data file, and the
// moment-curvature listing that the user puts beside the reports unless it is empty (as the run
// before left it when none was given).
std::vector<fs::path> previous_outputs(const fs::path& dir, const fs::path& input) {
    std::ifstream nf(dir / "Names.dat");
    std::vector<std::string> records;
    std::string l;
    while (records.size() < 28 && std::getline(nf, l))
        records.push_back(l);
    std::vector<fs::path> out;
    if (records.size() < 28 || records[1] != kMarker) return out;
    for (std::size_t k = 5; k < records.size(); ++k) {
        const std::string& n = records[k];
        if (!front_end_output_name(n)) continue;
        const fs::path p = dir / n;
        // A name that cannot be resolved is not shown not to be the input: it is kept.
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(p, ec);
        if (ec || resolved == input || !removable(p)) continue;
        if (pc::kRunFiles[k - 4].channel == pc::kChMPhi) {
            const auto size = fs::file_size(p, ec);
            if (ec || size != 0) continue;
        }
        out.push_back(p);
    }
    return out;
}

// The run folder is held by one front end at a time, from before it removes or writes anything
// there to the end of its process: a lock on the folder itself, which the system lets go when
// the process ends, however it ends. False when another front end holds it; a folder that
// cannot be locked is used as it is.
bool hold_folder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true; // kept open until the process ends
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return !busy;
}

int folder_in_use(const fs::path& dir) {
    err_line("pilecap: the folder " + dir.string() +
             " is in use by another run; wait for it to end or choose another --out");
    return 2;
}

// The limit of open files, when a file that could not be opened may have wanted a descriptor
// under it: a run holds two for each of its files open at once (its lock and its channel), a
// flexible cap more, and the front end a few of its own. Any limit below this many may be the
// cause; one above it never is.
constexpr rlim_t kFilesWorthNaming = 256;

// The words that name the limit of open files, when it is low enough to be the cause of a file
// that could not be opened; empty otherwise.
std::string low_open_file_limit() {
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY ||
        files.rlim_cur >= kFilesWorthNaming)
        return {};
    return "the limit of open files (ulimit -n) is " + std::to_string(files.rlim_cur);
}

// What follows the limit when a file of the run could not be opened and the limit may be why.
constexpr const char* kOpenFileAdvice =
    "; a run holds two descriptors for each of its files open at once, a flexible cap more: if "
    "a file could not be opened for want of them, raise the limit and run again";

// Why the front end could not open or write a file of its own: the system's reason and, when it
// is the want of descriptors, the limit.
std::string own_failure(int err) {
    if (err == 0) return {};
    std::string why = " (" + std::generic_category().message(err) + ")";
    if (err == EMFILE || err == ENFILE) {
        const std::string limit = low_open_file_limit();
        if (!limit.empty()) why += "; " + limit + ": raise it and run again";
    }
    return why;
}

// What the terminal is told of a run that ended with a status other than 0 and left no final
// message in its log: the log could not be opened (the run left none) or written to its end.
std::string no_final_message(int status, const fs::path& log) {
    std::error_code ec;
    const std::string ended = "pilecap: the run ended with status " + std::to_string(status);
    const bool exists = fs::exists(log, ec);
    if (ec)
        return ended + " and its runtime log " + log.string() + " cannot be looked at" +
               own_failure(ec.value());
    if (!exists) return ended + " and left no runtime log " + log.string();
    return ended + " and its runtime log " + log.string() +
           " holds no final message: it could not be written";
}

// The files of a flexible cap beside the input (the slab's reports, or the slab decks of
// ICAPFE 2): which of them a run wrote is seen from each file's identity, size and time of
// change before and after it.
struct FileState {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec changed{};
};

FileState file_state(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool same_state(const FileState& a, const FileState& b) {
    return a.exists == b.exists && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

constexpr const char* kSlabFiles[] = {".slabout", ".slabstep", ".slablog", ".capdeck",
                                      ".capdeck.kw"};

std::vector<FileState> slab_states(const fs::path& input) {
    std::vector<FileState> states;
    for (const char* ext : kSlabFiles)
        states.push_back(file_state(input.parent_path() / (input.stem().string() + ext)));
    return states;
}

// The slab files that the run wrote, by name, joined for the final line; empty when none.
std::string slab_files_written(const fs::path& input, const std::vector<FileState>& before) {
    const std::vector<FileState> after = slab_states(input);
    std::string names;
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (!after[k].exists || same_state(after[k], before[k])) continue;
        names += (names.empty() ? "" : ", ") + input.stem().string() + kSlabFiles[k];
    }
    return names;
}

// What keeps the names file from holding a name as it is, empty when nothing does: the library
// reads each record to its line end and drops the blanks at its end, so that a name ending in a
// blank, or holding a line end or another control character, would name another file.
std::string unholdable(const std::string& name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "holds a line end or another control character";
    if (!name.empty() && name.back() == ' ') return "ends in a blank";
    return {};
}

// The name as the terminal can show it: each control character as '?'.
std::string shown(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return name;
}

// The command line: the input, and the folder that --out names (empty: the default folder).
struct CommandLine {
    std::string input;
    std::string out;
};

// The names joined for a message: "A and B", "A, B and C".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k)
        out += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + shown(names[k]);
    return out;
}

// Reads the command line into cl. Returns the exit code when the front end ends here (a
// refusal, or the version or the help that it prints), nothing when a run is asked for. An
// option that the front end does not know is named as one, not taken for an input.
std::optional<int> read_command_line(int argc, char** argv, CommandLine& cl) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" || a.starts_with("--out=")) {
            cl.out = a == "--out" ? (i + 1 < argc ? argv[++i] : "") : a.substr(6);
            if (cl.out.empty()) return refused("--out needs a folder");
        } else if (a == "-h" || a == "--help") {
            return help();
        } else if (a == "--version") {
            out_line(kVersion);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            return refused("unknown option " + shown(a));
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) return refused("no input file given");
    if (inputs.size() > 1) return refused("one input file only, got " + joined(inputs));
    cl.input = inputs.front();
    return std::nullopt;
}

// A run as the front end makes it: the input by its full path, the stem that names the run's
// files, its folder, and the names that the names file gives from record 5 on (the input's
// path first, then each output's name, relative to the folder).
struct RunPlan {
    fs::path input;
    std::string stem;
    fs::path dir;
    std::string dir_named; // the folder as --out gave it, or the default folder
    std::vector<std::string> names;
    fs::path file(const char* ext) const { return dir / (stem + ext); }
};

// The path made absolute and resolved as far as it exists (links, "." and ".."); empty, with the
// system's reason in ec, when it cannot be (a loop of links, a folder that cannot be searched).
fs::path resolved(const fs::path& p, std::error_code& ec) {
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return {};
    fs::path r = fs::weakly_canonical(absolute, ec);
    if (ec) return {};
    return r;
}

// Makes the plan of the run from the command line. Every name must fit its names-file record as
// it is, and no output may replace the input: all is checked before anything is created, for
// the library would read or write another file. A path that cannot be resolved is refused with
// the system's reason, never taken as another. Returns the exit code of a refusal.
std::optional<int> plan_run(const CommandLine& cl, RunPlan& plan) {
    std::error_code ec;
    plan.input = resolved(cl.input, ec);
    const fs::file_status input = ec ? fs::file_status{} : fs::status(plan.input, ec);
    if (ec || !fs::is_regular_file(input)) {
        const int err = ec ? ec.value() : fs::is_directory(input) ? EISDIR : 0;
        err_line("pilecap: cannot read the input data file " + shown(cl.input) + own_failure(err));
        return 2;
    }
    if (const std::string why = unholdable(plan.input.string()); !why.empty()) {
        err_line("pilecap: the input path \"" + shown(plan.input.string()) + "\" " + why +
                 ", which the names file cannot hold; rename the input or its folder");
        return 2;
    }
    plan.stem = plan.input.stem().string();
    if (cl.out.empty()) {
        plan.dir = plan.input.parent_path() / (plan.stem + ".run");
        plan.dir_named = plan.dir.string();
    } else {
        plan.dir_named = cl.out;
        plan.dir = resolved(cl.out, ec);
        if (ec) {
            err_line("pilecap: cannot create the folder " + shown(cl.out) +
                     own_failure(ec.value()));
            return 2;
        }
    }
    if (plan.input.string().size() > kNameWidth) {
        err_line("pilecap: the input path is longer than " + std::to_string(kNameWidth) +
                 " characters; move the input to a shorter path");
        return 2;
    }
    for (const auto& f : pc::kRunFiles) {
        const std::string n = *f.ext == '\0' ? plan.input.string() : plan.stem + f.ext;
        if (n.size() > kNameWidth) {
            err_line("pilecap: the name of the " + std::string(f.role) + " would be longer than " +
                     std::to_string(kNameWidth) + " characters; give the input a shorter name");
            return 2;
        }
        if (*f.ext != '\0') {
            const fs::path output = plan.dir / n;
            const fs::path where = fs::weakly_canonical(output, ec);
            if (ec) {
                err_line("pilecap: cannot tell whether the " + std::string(f.role) + " " +
                         shown(output.string()) + " would replace the input data file" +
                         own_failure(ec.value()));
                return 2;
            }
            if (where == plan.input) {
                err_line("pilecap: the " + std::string(f.role) +
                         " would replace the input data file");
                return 2;
            }
        }
        plan.names.push_back(n);
    }
    return std::nullopt;
}

// Creates the run folder where it is missing; the exit code when it cannot be made.
std::optional<int> make_folder(const RunPlan& plan) {
    std::error_code ec;
    fs::create_directories(plan.dir, ec);
    if (ec || !fs::is_directory(plan.dir, ec)) {
        err_line("pilecap: cannot create the folder " + shown(plan.dir_named) +
                 own_failure(ec.value()));
        return 2;
    }
    return std::nullopt;
}

// The run folder and its files, held by the front end from before it removes or writes anything
// there until the run starts. Nothing of the folder is removed or written while another run
// holds it or any file of it that this run would write, remove or have the library write. The
// files stay locked while they are removed and written here; the library then holds its own.
// Until the run starts, whatever ends the front end (a names file that it cannot write, memory
// or the thread that follows the run that it cannot get) leaves no names file, no stop request
// and no file that the locks made: no names file names a run that did not start.
class FolderHold {
  public:
    FolderHold() = default;
    ~FolderHold() {
        if (!armed_) return;
        std::error_code rm;
        if (stop_sent && !fs::remove(stop_, rm) && rm) {
            try {
                err_line("pilecap: cannot remove " + stop_.string() +
                         ", the stop request that it wrote" + own_failure(rm.value()));
            } catch (...) {
            }
        }
        if (const auto* e = locks_.find(names_file_)) pc::FileLocks::remove(*e);
        locks_.undo_from(0);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // Holds the folder and the files, then removes the outputs that the front end named there
    // the time before and a stop request of an earlier run. The exit code when another run holds
    // the folder or a file of it.
    std::optional<int> take(const RunPlan& plan) {
        if (!hold_folder(plan.dir)) return folder_in_use(plan.dir);
        stop_ = plan.file(".stop");
        names_file_ = (plan.dir / "Names.dat").string();
        const std::vector<fs::path> previous = previous_outputs(plan.dir, plan.input);
        std::vector<pc::LockRequest> requests{{names_file_, {}, true}, {stop_.string(), {}, false}};
        for (std::size_t k = 1; k < plan.names.size(); ++k)
            requests.push_back({(plan.dir / plan.names[k]).string(), {}, false});
        for (const auto& p : previous)
            requests.push_back({p.string(), {}, false});
        if (!pc::lock_all(locks_, requests).empty()) return folder_in_use(plan.dir);
        armed_ = true;
        std::error_code ec;
        for (const auto& p : previous)
            if (!fs::remove(p, ec) && ec)
                return cannot_remove(p, "an output of the run before", ec);
        // No stop request of an earlier run stands: the run's hold creates the stop file afresh,
        // as a file of the run that it removes again if the run leaves it empty. One that cannot
        // be looked at or removed would stop this run.
        const fs::file_status stop = fs::symlink_status(stop_, ec);
        if (ec && stop.type() != fs::file_type::not_found)
            return cannot_remove(stop_, "the stop request of an earlier run", ec);
        if ((fs::is_regular_file(stop) || fs::is_symlink(stop)) && !fs::remove(stop_, ec) && ec)
            return cannot_remove(stop_, "the stop request of an earlier run", ec);
        return std::nullopt;
    }
    // The run starts: the library holds its files from here, and nothing is undone.
    void hand_to_the_run() {
        armed_ = false;
        locks_.release();
    }
    bool stop_sent = false; // the front end has written a stop request into the folder

  private:
    // A file of the folder that must go before the run and cannot: the exit code, the folder
    // left as it was found but for the files already removed.
    static std::optional<int>
    cannot_remove(const fs::path& p, const char* what, const std::error_code& ec) {
        err_line("pilecap: cannot remove " + p.string() + ", " + what + own_failure(ec.value()));
        return 2;
    }
    pc::FileLocks locks_;
    fs::path stop_;
    std::string names_file_;
    bool armed_ = false;
};

// Writes a file of the front end's own into the run folder, in place of what it held. False when
// it could not be written to its end, with the system's reason in err where it gives one.
bool write_own_file(const fs::path& p, std::string_view text, int& err) {
    errno = 0;
    std::ofstream f(p, std::ios::trunc);
    err = f.is_open() ? 0 : errno;
    f << text;
    if (err == 0) errno = 0;
    f.close(); // the text reaches the file here: a full disk shows now
    if (f) return true;
    if (err == 0) err = errno;
    return false;
}

// Writes the names file into the run folder: the version, the front end's mark, two records
// that the library does not use, and the names. The exit code when it cannot be written.
std::optional<int> write_names_file(const RunPlan& plan) {
    const fs::path names_file = plan.dir / "Names.dat";
    std::string records = std::string(kVersion) + "\n" + kMarker + "\n\n\n"; // 3 and 4 empty
    for (const auto& n : plan.names)
        records += n + "\n";
    int err = 0;
    if (write_own_file(names_file, records, err)) return std::nullopt;
    // A names file cut short or left empty names no run: the hold removes it.
    err_line("pilecap: cannot write " + names_file.string() + own_failure(err));
    return 2;
}

// The thread that follows the run: a pass every 200 ms until the run ends, that takes the stop
// request and reads the progress. What it has for the terminal goes to a thread of its own, so
// that a terminal that takes nothing now never holds up the stop. A pass that fails (memory that
// it cannot get) leaves its work to the next pass, and the run goes on. A thread that cannot be
// started is named as what the front end could not get.
class RunFollower {
  public:
    RunFollower(const RunPlan& plan, bool& stop_sent)
        : stop_(plan.file(".stop")), progress_(plan.file(".progress")), stop_sent_(stop_sent) {}
    ~RunFollower() { finish(); }
    RunFollower(const RunFollower&) = delete;
    RunFollower& operator=(const RunFollower&) = delete;

    void start() {
        try {
            to_the_terminal_.start();
            request_stop(); // a signal before the run: it stops at its first check
            watcher_ = std::thread([this] {
                while (!done_) {
                    try {
                        pass();
                    } catch (const std::exception&) {
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            });
        } catch (const std::system_error& e) {
            throw std::runtime_error("cannot start the thread that follows the run (" +
                                     e.code().message() + ")");
        }
    }
    // The run has ended and its files are closed: the follower stops, and what waits for the
    // terminal is written; the run's last lines follow it.
    void finish() {
        done_ = true;
        if (watcher_.joinable()) watcher_.join();
        to_the_terminal_.finish();
    }

  private:
    void request_stop() {
        if (!stop_requested() || stop_sent_) return;
        if (int err = 0; !write_own_file(stop_, "1\n", err)) end_unrequested(err);
        stop_sent_ = true;
        to_the_terminal_.note("pilecap: stop requested, ending the run at its next check");
    }
    // A stop request that cannot be written into the run folder (a folder in its place, a full
    // disk) would leave the run going on. The front end says so, gives the terminal half a second
    // at most to take the line, and ends the run as a second SIGINT or SIGTERM does: by the
    // signal that asked for the stop, at its default action, the run's files left as far as they
    // were written.
    [[noreturn]] void end_unrequested(int err) noexcept {
        try {
            to_the_terminal_.note("pilecap: cannot write the stop request " + stop_.string() +
                                  own_failure(err) + "; ending the run at once");
            to_the_terminal_.wait_written(std::chrono::nanoseconds(kForceAfterNs));
        } catch (...) {
        }
        const int sig = g_request_signal.load();
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise_by_default(sig);
        _exit(128 + sig);
    }
    void pass() {
        request_stop();
        std::string now = read_all(progress_);
        while (!now.empty() && (now.back() == '\n' || now.back() == ' '))
            now.pop_back();
        if (!now.empty() && now != last_) {
            to_the_terminal_.progress(now);
            last_ = now;
        }
    }
    const fs::path stop_;
    const fs::path progress_;
    bool& stop_sent_;
    ErrorLines to_the_terminal_;
    std::atomic<bool> done_{false};
    std::thread watcher_;
    std::string last_; // the progress last shown
};

// Runs the analysis in the run folder while the follower follows it; status is the run's. The
// front end stays in the run folder: every path that it reads or names after the run is
// absolute (plan_run made them so). The exit code of a folder that cannot be entered.
std::optional<int> run_in_folder(const RunPlan& plan, FolderHold& hold, int& status) {
    if (chdir(plan.dir.c_str()) != 0) {
        err_line("pilecap: cannot enter " + plan.dir.string() + own_failure(errno));
        return 2;
    }
    {
        RunFollower follower(plan, hold.stop_sent);
        follower.start();
        hold.hand_to_the_run();
        status = [] {
            const StopSignalsToTheFollower to_the_follower;
            return IVARNO(1);
        }();
    }
    return std::nullopt;
}

// What the terminal is told of a run that ended with a status other than 0: the warning that
// the final message refers to, where the user looks first. A log without its final message
// could not be written to the end: the run has shown its warning on standard error itself, and
// an earlier one of the log is not repeated. A run that could open no log at all (a limit of
// open files below what the run holds at once) has written its warning nowhere: the front end
// says so. A run file that could not be opened, and a log that the run could not open, may have
// wanted a descriptor: a low limit of open files is named.
void report_failure(int status, const pc::frontend::RunLog& log, const fs::path& log_path) {
    if (log.final_message.empty()) {
        err_line(no_final_message(status, log_path));
    } else if (const auto* w = pc::frontend::last_block(log)) {
        for (const auto& l : w->lines)
            err_line(l);
    }
    const std::string limit = low_open_file_limit();
    if (!limit.empty() && (status == PILECAP_STATUS_RUN_FILE || log.final_message.empty()))
        err_line("pilecap: " + limit + kOpenFileAdvice);
}

// What the terminal is told of a completed run: it has reached its end; whether every load case
// and combination reached its full load, and every stiffness estimation its points, is on the
// status file, and a file that does not show it counts as one where some did not. The warnings
// of its log are named by their heading: they do not change the exit code.
pc::frontend::RunOutcome
report_completion(const RunPlan& plan, const pc::frontend::RunLog& log, const fs::path& log_path) {
    const fs::path status_file = plan.file(".status");
    std::ifstream sf(status_file);
    const pc::frontend::RunOutcome outcome = pc::frontend::read_run_outcome(sf);
    for (const auto& l : outcome.lines)
        out_line(l);
    for (const auto& l : pc::frontend::count_lines(outcome, plan.stem))
        out_line(l);
    const std::string lacking = pc::frontend::record_line(outcome, status_file.string());
    if (!lacking.empty()) out_line(lacking);
    for (const auto& l : pc::frontend::warning_lines(log, log_path.string()))
        out_line(l);
    return outcome;
}

// The exit code of a run that did not complete: its status. No run status is 1, nor beyond the
// 255 that an exit code carries (the library's codes are 3 to 45).
int ended_code(int status) { return status > 0 && status < 256 ? status : 255; }

// Tells what the run did from its log and its status file, read once each, and ends with the
// final line; returns the exit code. The empty files of a run that did not complete are the
// library's to remove, which it does for every caller at the end of the run.
int report(const RunPlan& plan, int status, const std::vector<FileState>& slab_before) {
    const fs::path log_path = plan.file(".log");
    std::ifstream lf(log_path);
    const pc::frontend::RunLog log = pc::frontend::read_run_log(lf);
    if (status != 0) report_failure(status, log, log_path);
    for (const auto& l : log.final_message)
        out_line(l);
    pc::frontend::RunOutcome outcome;
    if (status == PILECAP_STATUS_COMPLETED) outcome = report_completion(plan, log, log_path);
    const int code = status == PILECAP_STATUS_COMPLETED
                         ? (pc::frontend::completed_short(outcome) ? 1 : 0)
                         : ended_code(status);
    const std::string note =
        status == PILECAP_STATUS_COMPLETED ? pc::frontend::completed_note(outcome) : "";
    // After the run's warnings, what its input gives and the run does not use.
    for (const auto& l : pc::frontend::note_lines(log))
        out_line(l);
    std::string last = "exit " + std::to_string(code) + note + "; reports in " + plan.dir.string();
    const std::string slab = slab_files_written(plan.input, slab_before);
    if (!slab.empty())
        last +=
            "; slab files beside the input in " + plan.input.parent_path().string() + ": " + slab;
    out_line(last);
    return code;
}

// A run that has ended while the front end cannot read its log and status file (no memory left:
// a limit of address space that the run's own tables have taken up), why saying so: its reports
// are in the folder, and its code is the run's, never the front end's own 2, which says that no
// run was made. A completed run whose status file was not read is not shown to have reached its
// full load: 1. Written without allocating.
int unreported(const RunPlan& plan, int status, const char* why) {
    const int code = status == PILECAP_STATUS_COMPLETED ? 1 : ended_code(status);
    char digits[2][16];
    const auto status_end = std::to_chars(digits[0], digits[0] + 15, status).ptr;
    const auto code_end = std::to_chars(digits[1], digits[1] + 15, code).ptr;
    write_text(STDERR_FILENO, "pilecap: the run ended with status ");
    write_text(STDERR_FILENO, std::string_view(digits[0], status_end));
    write_text(STDERR_FILENO, ", but the front end ");
    write_text(STDERR_FILENO, why);
    write_text(STDERR_FILENO, "\n");
    write_text(STDOUT_FILENO, "exit ");
    write_text(STDOUT_FILENO, std::string_view(digits[1], code_end));
    write_text(STDOUT_FILENO, "; reports in ");
    write_text(STDOUT_FILENO, plan.dir.native());
    write_text(STDOUT_FILENO, "\n");
    return code;
}

// Memory wanting before main ends the program as it ends in main, with the front end's message
// and 2, never with an abort: the library parses its layouts as it loads, before the program's
// own objects are made, and a failed allocation there leaves its initializer by an exception
// that nothing can catch. The handler is given before any library is initialized (by the
// program's pre-initialization array, which the system runs first) and taken back as main
// begins: a run has not begun before it.
constexpr const char* kNoMemory = "pilecap: not enough memory for the front end\n";
std::terminate_handler g_terminate_before_main = nullptr;

[[noreturn]] void end_for_memory_before_main() noexcept {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            write_text(STDERR_FILENO, kNoMemory);
            _exit(2);
        } catch (...) {
        }
    }
    if (g_terminate_before_main != nullptr) g_terminate_before_main();
    std::abort();
}

void before_the_libraries(int, char**, char**) {
    g_terminate_before_main = std::set_terminate(&end_for_memory_before_main);
}
[[gnu::section(".preinit_array"),
  gnu::used]] void (*const kBeforeTheLibraries)(int, char**, char**) = &before_the_libraries;

void after_the_libraries() {
    if (g_terminate_before_main != nullptr) std::set_terminate(g_terminate_before_main);
}

} // namespace

// The front end's work; main turns what escapes it into a message.
int run_front_end(int argc, char** argv);

// An exception that escapes the front end's own code (memory or the thread that follows the run
// that it cannot get, a failure of the file system) ends it with a one-line message naming what
// failed and the front end's error code, never with an abort. The library catches whatever
// fails inside a run itself and returns its status.
int main(int argc, char** argv) {
    after_the_libraries();
    try {
        return run_front_end(argc, argv);
    } catch (const std::bad_alloc&) {
        write_text(STDERR_FILENO, kNoMemory);
    } catch (const std::exception& e) {
        write_text(STDERR_FILENO, "pilecap: ");
        write_text(STDERR_FILENO, e.what());
        write_text(STDERR_FILENO, "\n");
    } catch (...) {
        write_text(STDERR_FILENO, "pilecap: an unknown error of the front end\n");
    }
    return 2;
}

int run_front_end(int argc, char** argv) {
    stop_on_signals();
    CommandLine cl;
    if (const auto code = read_command_line(argc, argv, cl)) return *code;
    RunPlan plan;
    if (const auto code = plan_run(cl, plan)) return *code;
    if (const auto code = make_folder(plan)) return *code;
    FolderHold hold;
    if (const auto code = hold.take(plan)) return *code;
    if (const auto code = write_names_file(plan)) return *code;
    const std::vector<FileState> slab_before = slab_states(plan.input);
    int status = 0;
    if (const auto code = run_in_folder(plan, hold, status)) return *code;
    try {
        return report(plan, status, slab_before);
    } catch (const std::bad_alloc&) {
        return unreported(plan, status, "has not the memory to read its reports");
    } catch (const std::exception&) {
        return unreported(plan, status, "could not read its reports");
    }
}
