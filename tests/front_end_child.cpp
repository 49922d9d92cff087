#include "tests/front_end_child.hpp"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pc::test {

namespace fs = std::filesystem;

Background::Background(const fs::path& deck,
                       const fs::path& out,
                       const fs::path& err,
                       const fs::path& std_out,
                       const ChildLimits& limits) {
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
    if (posix_spawn(&pid_, argv[0], &fa, &attr, argv.data(), environ) != 0) pid_ = -1;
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

namespace {

// Whether process pid has the file open on a descriptor that is not read-only.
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

} // namespace

bool Background::writes_to(const fs::path& file) {
    for (int k = 0; k < 6000 && running(); ++k) {
        if (open_for_writing(pid_, file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

Gate::Gate(const fs::path& p) : path_(p) { ::mkfifo(p.c_str(), 0644); }

Gate::~Gate() {
    release();
    if (watchdog_.joinable()) watchdog_.join();
}

bool Gate::reached() {
    for (int k = 0; k < 6000; ++k) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            std::lock_guard<std::mutex> lk(m_);
            fd_ = fd;
            watchdog_ = std::thread([this] {
                std::unique_lock<std::mutex> wl(m_);
                cv_.wait_for(wl, std::chrono::minutes(1), [this] { return fd_ < 0; });
                close_locked();
            });
            return true;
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
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

} // namespace pc::test
