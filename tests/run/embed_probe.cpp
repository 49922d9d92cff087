// A program that embeds the library and runs one analysis in its working folder on a thread of
// its own (the test writes the names file and the deck there), while its main thread does what
// such programs do during a run: ends the process, or forks a child. A run is met at a known place
// by a pipe in place of its moment-curvature listing ("run.mphi"), which it opens once it holds
// its files; the main thread acts there and then lets the run go on by closing the pipe.
//
//   alone               no action: the run goes on and its status is printed
//   exit-at-pipe        exit(0) while the run waits at the pipe
//   exit-after MS       exit(0) MS milliseconds after the run began (no pipe)
//   run                 no pipe: the run goes on and its status is printed
//   fork-after MS CODE  no pipe: MS milliseconds after the run began, a child that ends with
//                       exit(CODE) at once (127: after a failed exec; "run": after its own run)
//   fork CODE           a child that ends with exit(CODE) at once; 127: after a failed exec
//   fork-run            a child that runs its own analysis and ends with its status
//
// A child's own run is made in the folder "child" beside the parent's files (the test writes
// its names file and deck there).
//   fork-lives          a child that lives on until the parent's second run in the folder ends
//   exec                a child that executes "ls -l /proc/self/fd" with its output in fds.txt
//   fork-loop [slow US] [no-proc]
//                       children forked one after another from a thread of their own, from
//                       before the run begins to after it ends, and one more by the main thread
//                       while the run waits at its pipe. The program holds descriptors of its own
//                       before the run begins: on /dev/null, on /dev/zero, both ends of a pipe
//                       (one open for writing alone) and one on the listing's pipe, on which the
//                       run waits. Each child looks at every descriptor number of the process
//                       (no /proc needed): its program's own must be there, on the same files
//                       and open as they were, and no other may be open on a file of the folder
//                       or on either device. slow US: each open of /dev/null or /dev/zero
//                       returns US microseconds after it is made (as on a loaded machine);
//                       no-proc: every open of a path under /proc fails, as where /proc is not
//                       mounted.
//
// After a fork the parent prints "status N child C" (C the child's exit status) and, for
// fork-lives, "next M": the status of its second run, made while the child still lives. After
// fork-loop it prints "status N children K during F lost L held H": K the children, F those forked
// while the run went on, L those that missed a descriptor of the program's own or found it on
// another file, H those that held another descriptor on a file of the folder or a device; then a
// line for the first such descriptor that a child found ("lost FD", "held FD on NAME").
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "run/run.hpp"

// The status of the run on its thread, which may still write it while the process ends.
int status = -1;

namespace {

constexpr const char* kPipe = "run.mphi";

// How the fork loop's opens behave: each open of /dev/null or /dev/zero returns this many
// nanoseconds after it is made; every open of a path under /proc fails.
std::atomic<long> g_slow_device_open{0};
std::atomic<bool> g_no_proc{false};

} // namespace

