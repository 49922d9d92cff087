// A process that runs parallel regions through the library's regions, started by the tests with
// the environment of the case (a wait policy, a binding policy, places), and prints what it saw:
//
//   region_probe          the processor time that the waits took, in milliseconds: "team T idle
//                         I". T is the main thread's over 20 regions of four threads, from the
//                         end of its own (empty) work until the region returns, while the three
//                         other threads sleep 10 ms in theirs; I is the whole process's over 10
//                         sleeps of 20 ms of the main thread, each after a region. A thread that
//                         spins while it waits takes some milliseconds a wait; one that sleeps,
//                         next to nothing.
//   region_probe places N...
//                         for each team size n, a line "n: ours M0 M1 ... runtime M0 M1 ...": the
//                         processors where each thread of the library's region and of the
//                         runtime's own region of n threads may run (Mk as "0,1,5").
//   region_probe team N   a region of N threads: "size S ran R", the team size that the work was
//                         given and the threads that ran it.
//   region_probe throw T  a region of three threads whose thread T throws: "caught T ran 3", what
//                         reached the caller and the threads that ran; then a region without a
//                         throw: "then 3".
//   region_probe fork     a region of three threads, then a fork; the child runs a region of three
//                         threads and ends; "parent 3 child 3" (the threads that ran each), or
//                         "child hung" when the child did not end within 20 s.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/threads.hpp"

namespace {

double cpu_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

int waits() {
    double team = 0.0;
    for (int r = 0; r < 20; ++r) {
        double done = 0.0;
        pc::parallel_team(4, [&done](int t, int) {
            if (t == 0)
                done = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        team += cpu_ms(CLOCK_THREAD_CPUTIME_ID) - done;
    }
    double idle = 0.0;
    for (int r = 0; r < 10; ++r) {
        pc::parallel_team(4, [](int, int) {});
        const double before = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        idle += cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - before;
    }
    std::printf("team %.3f idle %.3f\n", team, idle);
    return 0;
}

// The processors where the calling thread may run.
std::string processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::string s;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) {
            if (!s.empty()) s += ',';
            s += std::to_string(c);
        }
    return s;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v)
        s += " " + x;
    return s;
}

int places(int argc, char** argv) {
    for (int a = 2; a < argc; ++a) {
        const int n = std::atoi(argv[a]);
        std::vector<std::string> ours(static_cast<std::size_t>(n), "-");
        std::vector<std::string> runtime(static_cast<std::size_t>(n), "-");
        pc::parallel_team(
            n, [&ours](int t, int) { ours[static_cast<std::size_t>(t)] = processors(); });
#pragma omp parallel num_threads(n) default(none) shared(runtime)
        runtime[static_cast<std::size_t>(omp_get_thread_num())] = processors();
        std::printf("%d: ours%s runtime%s\n", n, joined(ours).c_str(), joined(runtime).c_str());
    }
    return 0;
}

// The threads of a region of three that ran the work.
int team_of_three() {
    std::atomic<int> ran{0};
    pc::parallel_team(3, [&ran](int, int) { ran.fetch_add(1); });
    return ran.load();
}

int team(int n) {
    std::atomic<int> ran{0};
    int size = 0;
    pc::parallel_team(n, [&ran, &size](int t, int s) {
        if (t == 0) size = s;
        ran.fetch_add(1);
    });
    std::printf("size %d ran %d\n", size, ran.load());
    return 0;
}

int thrower(int which) {
    std::atomic<int> ran{0};
    try {
        pc::parallel_team(3, [&ran, which](int t, int) {
            ran.fetch_add(1);
            if (t == which) throw std::runtime_error(std::to_string(t));
        });
        std::printf("nothing caught\n");
    } catch (const std::runtime_error& e) {
        std::printf("caught %s ran %d\n", e.what(), ran.load());
    }
    std::printf("then %d\n", team_of_three());
    return 0;
}

int fork_child() {
    const int parent = team_of_three();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20); // a child that waits for threads that are gone ends by the alarm
        _exit(team_of_three());
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return 1;
    if (WIFSIGNALED(st) && WTERMSIG(st) == SIGALRM)
        std::printf("child hung\n");
    else
        std::printf("parent %d child %d\n", parent, WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "places") return places(argc, argv);
    if (mode == "fork") return fork_child();
    if (mode == "throw" && argc > 2) return thrower(std::atoi(argv[2]));
    if (mode == "team" && argc > 2) return team(std::atoi(argv[2]));
    return waits();
}
