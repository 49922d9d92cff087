#include "tests/front_end_child.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pc::test {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPreload = "LD_PRELOAD=";

// The address sanitizer's runtime, where the program has it in a shared library of its own (as
// gcc links it) rather than in its own code (as clang does): empty when it has none there.
extern "C" void __asan_init() __attribute__((weak));
std::string shared_sanitizer_runtime() {
    if (__asan_init == nullptr) return {};
    Dl_info runtime{}, program{};
    if (::dladdr(reinterpret_cast<void*>(&__asan_init), &runtime) == 0 ||
        ::dladdr(reinterpret_cast<void*>(&shared_sanitizer_runtime), &program) == 0 ||
        runtime.dli_fbase == program.dli_fbase || runtime.dli_fname == nullptr)
        return {};
    return runtime.dli_fname;
}

// A preload of the child as the program's sanitizer runtime lets it work: a shared runtime must
// come first among the libraries that the child starts with, or it ends the child at once. It is
// preloaded before the others, and still takes the calls first: its own call of each function it
// wraps then reaches the preloaded libraries' one, and through it the system's.
std::string preload_after_the_sanitizer(const std::string& entry) {
    const std::string runtime = shared_sanitizer_runtime();
    if (runtime.empty()) return entry;
    return std::string(kPreload) + runtime + ":" + entry.substr(kPreload.size());
}

} // namespace

Background::Background(const fs::path& deck,
                       const fs::path& out,
                       const fs::path& err,
                       const fs::path& std_out,
                       const ChildLimits& limits,
                       const std::vector<std::string>& environment) {
    const std::string prog = PILECAP_FRONTEND;
    std::vector<std::string> args{prog, deck.string(), "--out", out.string()};
    // Limits are set by a shell that then becomes the front end.
    std::string ulimits;
    const std::pair<const char*, long> options[] = {
        {"-f", limits.file_blocks}, {"-v", limits.address_kib}, {"-s", limits.stack_kib}};
    for (const auto& [option, value] : options)
        if (value >= 0)
            ulimits += std::string("ulimit ") + option + " " + std::to_string(value) + "; ";
    if (!ulimits.empty())
        args.insert(args.begin(), {"/bin/sh", "-c", ulimits + "exec \"$0\" \"$@\""});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_entries = environment;
    for (auto& e : env_entries)
        if (e.starts_with(kPreload)) e = preload_after_the_sanitizer(e);
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& mine : environment)
            replaced = replaced || mine.starts_with(name);
        if (!replaced) env_entries.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env_entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, std_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &fa, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
}

Background::~Background() {
    if (running()) kill();
    wait();
}

bool Background::running() {
    if (pid_ <= 0 || ended_) return false;
    if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
    ended_ = true;
    return false;
}

void Background::kill() const { signal(SIGKILL); }

void Background::signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
}