// Every open(2) and openat(2) of the process by name, the library's among them, comes here: the
// probe's own definitions, made of the system call, take the place of the C library's. The
// sanitizers put their own in their place, and the fork loop does not run under them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PC_PROBE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PC_PROBE_SANITIZED 1
#endif
#ifndef PC_PROBE_SANITIZED
namespace {

int probe_open(int dir, const char* path, int flags, int mode) {
    if (g_no_proc.load(std::memory_order_relaxed) && std::strncmp(path, "/proc/", 6) == 0) {
        errno = ENOENT;
        return -1;
    }
    const int fd = static_cast<int>(::syscall(SYS_openat, dir, path, flags, mode));
    const long slow = g_slow_device_open.load(std::memory_order_relaxed);
    if (fd >= 0 && slow > 0 &&
        (std::strcmp(path, "/dev/null") == 0 || std::strcmp(path, "/dev/zero") == 0)) {
        timespec left{slow / 1000000000, slow % 1000000000};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return fd;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    std::va_list ap;
    va_start(ap, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(ap, int) : 0;
    va_end(ap);
    return probe_open(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    std::va_list ap;
    va_start(ap, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(ap, int) : 0;
    va_end(ap);
    return probe_open(dir, path, flags, mode);
}

// The large-file opens are the same calls where files are large anyway (64-bit systems).
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

} // extern "C"
#endif

namespace {

// The thread of the run, once it has begun.
std::atomic<pid_t> g_run_thread{0};

// The kernel's view of the run thread's system call, opened once it has begun and read afresh
// at each look (past the probe's own opens: the file under /proc is there in every mode).
int open_run_syscall() {
    while (g_run_thread.load() == 0)
        std::this_thread::yield();
    const std::string at = "/proc/self/task/" + std::to_string(g_run_thread.load()) + "/syscall";
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, at.c_str(), O_RDONLY | O_CLOEXEC, 0));
}

// Whether the run's thread waits at the pipe now: in a read of a descriptor that leads to the
// pipe as the given one does, or in a poll of one (the kernel shows its system call and the
// first argument, the descriptor or the address of the poll's table, which is in this process).
bool run_waits_at(int call, int pipe_end) {
    char text[256];
    const ssize_t n = ::pread(call, text, sizeof text - 1, 0);
    if (n <= 0) return false;
    text[n] = '\0';
    long nr = -1;
    unsigned long arg = 0;
    const bool read = std::sscanf(text, "%ld %lx", &nr, &arg) == 2;
    int fd = -1;
    if (read && nr == SYS_read) fd = static_cast<int>(arg);
#ifdef SYS_poll
    if (read && nr == SYS_poll) fd = reinterpret_cast<const pollfd*>(arg)->fd;
#endif
    if (read && nr == SYS_ppoll) fd = reinterpret_cast<const pollfd*>(arg)->fd;
    struct stat waits_on {};
    struct stat listing {};
    return fd >= 0 && ::fstat(fd, &waits_on) == 0 && ::fstat(pipe_end, &listing) == 0 &&
           waits_on.st_dev == listing.st_dev && waits_on.st_ino == listing.st_ino;
}

// Waits until the run waits at the pipe, whose end the caller holds, or has ended (a deck that
// does not read the listing): true, or false after a minute.
bool wait_for_run_at(int call, int pipe_end, const std::atomic<bool>* ended = nullptr) {
    for (int k = 0; k < 6000; ++k) {
        if (run_waits_at(call, pipe_end) || (ended != nullptr && ended->load())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until the run has opened the pipe for reading and waits at it (so that no lock of the
// process, the allocator's included, is held by the run as the main thread acts): the write
// end, or -1 after a minute. The write end may open while the run's hold opens the pipe for an
// instant to lock it; the run then opens it and waits.
int meet_run_at_pipe() {
    const int call = open_run_syscall();
    int fd = -1;
    for (int k = 0; k < 6000 && fd < 0; ++k) {
        fd = ::open(kPipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool met = fd >= 0 && wait_for_run_at(call, fd);
    ::close(call);
    return met ? fd : -1;
}

void run_on_this_thread() {
    g_run_thread = static_cast<pid_t>(::syscall(SYS_gettid));
    status = pc::run_entry(1);
}

// A child's own run, in its own folder: its status, or 125 when the folder is missing.
int run_in_child() {
    if (::chdir("child") != 0) return 125;
    return pc::run_entry(1);
}

// ---- the fork loop

// The descriptor numbers that a child looks at: the loop caps the process's descriptors there.
constexpr int kDescriptors = 1024;

// A descriptor of the program's own, as it was before the run began; the listing's end may be
// found on /dev/null too (the main thread puts it there in one step to let the run go on).
struct Own {
    int fd;
    int access; // O_RDONLY, O_WRONLY or O_RDWR
    dev_t dev;
    ino_t ino;
    dev_t or_dev;
    ino_t or_ino;
};
Own g_own[kDescriptors];
int g_owns = 0;
bool g_is_own[kDescriptors];

// The pipe on which the children say what they found.
int g_report = -1;

// Notes the program's descriptors as they are now.
void note_own_descriptors() {
    for (int fd = 0; fd < kDescriptors; ++fd) {
        const int flags = ::fcntl(fd, F_GETFL);
        struct stat st {};
        if (flags < 0 || ::fstat(fd, &st) != 0) continue;
        g_own[g_owns++] = {fd, flags & O_ACCMODE, st.st_dev, st.st_ino, st.st_dev, st.st_ino};
        g_is_own[fd] = true;
    }
}

// The text of a number, in place (system calls alone may follow a fork).
char* put_number(char* at, unsigned long long v) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0)
        *at++ = digits[--n];
    return at;
}

char* put_text(char* at, const char* text) {
    while (*text != '\0')
        *at++ = *text++;
    return at;
}

// Whether a descriptor leads to a file that a run file may be: one of the folder (the pipe among
// them) or one of the two devices; its name in out.
bool on_a_run_file(int fd, char* out, std::size_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        struct stat d {};
        if (::stat(device, &d) == 0 && d.st_dev == st.st_dev && d.st_ino == st.st_ino) {
            std::strcpy(out, device);
            return true;
        }
    }
    const int dir = static_cast<int>(
        ::syscall(SYS_openat, AT_FDCWD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir < 0) return false;
    alignas(struct dirent64) char entries[4096];
    for (long n = 0; (n = ::syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(entries + at);
            at += e->d_reclen;
            struct stat f {};
            if (e->d_name[0] != '.' && ::fstatat(dir, e->d_name, &f, AT_SYMLINK_NOFOLLOW) == 0 &&
                f.st_dev == st.st_dev && f.st_ino == st.st_ino && std::strlen(e->d_name) < size) {
                std::strcpy(out, e->d_name);
                ::close(dir);
                return true;
            }
        }
    }
    ::close(dir);
    return false;
}

// In a child of the fork loop: 1 when a descriptor of the program's own is missing, leads to
// another file or is open otherwise than it was; 2 when another descriptor is open on a file
// that a run file may be (the C library's own, such as the time zone's, are not); both, 3. The
// first of each is written to the parent without waiting. System calls alone: the child of a
// process with other threads may find any lock of the allocator taken.
int look_at_descriptors() {
    int found = 0;
    char note[PATH_MAX + 64];
    for (int k = 0; k < g_owns; ++k) {
        const Own& o = g_own[k];
        const int flags = ::fcntl(o.fd, F_GETFL);
        struct stat st {};
        if (flags >= 0 && (flags & O_ACCMODE) == o.access && ::fstat(o.fd, &st) == 0 &&
            ((st.st_dev == o.dev && st.st_ino == o.ino) ||
             (st.st_dev == o.or_dev && st.st_ino == o.or_ino)))
            continue;
        if ((found & 1) == 0) {
            char* at = put_number(put_text(note, "lost "), static_cast<unsigned>(o.fd));
            *at++ = '\n';
            (void)!::write(g_report, note, static_cast<std::size_t>(at - note));
        }
        found |= 1;
    }
    for (int fd = 0; fd < kDescriptors; ++fd) {
        if (g_is_own[fd] || ::fcntl(fd, F_GETFD) < 0) continue;
        char* at = put_text(put_number(put_text(note, "held "), static_cast<unsigned>(fd)), " on ");
        if (!on_a_run_file(fd, at, sizeof note - static_cast<std::size_t>(at - note) - 1)) continue;
        if ((found & 2) == 0) {
            at += std::strlen(at);
            *at++ = '\n';
            (void)!::write(g_report, note, static_cast<std::size_t>(at - note));
        }
        found |= 2;
    }
    return found;
}

int exit_status(pid_t child) {
    int st = 0;
    if (::waitpid(child, &st, 0) != child) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// The fork loop: a thread forks children one after another, a pause of 20 to 200 microseconds
// between them, from before the run begins until it has ended; the main thread forks one more
// while the run waits at its pipe.
int fork_loop(int argc, char** argv) {
    for (int k = 2; k < argc; ++k) {
        if (std::strcmp(argv[k], "slow") == 0 && k + 1 < argc)
            g_slow_device_open = 1000L * std::atol(argv[++k]);
        else if (std::strcmp(argv[k], "no-proc") == 0)
            g_no_proc = true;
    }
#ifdef PC_PROBE_SANITIZED
    if (g_slow_device_open.load() > 0 || g_no_proc.load()) {
        std::printf("the probe's opens are the sanitizer's here\n");
        return 3;
    }
#endif
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 3;
    if (files.rlim_cur > static_cast<rlim_t>(kDescriptors)) files.rlim_cur = kDescriptors;
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0) return 3;
    // The program's own descriptors, as a daemon holds its standard streams on /dev/null and a
    // program the other end of a pipe; the listing's pipe, on which the run is to wait, open for
    // reading and writing (it waits for a writer to write).
    int report[2] = {-1, -1};
    int own_pipe[2] = {-1, -1};
    ::mkfifo(kPipe, 0644);
    const int own_null = ::open("/dev/null", O_RDWR);
    const int own_zero = ::open("/dev/zero", O_RDONLY);
    const int listing = ::open(kPipe, O_RDWR | O_CLOEXEC);
    if (own_null < 0 || own_zero < 0 || listing < 0 || ::pipe(own_pipe) != 0 ||
        ::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0)
        return 3;
    g_report = report[1];
    // The run's thread begins and waits until the children are being forked; the file that shows
    // its system call is the program's own too.
    std::atomic<bool> go{false};
    std::atomic<bool> running{false};
    std::atomic<bool> run_ended{false};
    std::thread run([&] {
        g_run_thread = static_cast<pid_t>(::syscall(SYS_gettid));
        while (!go.load())
            std::this_thread::yield();
        running = true;
        status = pc::run_entry(1);
        running = false;
        run_ended = true;
    });
    const int call = open_run_syscall();
    if (call < 0) std::_Exit(3);
    note_own_descriptors();
    struct stat null_file {};
    if (::fstat(own_null, &null_file) != 0) std::_Exit(3);
    for (int k = 0; k < g_owns; ++k) {
        if (g_own[k].fd != listing) continue;
        g_own[k].or_dev = null_file.st_dev;
        g_own[k].or_ino = null_file.st_ino;
    }

    std::atomic<bool> ended{false};
    std::atomic<int> children{0};
    std::atomic<int> during{0}; // children forked while the run went on
    std::atomic<int> lost{0};
    std::atomic<int> held{0};
    const auto fork_one = [&] {
        const bool in_run = running.load();
        const pid_t child = ::fork();
        if (child == 0) ::_exit(look_at_descriptors());
        if (child < 0) return;
        ++children;
        if (in_run && running.load()) ++during;
        const int found = exit_status(child);
        if (found < 0 || found > 3) {
            ++lost;
            ++held;
            return;
        }
        if ((found & 1) != 0) ++lost;
        if ((found & 2) != 0) ++held;
    };
    std::thread forks([&] {
        std::minstd_rand pause(12345);
        while (!ended.load()) {
            fork_one();
            std::this_thread::sleep_for(std::chrono::microseconds(20 + pause() % 181));
        }
        fork_one();
    });
    go = true;
    // The run opens the pipe once it holds its files; a deck that reads it waits there until the
    // pipe loses its writer.
    if (!wait_for_run_at(call, listing, &run_ended)) {
        std::printf("the run never reached the pipe\n");
        std::fflush(stdout);
        std::_Exit(3);
    }
    fork_one();
    // The pipe loses its last writer and the run reads its end; the number stays the program's.
    if (::dup2(own_null, listing) != listing) std::_Exit(3);
    run.join();
    ended = true;
    forks.join();
    ::unlink(kPipe);
    std::printf("status %d children %d during %d lost %d held %d\n", status, children.load(),
                during.load(), lost.load(), held.load());
    char first[PATH_MAX + 64] = {};
    const ssize_t n = ::read(report[0], first, sizeof first - 1);
    if (n > 0) std::printf("%.*s", static_cast<int>(std::strcspn(first, "\n") + 1), first);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string action = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    if (action == "exit-after") {
        std::thread run([] { status = pc::run_entry(1); });
        run.detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
        std::exit(0);
    }
    if (action == "run" || action == "fork-after") {
        std::thread run([] { status = pc::run_entry(1); });
        int child_status = -1;
        if (action == "fork-after") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
            const std::string code_arg = argc > 3 ? argv[3] : "0";
            const int code = std::atoi(code_arg.c_str());
            const pid_t child = ::fork();
            if (child == 0) {
                if (code_arg == "run") std::exit(run_in_child());
                if (code == 127)
                    ::execl("/nonexistent/program", "program", static_cast<char*>(nullptr));
                std::exit(code);
            }
            child_status = exit_status(child);
        }
        run.join();
        if (action == "run") {
            std::printf("status %d\n", status);
        } else {
            std::printf("status %d child %d\n", status, child_status);
        }
        return 0;
    }
    if (action == "fork-loop") return fork_loop(argc, argv);
    ::mkfifo(kPipe, 0644);
    std::thread run(run_on_this_thread);
    const int pipe_fd = meet_run_at_pipe();
    if (pipe_fd < 0) {
        std::printf("the run never reached the pipe\n");
        std::fflush(stdout);
        std::_Exit(3);
    }
    if (action == "exit-at-pipe") std::exit(0);
    if (action == "alone") {
        ::close(pipe_fd);
        run.join();
        ::unlink(kPipe);
        std::printf("status %d\n", status);
        return 0;
    }

    int lives[2] = {-1, -1}; // the parent holds the write end while the child is to live
    if (action == "fork-lives" && ::pipe2(lives, O_CLOEXEC) != 0) return 3;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fd); // the run's end of its listing is the parent's to let go
        if (action == "fork") {
            const int code = std::atoi(arg.c_str());
            if (code == 127)
                ::execl("/nonexistent/program", "program", static_cast<char*>(nullptr));
            std::exit(code);
        }
        if (action == "fork-run") std::exit(run_in_child());
        if (action == "fork-lives") {
            ::close(lives[1]);
            char c = 0;
            while (::read(lives[0], &c, 1) > 0) {
            }
            std::exit(0);
        }
        if (action == "exec") {
            const int out = ::open("fds.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::close(out);
            ::execl("/bin/ls", "ls", "-l", "/proc/self/fd", static_cast<char*>(nullptr));
        }
        std::_Exit(126);
    }
    int child_status = -1;
    if (action != "fork-lives") child_status = exit_status(child);
    ::close(pipe_fd);
    run.join();
    ::unlink(kPipe);
    if (action == "fork-lives") {
        ::close(lives[0]);
        const int next = pc::run_entry(1);
        ::close(lives[1]);
        child_status = exit_status(child);
        std::printf("status %d child %d next %d\n", status, child_status, next);
        return 0;
    }
    std::printf("status %d child %d\n", status, child_status);
    return 0;
}
