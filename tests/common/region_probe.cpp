// A process that runs parallel regions through the library's regions, started by the tests with
// the environment of the case (a wait policy, a thread limit, a binding policy, places), and
// prints what it saw:
//
//   region_probe places N...
//                         for each team size n, a line "n: ours M0 M1 ... runtime M0 M1 ...": the
//                         processors where each thread of the library's region and of the
//                         runtime's own region of n threads may run (Mk as "0,1,5").
//   region_probe team N   two regions of N threads: "size S ran R runtime U kept K", the team size
//                         that the work was given, the threads that ran it, those of them that
//                         saw a region of the runtime (omp_in_parallel, a thread number or a team
//                         of the runtime's), and the threads of the second region beside the
//                         calling thread that had run the first too.
//   region_probe inside N a region of the runtime of two threads, each of which asks for a region
//                         of N threads: "outer O sizes S0 S1 own Y", the runtime's team, the size
//                         of each inner team, and the threads of the inner teams that were the
//                         thread that asked for their region.
//   region_probe throw T  a region of three threads whose thread T throws: "caught T ran 3", what
//                         reached the caller and the threads that ran; then a region without a
//                         throw: "then 3".
//   region_probe fork     a region of three threads, then a fork; the child runs a region of three
//                         threads and ends; "parent 3 child 3" (the threads that ran each), or
//                         "child hung" when the child did not end within 20 s.
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <omp.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/threads.hpp"

namespace {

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

// The threads that ran one region of n, by their system thread ids (0 the calling thread's
// slot), the team size given to the work, and the threads that saw a region of the runtime.
struct Seen {
    std::vector<pid_t> ids;
    int size = 0;
    std::atomic<int> ran{0}, runtime{0};
};

void region(int n, Seen& s) {
    s.ids.assign(static_cast<std::size_t>(n), 0);
    pc::parallel_team(n, [&s](int t, int size) {
        if (t == 0) s.size = size;
        s.ids[static_cast<std::size_t>(t)] = static_cast<pid_t>(syscall(SYS_gettid));
        if (omp_in_parallel() || omp_get_thread_num() != 0 || omp_get_num_threads() != 1)
            s.runtime.fetch_add(1);
        s.ran.fetch_add(1);
    });
}

int team(int n) {
    Seen first, second;
    region(n, first);
    region(n, second);
    int kept = 0;
    for (int t = 1; t < second.size; ++t)
        for (int u = 1; u < first.size; ++u)
            if (second.ids[static_cast<std::size_t>(t)] == first.ids[static_cast<std::size_t>(u)])
                ++kept;
    std::printf("size %d ran %d runtime %d kept %d\n", second.size, second.ran.load(),
                first.runtime.load() + second.runtime.load(), kept);
    return 0;
}

int inside(int n) {
    int outer = 0;
    int sizes[2] = {0, 0};
    std::atomic<int> own{0};
#pragma omp parallel num_threads(2) default(none) shared(n, outer, sizes, own)
    {
        const pid_t asking = static_cast<pid_t>(syscall(SYS_gettid));
        const int me = omp_get_thread_num();
        if (me == 0) outer = omp_get_num_threads();
        pc::parallel_team(n, [&sizes, &own, asking, me](int t, int size) {
            if (t == 0) sizes[me] = size;
            if (static_cast<pid_t>(syscall(SYS_gettid)) == asking) own.fetch_add(1);
        });
    }
    std::printf("outer %d sizes %d %d own %d\n", outer, sizes[0], sizes[1], own.load());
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
    if (mode == "inside" && argc > 2) return inside(std::atoi(argv[2]));
    return 2;
}