int Background::wait() {
    if (pid_ <= 0) return -1;
    while (!ended_ && waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int Background::ended_by() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

bool open_for_writing(pid_t pid, const fs::path& file) {
    std::error_code ec;
    const fs::path want = fs::weakly_canonical(file, ec);
    const fs::path proc = "/proc/" + std::to_string(pid);
    for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) {
        std::error_code lec;
        if (fs::read_symlink(fd.path(), lec) != want || lec) continue;
        std::ifstream info(proc / "fdinfo" / fd.path().filename());
        for (std::string key; info >> key;)
            if (key == "flags:") {
                unsigned long flags = 0;
                info >> std::oct >> flags;
                if ((flags & O_ACCMODE) != O_RDONLY) return true;
                break;
            }
    }
    return false;
}

bool Background::writes_to(const fs::path& file) {
    for (int k = 0; k < 6000 && running(); ++k) {
        if (open_for_writing(pid_, file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

namespace {

// What a read of a process's files in /proc answered: the bytes read, or the error of the open or
// the read (errno), 0 when there was none.
struct ProcRead {
    std::string bytes;
    int error = 0;
};

// Up to n bytes of a file of /proc at an offset (the memory of a process at an address).
ProcRead read_proc(const std::string& file, std::size_t n, off_t at = 0) {
    ProcRead r;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    r.bytes.resize(n);
    ssize_t got = -1;
    while ((got = ::pread(fd, r.bytes.data(), n, at)) < 0 && errno == EINTR) {
    }
    r.error = got < 0 ? errno : 0;
    r.bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    ::close(fd);
    return r;
}

// The string at an address of process pid (a path that a system call of it was given).
std::string string_at(pid_t pid, unsigned long address) {
    const ProcRead r =
        read_proc("/proc/" + std::to_string(pid) + "/mem", 4096, static_cast<off_t>(address));
    const auto end = r.bytes.find('\0');
    return end == std::string::npos ? std::string() : r.bytes.substr(0, end);
}

// Whether the file that a path leads to is the pipe.
bool is_pipe(const std::string& where, dev_t dev, ino_t ino) {
    struct stat st {};
    return ::stat(where.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// Whether a thread of process pid waits for a writer of the pipe, as the kernel shows its system
// call: in an open of it for reading that waits (not one that returns at once), or in a poll of
// a descriptor open on it for its input (poll or ppoll: the descriptors and their count are its
// first two arguments).
bool waits_at_pipe(pid_t pid, dev_t dev, ino_t ino) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(proc + "/task", ec)) {
        std::istringstream call(read_proc((t.path() / "syscall").string(), 512).bytes);
        long nr = -1;
        std::string a0, a1, a2;
        if (!(call >> nr >> a0 >> a1 >> a2)) continue;
        const auto arg = [](const std::string& a) { return std::stoul(a, nullptr, 16); };
        bool poll = nr == SYS_ppoll;
#ifdef SYS_poll
        poll = poll || nr == SYS_poll;
#endif
        if (poll) {
            const std::size_t n = std::min<std::size_t>(arg(a1), 64);
            const ProcRead fds =
                read_proc(proc + "/mem", n * sizeof(pollfd), static_cast<off_t>(arg(a0)));
            for (std::size_t k = 0; k < fds.bytes.size() / sizeof(pollfd); ++k) {
                pollfd p{};
                std::memcpy(&p, fds.bytes.data() + k * sizeof(pollfd), sizeof p);
                if (p.fd >= 0 && (p.events & POLLIN) != 0 &&
                    is_pipe(proc + "/fd/" + std::to_string(p.fd), dev, ino))
                    return true;
            }
            continue;
        }
        int dir = AT_FDCWD;
        unsigned long path = 0, flags = 0;
        if (nr == SYS_openat) {
            dir = static_cast<int>(arg(a0));
            path = arg(a1);
            flags = arg(a2);
#ifdef SYS_open
        } else if (nr == SYS_open) {
            path = arg(a0);
            flags = arg(a1);
#endif
        } else {
            continue;
        }
        if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_NONBLOCK) != 0) continue;
        const std::string name = string_at(pid, path);
        if (name.empty()) continue;
        const std::string from =
            dir == AT_FDCWD ? proc + "/cwd" : proc + "/fd/" + std::to_string(dir);
        if (is_pipe(name.front() == '/' ? name : from + "/" + name, dev, ino)) return true;
    }
    return false;
}

// Whether process pid has ended (gone, or a zombie not yet reaped).
bool has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return true;
    const char state = line[name_end + 2];
    return state == 'Z' || state == 'X';
}

} // namespace

bool waits_in_open(pid_t pid, const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && waits_at_pipe(pid, st.st_dev, st.st_ino);
}

Gate::Gate(const fs::path& p) : path_(p) {
    ::mkfifo(p.c_str(), 0644);
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        open_ = true;
    }
}

Gate::~Gate() {
    release();
    if (watchdog_.joinable()) watchdog_.join();
}

std::string unseen_because(const fs::path& proc) {
    for (const char* file : {"syscall", "mem"}) {
        const std::string path = (proc / file).string();
        // The memory is read where a call's arguments point; its open is what a refusal fails.
        const ProcRead r = read_proc(path, std::string(file) == "mem" ? 0 : 512);
        if (r.error != 0) return "cannot read " + path + ": " + std::strerror(r.error);
    }
    return {};
}

Reach Gate::reach(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    for (int k = 0; k < 6000 && pid > 0 && !has_ended(pid); ++k) {
        if (std::string why = unseen_because(proc); !why.empty()) {
            if (has_ended(pid)) break;
            return {Reach::Unseen, "the gate cannot see the run: " + why};
        }
        if (waits_at_pipe(pid, dev_, ino_)) {
            std::lock_guard<std::mutex> lk(m_);
            if (open_ && !watchdog_.joinable())
                watchdog_ = std::thread([this] {
                    std::unique_lock<std::mutex> wl(m_);
                    cv_.wait_for(wl, std::chrono::minutes(1), [this] { return !open_; });
                    close_locked();
                });
            return {open_ ? Reach::Reached : Reach::NotReached, {}};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

void Gate::release() {
    {
        std::lock_guard<std::mutex> lk(m_);
        close_locked();
    }
    cv_.notify_all();
}

void Gate::close_locked() {
    if (!open_) return;
    open_ = false;
    // A writer that comes and goes: the open that waits for it returns, and the run reads the
    // end of the pipe.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ::unlink(path_.c_str());
    if (fd >= 0) ::close(fd);
}

} // namespace pc::test
