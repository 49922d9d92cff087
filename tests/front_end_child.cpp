#include "tests/front_end_child.hpp"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// The string at an address of process pid (a path that a system call of it was given).
std::string string_at(pid_t pid, unsigned long address) {
    const std::string mem = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = ::open(mem.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[4096];
    const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(address));
    ::close(fd);
    if (n <= 0) return {};
    const std::string text(buf, static_cast<std::size_t>(n));
    const auto end = text.find('\0');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

// The first entry of the poll table at an address of process pid.
bool poll_entry_at(pid_t pid, unsigned long address, pollfd& entry) {
    const std::string mem = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = ::open(mem.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::pread(fd, &entry, sizeof entry, static_cast<off_t>(address));
    ::close(fd);
    return n == static_cast<ssize_t>(sizeof entry);
}

// Whether a thread of process pid waits for a writer of the file for reading, as the kernel
// shows its system call: in an open that waits (not one that returns at once), or in a poll for
// input of a descriptor open on it (the run's open of a named pipe is made at once, its
// descriptor kept, and the wait for a writer is a poll of it).
bool waits_in_open_of(pid_t pid, dev_t dev, ino_t ino) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(proc + "/task", ec)) {
        std::ifstream call(t.path() / "syscall");
        long nr = -1;
        std::string a0, a1, a2;
        if (!(call >> nr >> a0 >> a1 >> a2)) continue;
        const auto arg = [](const std::string& a) { return std::stoul(a, nullptr, 16); };
        int dir = AT_FDCWD;
        unsigned long path = 0, flags = 0;
        bool polls = nr == SYS_ppoll;
#ifdef SYS_poll
        polls = polls || nr == SYS_poll;
#endif
        if (polls) {
            pollfd entry{};
            struct stat st {};
            if (poll_entry_at(pid, arg(a0), entry) && entry.fd >= 0 &&
                (entry.events & POLLIN) != 0 &&
                ::stat((proc + "/fd/" + std::to_string(entry.fd)).c_str(), &st) == 0 &&
                st.st_dev == dev && st.st_ino == ino)
                return true;
            continue;
        }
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
        const std::string where = name.front() == '/' ? name : from + "/" + name;
        struct stat st {};
        if (::stat(where.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) return true;
    }
    return false;
}

} // namespace

bool waits_in_open(pid_t pid, const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && waits_in_open_of(pid, st.st_dev, st.st_ino);
}

namespace {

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

bool Gate::reached(pid_t pid) {
    for (int k = 0; k < 6000 && pid > 0 && !has_ended(pid); ++k) {
        if (waits_in_open_of(pid, dev_, ino_)) {
            std::lock_guard<std::mutex> lk(m_);
            if (open_ && !watchdog_.joinable())
                watchdog_ = std::thread([this] {
                    std::unique_lock<std::mutex> wl(m_);
                    cv_.wait_for(wl, std::chrono::minutes(1), [this] { return !open_; });
                    close_locked();
                });
            return open_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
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
