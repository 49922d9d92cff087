// Signals as a shell, a terminal and the tools around a command deliver them. SIGINT (Ctrl-C),
// SIGTERM (job schedulers, `timeout`, service managers), SIGHUP (a closed terminal) and SIGXCPU
// (a soft limit of processor time) ask the run to stop: it ends at its next check with status 4,
// as a run that the user stopped, and leaves no empty or scratch file. One event delivered
// twice (to the process and to its group, by the terminal and by a wrapper, by the kernel and
// by the shell) is one request; only a SIGINT or SIGTERM that comes half a second or more after
// the first request ends the front end at once by that signal. A signal that the front end was
// started with ignored stays ignored, and an output whose reader has gone (a pipe to `tee` or
// `head`, a closed terminal) never ends or changes the run.
//
// The signals come while the run holds its files and waits in a call (the open of its
// moment-curvature listing, a pipe), which must go on undisturbed.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

extern char** environ;

namespace pc {
namespace {

namespace fs = std::filesystem;

// Waits up to a minute for a condition.
template <class F> bool within_a_minute(F ready) {
    for (int k = 0; k < 6000; ++k) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Longer than the half second within which a second SIGINT or SIGTERM is the same request.
void past_the_same_request() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

// How a child is started: in a process group of its own, in one that another child leads, or
// as the leader of a session whose controlling terminal is the pseudo-terminal named; its
// standard output and error to a descriptor (or to /dev/null).
struct Start {
    pid_t group = 0;      // 0: a group of its own; else the group to join
    std::string terminal; // the session's terminal, when not empty
    int output = -1;      // standard output and error, -1 for /dev/null
    int input = -1;       // standard input, -1 for /dev/null
};

Start writing_to(int fd) {
    Start s;
    s.output = fd;
    return s;
}
Start reading(int fd, pid_t group) {
    Start s;
    s.input = fd;
    s.group = group;
    return s;
}
Start on_terminal(const std::string& name) {
    Start s;
    s.terminal = name;
    return s;
}

// A child process of the test, started with no signal blocked and the signals of a run at their
// default action, whatever the test runner set. Killed and reaped when it goes out of scope.
class Child {
  public:
    Child(std::vector<std::string> args, const Start& how) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (!how.terminal.empty()) {
            // The first terminal that a session leader opens becomes its controlling terminal.
            posix_spawn_file_actions_addopen(&fa, 0, how.terminal.c_str(), O_RDWR, 0);
            posix_spawn_file_actions_adddup2(&fa, 0, 1);
            posix_spawn_file_actions_adddup2(&fa, 0, 2);
        } else {
            if (how.input >= 0)
                posix_spawn_file_actions_adddup2(&fa, how.input, 0);
            else
                posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
            if (how.output >= 0) {
                posix_spawn_file_actions_adddup2(&fa, how.output, 1);
                posix_spawn_file_actions_adddup2(&fa, how.output, 2);
            } else {
                posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
                posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            }
        }
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXCPU, SIGPIPE, SIGXFSZ})
            sigaddset(&defaults, sig);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (how.terminal.empty()) {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attr, how.group);
        } else {
            flags |= POSIX_SPAWN_SETSID;
        }
        posix_spawnattr_setflags(&attr, flags);
        if (posix_spawn(&pid_, argv[0], &fa, &attr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() {
        if (running()) signal(SIGKILL);
        wait();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig) const {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    bool running() {
        if (pid_ <= 0 || ended_) return false;
        if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
        ended_ = true;
        return false;
    }
    // The exit status; -1 when it did not exit.
    int wait() {
        if (pid_ <= 0) return -1;
        while (!ended_ && waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // After wait(): the signal that ended the child, 0 when it exited.
    int ended_by() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// The command of the front end on a deck and a folder, started by a shell that first ignores the
// signals named (as nohup and a script's background job start a command), when any.
std::vector<std::string>
front_end(const fs::path& deck, const fs::path& out, const std::string& ignored = "") {
    std::vector<std::string> args{PILECAP_FRONTEND, deck.string(), "--out", out.string()};
    if (!ignored.empty())
        args.insert(args.begin(), {"/bin/sh", "-c", "trap '' " + ignored + "; exec \"$0\" \"$@\""});
    return args;
}

// A pipe whose ends are closed on exec; a child gets an end as its output.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void close_write() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

// A deck that holds the run at its moment-curvature listing, and a run of it to the end in a
// folder of its own: what a run that completes leaves.
struct Deck {
    test::TempDir tmp;
    fs::path deck = tmp.path() / "deck.dat";
    fs::path fresh = tmp.path() / "fresh";
    Deck() {
        fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
        test::Background run(deck, fresh, tmp.path() / "fresh.err");
        EXPECT_EQ(run.wait(), 0) << test::read_file(tmp.path() / "fresh.err");
    }
    // The folder of a run, made afresh.
    fs::path folder(const std::string& name) const {
        const fs::path out = tmp.path() / name;
        fs::create_directory(out);
        return out;
    }
};

// What a run that a stop request ended leaves: its log with the final message, and no empty or
// scratch file; the pipe that held it is not a file of the run.
void expect_stopped(const fs::path& out) {
    std::error_code ec;
    fs::remove(out / "deck.mphi", ec);
    EXPECT_NE(test::read_file(out / "deck.log").find("*** ANALYSIS STOPPED BY USER ***"),
              std::string::npos);
    EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
}

TEST(Signals, AStopSignalEndsTheRunAsAStopRequest) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const struct {
        int sig;
        const char* name;
    } signals[] = {{SIGINT, "int"}, {SIGTERM, "term"}, {SIGHUP, "hup"}, {SIGXCPU, "xcpu"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        const fs::path out = tmp.path() / s.name;
        fs::create_directory(out);
        const fs::path err = tmp.path() / (std::string(s.name) + ".err");
        const fs::path std_out = tmp.path() / (std::string(s.name) + ".out");
        int rc = 0;
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(deck, out, err, std_out);
            // The run holds its files and waits at the pipe.
            PC_ASSERT_REACHED(gate, run.pid()) << test::read_file(err);
            run.signal(s.sig);
            ASSERT_TRUE(within_a_minute([&] {
                return test::read_file(out / "deck.stop") == "1\n";
            })) << test::read_file(err);
            gate.release();
            rc = run.wait();
        }
        EXPECT_EQ(rc, 4) << test::read_file(err);
        const std::string said = test::read_file(std_out);
        EXPECT_NE(said.find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos) << said;
        EXPECT_NE(said.find("exit 4; reports in "), std::string::npos) << said;
        EXPECT_NE(test::read_file(err).find("pilecap: stop requested"), std::string::npos);
        fs::remove(out / "deck.mphi");
        for (const auto& e : fs::directory_iterator(out)) {
            SCOPED_TRACE(e.path().filename().string());
            EXPECT_TRUE(e.is_regular_file());
            EXPECT_GT(fs::file_size(e.path()), 0u);
            EXPECT_NE(e.path().extension(), ".tmp");
        }
        EXPECT_TRUE(fs::exists(out / "deck.log"));
    }
}

// Signals that never force the end, however they come: two of one event back to back (a
// wrapper's SIGTERM on the terminal's SIGINT, `timeout`'s SIGTERM to the process and then to its
// group, the kernel's and the shell's SIGHUP), and a SIGHUP or SIGXCPU repeated well after the
// first (the kernel repeats SIGXCPU each second past the soft limit). The run ends 4 at its next
// check.
TEST(Signals, OneEventDeliveredTwiceOrARepeatedRequestEndsTheRunWith4) {
    const Deck d;
    struct Send {
        int sig;
        bool to_group; // to the front end's process group, else to the front end
        bool later;    // well after the signal before
    };
    const struct {
        const char* name;
        std::vector<Send> sends;
    } cases[] = {
        {"int-then-term", {{SIGINT, true, false}, {SIGTERM, false, false}}},
        {"timeout", {{SIGTERM, false, false}, {SIGTERM, true, false}}},
        {"hup-twice", {{SIGHUP, false, false}, {SIGHUP, true, false}}},
        {"hup-later", {{SIGHUP, false, false}, {SIGHUP, false, true}}},
        {"xcpu-each-second",
         {{SIGXCPU, false, false}, {SIGXCPU, false, true}, {SIGXCPU, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = d.folder(c.name);
        int rc = 0, by = 0;
        {
            test::Gate gate(out / "deck.mphi");
            Child run(front_end(d.deck, out), {});
            PC_ASSERT_REACHED(gate, run.pid());
            const auto stop_requested = [&] { return test::read_file(out / "deck.stop") == "1\n"; };
            for (const auto& s : c.sends) {
                // Well after the first request is taken.
                if (s.later) {
                    ASSERT_TRUE(within_a_minute(stop_requested));
                    past_the_same_request();
                }
                ::kill(s.to_group ? -run.pid() : run.pid(), s.sig);
            }
            ASSERT_TRUE(within_a_minute(stop_requested));
            gate.release();
            rc = run.wait();
            by = run.ended_by();
        }
        EXPECT_EQ(by, 0);
        EXPECT_EQ(rc, 4);
        expect_stopped(out);
    }
}

// The run waits at the pipe, which no one opens to write, and cannot reach its next check: a
// SIGINT or SIGTERM half a second or more after the first request (of any of the signals) ends
// the front end by its default action. What that leaves (cut reports, scratch files, the stop
// request) the next run into the folder removes: it completes and leaves the folder as a run
// into a new folder does.
TEST(Signals, AnInterruptWellAfterTheFirstRequestEndsTheFrontEndByThatSignal) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer holds a signal raised in a handler of its program";
    const Deck d;
    const struct {
        int first;
        int second;
        const char* name;
    } pairs[] = {{SIGINT, SIGINT, "int-int"},
                 {SIGTERM, SIGTERM, "term-term"},
                 {SIGINT, SIGTERM, "int-term"},
                 {SIGHUP, SIGINT, "hup-int"},
                 {SIGXCPU, SIGTERM, "xcpu-term"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.name);
        const fs::path out = d.folder(p.name);
        const fs::path err = d.tmp.path() / (std::string(p.name) + ".err");
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(d.deck, out, err);
            // The run holds its files and waits at the pipe; no writer ever opens it.
            PC_ASSERT_REACHED(gate, run.pid()) << test::read_file(err);
            run.signal(p.first);
            ASSERT_TRUE(within_a_minute([&] {
                return test::read_file(out / "deck.stop") == "1\n";
            })) << test::read_file(err);
            past_the_same_request();
            run.signal(p.second);
            ASSERT_TRUE(within_a_minute([&] { return !run.running(); })) << test::read_file(err);
            EXPECT_EQ(run.wait(), -1);
            EXPECT_EQ(run.ended_by(), p.second) << test::read_file(err);
        }
        EXPECT_NE(test::read_file(err).find("pilecap: stop requested"), std::string::npos);
        fs::remove(out / "deck.mphi");
        const fs::path again_err = d.tmp.path() / (std::string(p.name) + ".again.err");
        test::Background again(d.deck, out, again_err);
        EXPECT_EQ(again.wait(), 0) << test::read_file(again_err);
        EXPECT_EQ(test::files_in(out), test::files_in(d.fresh));
        EXPECT_EQ(test::empty_or_scratch_files(out), test::empty_or_scratch_files(d.fresh));
    }
}

// A stop request that the front end cannot write into the run folder (a folder in place of the
// stop file; a full disk, which a link to a device that is always full stands for) would leave
// the run going on: the front end says that it cannot write it and why, and ends the run at once
// as a second SIGINT or SIGTERM does, by the signal that asked for the stop. The run's files
// hold what it had written: each a prefix of the file of a run that completes.
TEST(Signals, AStopRequestThatCannotBeWrittenIsSaidAndEndsTheRunByItsSignal) {
    const Deck d;
    const struct {
        const char* name;
        int sig;
        bool full; // the stop file a link to a full device, else a folder
        const char* why;
    } cases[] = {
        {"folder-term", SIGTERM, false, "(Is a directory)"},
        {"full-int", SIGINT, true, "(No space left on device)"},
        {"folder-hup", SIGHUP, false, "(Is a directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = d.folder(c.name);
        const fs::path stop = out / "deck.stop";
        const fs::path err = d.tmp.path() / (std::string(c.name) + ".err");
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(d.deck, out, err);
            PC_ASSERT_REACHED(gate, run.pid()) << test::read_file(err);
            fs::remove(stop);
            if (c.full)
                fs::create_symlink("/dev/full", stop);
            else
                fs::create_directory(stop);
            run.signal(c.sig);
            ASSERT_TRUE(within_a_minute([&] { return !run.running(); })) << test::read_file(err);
            EXPECT_EQ(run.wait(), -1);
            EXPECT_EQ(run.ended_by(), c.sig) << test::read_file(err);
        }
        const std::string said = test::read_file(err);
        EXPECT_NE(said.find("pilecap: cannot write the stop request " + stop.string() + " " +
                            c.why + "; ending the run at once\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("pilecap: stop requested"), std::string::npos) << said;
        for (const auto& e : fs::directory_iterator(out)) {
            const std::string name = e.path().filename().string();
            if (name == "deck.mphi" || name == "deck.stop" || name == "Names.dat" ||
                name == "deck.progress")
                continue;
            SCOPED_TRACE(name);
            const std::string bytes = test::read_file(e.path());
            if (fs::exists(d.fresh / name)) {
                EXPECT_EQ(test::departure(bytes, test::read_file(d.fresh / name)), "");
            } else {
                EXPECT_TRUE(bytes.empty() || e.path().extension() == ".tmp") << bytes.size();
            }
        }
    }
}

// How a run ended: its exit status, and the signal that ended it (0 when it exited).
struct Ended {
    int rc = -1;
    int by = -1;
};

// Once a stop signal is sent to the run held at the gate: the stop request reaches the folder,
// the run goes on past the gate and ends.
Ended after_the_stop_request(const fs::path& out, test::Gate& gate, Child& run) {
    if (!within_a_minute([&] { return test::read_file(out / "deck.stop") == "1\n"; })) {
        ADD_FAILURE() << "no stop request in " << out;
        return {};
    }
    gate.release();
    Ended e;
    e.rc = run.wait();
    e.by = run.ended_by();
    return e;
}

// A line of progress, as the run writes it when an analysis starts. The run that waits at its
// moment-curvature listing has written none yet: the tests write it in the run's place.
const std::string kProgress = "- ANALYSIS FOR LOAD CASE   1/  2 STARTED\n";

// Whether a thread of the process waits in a write to the descriptor, as /proc shows it.
bool waits_in_write(pid_t pid, int fd) {
    std::error_code ec;
    for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::istringstream call(test::read_file(t.path() / "syscall"));
        long nr = -1;
        std::string arg;
        if (call >> nr >> arg && nr == SYS_write && std::stol(arg, nullptr, 16) == fd) return true;
    }
    return false;
}

// `pilecap deck 2>&1 | less` with the pager not yet scrolled, or a terminal stopped by Ctrl-S:
// standard output and error into a pipe that is full and that nobody reads. The progress line
// that the front end has for it waits there; the stop request is taken all the same, and the run
// ends 4 and leaves no empty or scratch file before the pipe takes anything. The front end's last
// lines wait for the reader, and reach it in their order once it reads.
TEST(Signals, AStopIsTakenBehindAStandardErrorThatTakesNothing) {
    const Deck d;
    const fs::path out = d.folder("full-pipe");
    std::string said;
    int rc = 0, by = 0;
    {
        test::Gate gate(out / "deck.mphi");
        Pipe pipe;
        // Filled to the last byte, and then blocking again for the front end.
        const int flags = ::fcntl(pipe.write, F_GETFL);
        ::fcntl(pipe.write, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        for (;;) {
            if (::write(pipe.write, block.data(), block.size()) > 0) continue;
            if (::write(pipe.write, block.data(), 1) <= 0) break;
        }
        ::fcntl(pipe.write, F_SETFL, flags);
        std::vector<std::string> command = front_end(d.deck, out);
        if (test::kThreadSanitizer) {
            // The thread sanitizer's tool for the parallel runtime warns on standard error as the
            // run makes its threads, unless told to leave the runtime's own code alone: that
            // warning of the test's build would wait in the pipe with the run.
            const char* options = std::getenv("TSAN_OPTIONS");
            command.insert(command.begin(),
                           {"/usr/bin/env", std::string("TSAN_OPTIONS=") +
                                                (options ? options : "") +
                                                " ignore_noninstrumented_modules=1"});
        }
        Child run(command, writing_to(pipe.write));
        pipe.close_write();
        PC_ASSERT_REACHED(gate, run.pid());
        // A progress line of the run, and the front end waits to show it.
        test::write_file(out / "deck.progress", kProgress);
        ASSERT_TRUE(within_a_minute([&] { return waits_in_write(run.pid(), 2); }));
        run.signal(SIGINT);
        ASSERT_TRUE(within_a_minute([&] { return test::read_file(out / "deck.stop") == "1\n"; }));
        gate.release();
        // The run ends while the pipe still takes nothing.
        EXPECT_TRUE(within_a_minute([&] {
            return test::read_file(out / "deck.log").find("*** ANALYSIS STOPPED BY USER ***") !=
                   std::string::npos;
        }));
        // The reader comes.
        std::thread reader([&] {
            char buf[65536];
            for (ssize_t n;
                 (n = ::read(pipe.read, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
                if (n > 0) said.append(buf, static_cast<std::size_t>(n));
        });
        rc = run.wait();
        by = run.ended_by();
        reader.join();
    }
    EXPECT_EQ(by, 0);
    EXPECT_EQ(rc, 4);
    said.erase(0, said.find_first_not_of('x'));
    EXPECT_NE(said.find("pilecap: stop requested"), std::string::npos) << said;
    EXPECT_NE(said.find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("exit 4; reports in " + out.string() + "\n")) << said;
    expect_stopped(out);
}

// A line that standard error does not take (a file at its size limit) is dropped, and the next
// one is tried on its own: once the file takes lines again (truncated, as a log of the terminal is
// when it is rotated), the stop request taken reaches it.
TEST(Signals, ALineThatCannotBeWrittenLeavesTheNextOnesToBeTried) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime does not live under a file-size limit";
    const Deck d;
    const fs::path out = d.folder("full-file");
    const fs::path err = d.tmp.path() / "full-file.err";
    constexpr long kBlocks = 20480; // 10 MiB, far above any report of the deck
    constexpr std::uintmax_t kLimit = kBlocks * 512;
    test::write_file(err, std::string(kLimit - 3, 'x'));
    Ended ended;
    {
        test::Gate gate(out / "deck.mphi");
        // Standard error appends, as a terminal log does.
        Child run({"/bin/sh", "-c",
                   "ulimit -f " + std::to_string(kBlocks) +
                       "; exec 2>>\"$0\"; exec \"$1\" \"$2\" --out \"$3\"",
                   err.string(), PILECAP_FRONTEND, d.deck.string(), out.string()},
                  {});
        PC_ASSERT_REACHED(gate, run.pid());
        // A progress line of the run reaches the limit after three of its characters.
        test::write_file(out / "deck.progress", kProgress);
        ASSERT_TRUE(within_a_minute([&] {
            std::error_code ec;
            return fs::file_size(err, ec) == kLimit;
        }));
        fs::resize_file(err, 0);
        run.signal(SIGINT);
        ended = after_the_stop_request(out, gate, run);
    }
    EXPECT_EQ(ended.by, 0);
    EXPECT_EQ(ended.rc, 4);
    EXPECT_NE(
        test::read_file(err).find("pilecap: stop requested, ending the run at its next check\n"),
        std::string::npos)
        << test::read_file(err);
    expect_stopped(out);
}

// Whether the signal is in a set of a status file in /proc (its line of that name).
bool in_signal_set(const fs::path& status, const std::string& set, int sig) {
    for (const auto& l : test::lines_of(test::read_file(status)))
        if (l.starts_with(set + ":"))
            return (std::stoull(l.substr(set.size() + 1), nullptr, 16) >> (sig - 1) & 1) != 0;
    return false;
}

// Whether the process ignores the signal, as its status in /proc shows.
bool ignores(pid_t pid, int sig) {
    return in_signal_set("/proc/" + std::to_string(pid) + "/status", "SigIgn", sig);
}

// Whether the signal waits to be taken by the process or by one of its threads.
bool pending(pid_t pid, int sig) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    if (in_signal_set(proc / "status", "ShdPnd", sig)) return true;
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(proc / "task", ec))
        if (in_signal_set(t.path() / "status", "SigPnd", sig)) return true;
    return false;
}

// A front end started with a signal ignored (SIGHUP under nohup, SIGINT in a script's background
// job) leaves it ignored: the run that was meant to outlive its terminal completes. An ignored
// signal is discarded, never pending; one that the front end took would be turned into a stop
// request at the next pass of the thread that follows the run (the one thread that takes the stop
// signals), ahead of any progress line that pass shows. Two progress lines, the second written
// once the first shows, come through a pass that began after the signal was gone: the stop
// request, had the signal been taken, is on standard error before the second.
TEST(Signals, ASignalIgnoredAtTheStartStaysIgnored) {
    const Deck d;
    const struct {
        int sig;
        const char* name;
    } cases[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}};
    const std::string second = "- ANALYSIS FOR LOAD CASE   2/  2 STARTED\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = d.folder(c.name);
        const fs::path err = d.tmp.path() / (std::string(c.name) + ".err");
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(err_fd, 0);
        int rc = 0;
        {
            test::Gate gate(out / "deck.mphi");
            Child run(front_end(d.deck, out, c.name), writing_to(err_fd));
            ::close(err_fd);
            PC_ASSERT_REACHED(gate, run.pid());
            // The front end holds its files: it has set its handlers, and left this one as it
            // found it.
            EXPECT_TRUE(ignores(run.pid(), c.sig));
            run.signal(c.sig);
            ::kill(-run.pid(), c.sig);
            ASSERT_TRUE(within_a_minute([&] { return !pending(run.pid(), c.sig); }));
            const auto shows = [&](const std::string& line) {
                return test::read_file(err).find(line.substr(0, line.size() - 1)) !=
                       std::string::npos;
            };
            test::write_file(out / "deck.progress", kProgress);
            ASSERT_TRUE(within_a_minute([&] { return shows(kProgress); })) << test::read_file(err);
            test::write_file(out / "deck.progress", second);
            ASSERT_TRUE(within_a_minute([&] { return shows(second); })) << test::read_file(err);
            EXPECT_EQ(test::read_file(err).find("stop requested"), std::string::npos)
                << test::read_file(err);
            EXPECT_NE(test::read_file(out / "deck.stop"), "1\n");
            gate.release();
            rc = run.wait();
        }
        EXPECT_EQ(rc, 0) << test::read_file(err);
        // The pipe that held the run is gone with the gate; its listing is left empty.
        test::write_file(out / "deck.mphi", "");
        EXPECT_EQ(test::files_in(out), test::files_in(d.fresh));
        EXPECT_EQ(test::empty_or_scratch_files(out), test::empty_or_scratch_files(d.fresh));
    }
}

// The output of the front end through a pipe whose reader goes away: a write there fails, the
// line is dropped and the run goes on. `pilecap deck 2>&1 | tee run.txt` and Ctrl-C: the
// terminal's SIGINT goes to the whole group, `tee` ends, and the run ends 4 at its next check,
// its next lines written into the pipe that no one reads.
TEST(Signals, CtrlCToAPipelineIntoTeeEndsTheRunWith4) {
    const Deck d;
    const fs::path out = d.folder("tee");
    int rc = 0, by = 0;
    {
        test::Gate gate(out / "deck.mphi");
        Pipe pipe;
        Child run(front_end(d.deck, out), writing_to(pipe.write));
        Child tee({"/usr/bin/env", "tee", (d.tmp.path() / "run.txt").string()},
                  reading(pipe.read, run.pid()));
        pipe.close_read();
        pipe.close_write();
        PC_ASSERT_REACHED(gate, run.pid());
        ::kill(-run.pid(), SIGINT);
        tee.wait();
        EXPECT_EQ(tee.ended_by(), SIGINT);
        ASSERT_TRUE(within_a_minute([&] { return test::read_file(out / "deck.stop") == "1\n"; }));
        gate.release();
        rc = run.wait();
        by = run.ended_by();
    }
    EXPECT_EQ(by, 0);
    EXPECT_EQ(rc, 4);
    expect_stopped(out);
}

// A reader of the output that goes away before the run ends (`pilecap deck | head -2`, or one
// gone before the first line): the run completes, exits as it would into a terminal, and
// leaves what a run into a new folder leaves.
TEST(Signals, AReaderOfTheOutputThatGoesAwayLeavesTheRunAsItIs) {
    const Deck d;
    for (const bool head : {false, true}) {
        SCOPED_TRACE(head ? "head -2" : "reader gone");
        const fs::path out = d.folder(head ? "head" : "gone");
        int rc = 0, by = 0;
        {
            Pipe pipe;
            Child run(front_end(d.deck, out), writing_to(pipe.write));
            std::optional<Child> reader;
            if (head)
                reader.emplace(std::vector<std::string>{"/usr/bin/env", "head", "-2"},
                               reading(pipe.read, run.pid()));
            pipe.close_read();
            pipe.close_write();
            rc = run.wait();
            by = run.ended_by();
        }
        EXPECT_EQ(by, 0);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(test::files_in(out), test::files_in(d.fresh));
        EXPECT_EQ(test::empty_or_scratch_files(out), test::empty_or_scratch_files(d.fresh));
    }
}

// A terminal that closes (a window shut, an ssh connection dropped): the kernel hangs up the
// front end's terminal with a SIGHUP, the shell sends its own, and each write to the terminal
// fails from then on. The two are one request: the run ends 4 at its next check.
TEST(Signals, AClosedTerminalEndsTheRunWith4) {
    const Deck d;
    const fs::path out = d.folder("terminal");
    Ended ended;
    {
        test::Gate gate(out / "deck.mphi");
        int master = -1, slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::close(slave);
        Child run(front_end(d.deck, out), on_terminal(name));
        PC_ASSERT_REACHED(gate, run.pid());
        ::close(master);
        run.signal(SIGHUP);
        ended = after_the_stop_request(out, gate, run);
    }
    EXPECT_EQ(ended.by, 0);
    EXPECT_EQ(ended.rc, 4);
    expect_stopped(out);
}

// The gate finds out at once where it cannot read what it needs of a process (its system calls,
// its memory): each file that cannot be opened or read is named with its error. A process of its
// own is always seen.
TEST(Gate, AProcessWhoseCallsOrMemoryCannotBeReadIsNamed) {
    test::TempDir tmp;
    const fs::path no_syscall = tmp.path() / "no-syscall";
    const fs::path syscall_folder = tmp.path() / "syscall-folder";
    const fs::path no_mem = tmp.path() / "no-mem";
    fs::create_directories(no_syscall);
    fs::create_directories(syscall_folder / "syscall");
    fs::create_directories(no_mem);
    test::write_file(no_mem / "syscall", "7 0x3 0x7ffd 0x1 0x0 0x0 0x0 0x7ffc 0x7f00\n");
    const struct {
        fs::path proc;
        std::string why; // empty: seen
    } cases[] = {
        {tmp.path() / "gone", "cannot read " + (tmp.path() / "gone" / "syscall").string() +
                                  ": No such file or directory"},
        {no_syscall,
         "cannot read " + (no_syscall / "syscall").string() + ": No such file or directory"},
        {syscall_folder,
         "cannot read " + (syscall_folder / "syscall").string() + ": Is a directory"},
        {no_mem, "cannot read " + (no_mem / "mem").string() + ": No such file or directory"},
        {"/proc/self", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proc.string());
        EXPECT_EQ(test::unseen_because(c.proc), c.why);
    }
}

// A run waits for the writer of its gate's pipe in a blocking open of it, or in a poll of a
// descriptor opened on it without blocking (poll or ppoll): the gate sees each, and the run goes
// on once it is let go. A child of the test stands for the run: it waits as the case says, then
// ends with 0 once its wait returns with the end of the pipe.
TEST(Gate, AWaitForThePipesWriterIsSeenInAnOpenOrAPoll) {
    test::TempDir tmp;
    enum class Wait { Open, Poll, PPoll };
    const struct {
        Wait wait;
        const char* name;
    } cases[] = {{Wait::Open, "open"}, {Wait::Poll, "poll"}, {Wait::PPoll, "ppoll"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pipe = (tmp.path() / (std::string(c.name) + ".mphi")).string();
        test::Gate gate(pipe);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Calls that a child of a process with threads may make.
            int fd = -1;
            if (c.wait == Wait::Open) {
                fd = ::open(pipe.c_str(), O_RDONLY);
            } else {
                fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
                pollfd p{fd, POLLIN, 0};
                const int n =
                    c.wait == Wait::Poll ? ::poll(&p, 1, -1) : ::ppoll(&p, 1, nullptr, nullptr);
                if (n != 1) ::_exit(2);
            }
            char byte = 0;
            ::_exit(fd >= 0 && ::read(fd, &byte, 1) == 0 ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        const test::Reach reach = gate.reach(pid);
        gate.release();
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (reach.kind == test::Reach::Unseen) GTEST_SKIP() << reach.why;
        EXPECT_EQ(reach.kind, test::Reach::Reached);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

} // namespace
} // namespace pc
