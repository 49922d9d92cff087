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
//   fork-loop           children forked one after another from a thread of their own, from
//                       before the run begins to after it ends, and one more by the main thread
//                       once the run has opened the pipe; each looks at its descriptors and ends
//                       with the count of those open on a file of the folder (the main thread's
//                       write end of the pipe, the one open for writing alone, left out)
//
// After a fork the parent prints "status N child C" (C the child's exit status) and, for
// fork-lives, "next M": the status of its second run, made while the child still lives. After
// fork-loop it prints "status N forks F held H": F the children forked while the run went on, H
// those of all the children that held a descriptor of a file of the folder, and then a line
// "held PATH" for the first such file that a child found.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "run/run.hpp"

// The status of the run on its thread, which may still write it while the process ends.
int status = -1;

namespace {

constexpr const char* kPipe = "run.mphi";

// The thread of the run, once it has begun.
std::atomic<pid_t> g_run_thread{0};

// Whether the run's thread waits in a read of the pipe now (its system call, as the kernel shows
// it: the call and the descriptor it reads, which leads to the pipe as the given one does).
bool run_waits_in_read_of(int pipe_end) {
    const std::string at = "/proc/self/task/" + std::to_string(g_run_thread.load()) + "/syscall";
    std::FILE* f = std::fopen(at.c_str(), "re");
    if (f == nullptr) return false;
    long nr = -1;
    unsigned long fd = 0;
    const bool in_read = std::fscanf(f, "%ld %lx", &nr, &fd) == 2 && nr == SYS_read;
    std::fclose(f);
    struct stat read_from {};
    struct stat listing {};
    return in_read && ::fstat(static_cast<int>(fd), &read_from) == 0 &&
           ::fstat(pipe_end, &listing) == 0 && read_from.st_dev == listing.st_dev &&
           read_from.st_ino == listing.st_ino;
}

// Waits until the run has opened the pipe for reading and waits in its read (so that no lock of
// the process, the allocator's included, is held by the run as the main thread acts): the write
// end, or -1 after a minute. The write end may open while the run's hold opens the pipe for an
// instant to lock it; the run then opens it and reads.
int meet_run_at_pipe() {
    int fd = -1;
    for (int k = 0; k < 6000 && fd < 0; ++k) {
        fd = ::open(kPipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int k = 0; fd >= 0 && k < 6000 && !run_waits_in_read_of(fd); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fd;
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

// The folder of the run, with a slash after it, and the pipe on which the fork loop's children
// name a file they hold.
char g_folder[PATH_MAX + 1] = {};
int g_report = -1;

// In a child of the fork loop: the count of its descriptors open on a file of the folder (the
// first one's path written to the parent without waiting). System calls alone: the child of a
// process with other threads may find any lock of the allocator taken.
int descriptors_of_the_folder() {
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 100;
    const std::size_t folder = std::strlen(g_folder);
    int held = 0;
    alignas(struct dirent64) char entries[4096];
    for (long n = 0; (n = ::syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(entries + at);
            at += e->d_reclen;
            const int fd = std::atoi(e->d_name);
            char link[PATH_MAX + 1];
            const ssize_t k = ::readlinkat(dir, e->d_name, link, PATH_MAX);
            if (k <= 0 || fd == dir || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) continue;
            link[k] = '\n';
            if (static_cast<std::size_t>(k) <= folder || std::memcmp(link, g_folder, folder) != 0)
                continue;
            if (held++ == 0) (void)!::write(g_report, link, static_cast<std::size_t>(k) + 1);
        }
    }
    ::close(dir);
    return held;
}

int exit_status(pid_t child) {
    int st = 0;
    if (::waitpid(child, &st, 0) != child) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// The fork loop: a thread forks children one after another, a pause of 20 to 200 microseconds
// between them, from before the run begins until it has ended; the main thread forks one more
// while the run waits at its pipe.
int fork_loop() {
    if (::getcwd(g_folder, PATH_MAX - 1) == nullptr) return 3;
    std::strcat(g_folder, "/");
    int report[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return 3;
    g_report = report[1];
    std::atomic<bool> running{false};
    std::atomic<bool> ended{false};
    std::atomic<int> during{0}; // children forked while the run went on
    std::atomic<int> held{0};
    const auto fork_one = [&] {
        const bool in_run = running.load();
        const pid_t child = ::fork();
        if (child == 0) ::_exit(std::min(descriptors_of_the_folder(), 100));
        if (child < 0) return;
        if (in_run && running.load()) ++during;
        if (exit_status(child) != 0) ++held;
    };
    std::thread forks([&] {
        std::minstd_rand pause(12345);
        while (!ended.load()) {
            fork_one();
            std::this_thread::sleep_for(std::chrono::microseconds(20 + pause() % 181));
        }
        fork_one();
    });
    ::mkfifo(kPipe, 0644);
    std::thread run([&] {
        running = true;
        run_on_this_thread();
        running = false;
    });
    // The run opens the pipe once it holds its files; a deck that reads it waits there until the
    // pipe is closed.
    int pipe_fd = -1;
    for (int k = 0; k < 6000 && pipe_fd < 0; ++k) {
        pipe_fd = ::open(kPipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (pipe_fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pipe_fd < 0) {
        std::printf("the run never reached the pipe\n");
        std::_Exit(3);
    }
    fork_one();
    ::close(pipe_fd);
    run.join();
    ended = true;
    forks.join();
    ::unlink(kPipe);
    std::printf("status %d forks %d held %d\n", status, during.load(), held.load());
    char first[PATH_MAX + 2] = {};
    const ssize_t n = ::read(report[0], first, PATH_MAX + 1);
    if (n > 0) std::printf("held %.*s", static_cast<int>(std::strcspn(first, "\n") + 1), first);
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
    if (action == "fork-loop") return fork_loop();
    ::mkfifo(kPipe, 0644);
    std::thread run(run_on_this_thread);
    const int pipe_fd = meet_run_at_pipe();
    if (pipe_fd < 0) {
        std::printf("the run never reached the pipe\n");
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
