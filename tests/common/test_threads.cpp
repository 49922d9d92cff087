// The thread-count rule and the parallel regions.
#include <omp.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/platform.hpp"
#include "common/threads.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

TEST(ThreadRule, CountsForProcessorsRequestsItemsAndMode) {
    struct Case {
        int processors, requested, items, mode, expect;
    };
    // clang-format off
    const Case cases[] = {
        {8, 0, 100, 0, 6}, {4, 0, 100, 0, 2}, {3, 0, 100, 0, 2}, {2, 0, 100, 0, 1},
        {1, 0, 100, 0, 1}, {8, 12, 100, 0, 8}, {16, 0, 5, 0, 5}, {8, 0, 100, 1, 2},
        {2, 3, 10, 0, 2},  {8, 1, 100, 1, 1},  {16, 3, 100, 0, 3},
        // Below one thread the runtime cannot go: no piles, a negative request.
        {8, 0, 0, 0, 1},   {8, -2, 100, 0, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p=" << c.processors << " req=" << c.requested
                                          << " items=" << c.items << " mode=" << c.mode);
        EXPECT_EQ(thread_count(c.requested, c.processors, c.items, c.mode), c.expect);
    }
}

// The count goes to the regions through NTHRSET; the runtime's process-wide setting stays as
// the process has it.
TEST(ThreadRule, SetsTheRegionCountAndKeepsTheLargestCounts) {
    reset_blocks();
    set_processor_count_for_test(8);
    const int process = omp_get_max_threads();
    omp_set_num_threads(3); // the process's own choice, not the rule's 6
    int req = 0, mx = 8, items = 100, mode = 0;
    SETTHR(req, mx, THREAD.NTHRCAS, THREAD.NTHRRUN, items, mode);
    EXPECT_EQ(THREAD.NTHRSET, 6);
    EXPECT_EQ(omp_get_max_threads(), 3);
    mode = 1;
    SETTHR2D(req, mx, THREAD.NTHRCAS, THREAD.NTHRRUN, items, mode);
    EXPECT_EQ(THREAD.NTHRSET, 2);
    EXPECT_EQ(THREAD.NTHRCAS, 6);
    EXPECT_EQ(THREAD.NTHRRUN, 6);
    EXPECT_EQ(omp_get_max_threads(), 3);
    omp_set_num_threads(process);
    set_processor_count_for_test(0);
    reset_blocks();
}

// Every item runs once, whatever the share, the team and the count (one, fewer than the
// threads, many), at the top, inside a region of the runtime (whose inner regions have one
// thread) and inside the work of a region of ours (where a region runs on the thread that asks
// for it), and what each item wrote is there when the region returns.
TEST(ParallelRegions, EveryItemRunsOnceInAnyTeam) {
    struct Case {
        int count, threads;
        ItemShare share;
    };
    const Case cases[] = {{1, 4, ItemShare::Blocks},      {3, 6, ItemShare::OnDemand},
                          {7, 3, ItemShare::Blocks},      {1000, 4, ItemShare::Blocks},
                          {1000, 4, ItemShare::OnDemand}, {999, 1, ItemShare::OnDemand}};
    // The first item that did not run exactly once (0 and count + 1 are outside the loop), or
    // -1 when every item did.
    const auto run = [](const Case& c) {
        std::vector<int> hits(static_cast<std::size_t>(c.count) + 2, 0);
        parallel_items(c.count, c.threads, c.share,
                       [&hits](int i) { ++hits[static_cast<std::size_t>(i)]; });
        for (int i = 0; i <= c.count + 1; ++i)
            if (hits[static_cast<std::size_t>(i)] != (i >= 1 && i <= c.count ? 1 : 0)) return i;
        return -1;
    };
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count << " threads " << c.threads);
        EXPECT_EQ(run(c), -1);
        int runtime[2] = {-2, -2};
#pragma omp parallel num_threads(2) default(none) shared(runtime, c, run)
        runtime[omp_get_thread_num()] = run(c);
        EXPECT_EQ(runtime[0], -1);
        EXPECT_EQ(runtime[1], -1);
        int ours[3] = {-2, -2, -2};
        parallel_team(3, [&ours, &c, &run](int t, int) { ours[t] = run(c); });
        EXPECT_EQ(ours[0], -1);
        EXPECT_EQ(ours[1], -1);
        EXPECT_EQ(ours[2], -1);
    }
    omp_set_max_active_levels(levels);
}

// A team's threads are numbered 0 .. size - 1, each running the work once.
TEST(ParallelRegions, EachThreadOfTheTeamRunsTheWorkOnce) {
    for (const int n : {1, 2, 5}) {
        std::vector<int> runs(8, 0);
        int size = 0;
        parallel_team(n, [&runs, &size](int t, int team) {
            ++runs[static_cast<std::size_t>(t)];
            if (t == 0) size = team;
        });
        EXPECT_EQ(size, n);
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(runs[static_cast<std::size_t>(t)], t < n ? 1 : 0) << "n " << n << " t " << t;
    }
}

// The probe's environment: none of the runtime's settings for its threads but those given.
std::string probe(const std::string& settings, const std::string& args, int& rc) {
    return test::command_output(
        "env -u OMP_WAIT_POLICY -u GOMP_SPINCOUNT -u KMP_BLOCKTIME -u OMP_THREAD_LIMIT "
        "-u OMP_DYNAMIC -u OMP_NUM_THREADS -u OMP_STACKSIZE -u OMP_MAX_ACTIVE_LEVELS "
        "-u OMP_PROC_BIND -u OMP_PLACES -u GOMP_CPU_AFFINITY " +
            settings + " " + PILECAP_REGION_PROBE + " " + args,
        rc);
}

// Whatever the environment tells the runtime (a wait policy, a spin count, dynamic adjustment, a
// thread limit, a stack no system gives), a region runs on the library's kept threads: the same
// threads in two regions, none of which sees a region of the runtime, and a team of the size
// asked for, cut to the thread limit alone. Each in a process of its own
// (tests/common/region_probe.cpp), which the runtime would end where it could not make a thread.
TEST(ParallelRegions, EveryRegionRunsOnTheKeptThreadsWhateverTheEnvironment) {
    struct Case {
        const char* settings;
        int size;
    };
    const Case cases[] = {
        {"", 4},
        {"OMP_WAIT_POLICY=passive", 4},
        {"OMP_WAIT_POLICY=active", 4},
        {"GOMP_SPINCOUNT=100000000", 4},
        {"KMP_BLOCKTIME=infinite", 4},
        {"OMP_DYNAMIC=true", 4},
        {"OMP_NUM_THREADS=1", 4},
        {"OMP_THREAD_LIMIT=3", 3},
        {"OMP_THREAD_LIMIT=1", 1},
        {"OMP_WAIT_POLICY=passive OMP_DYNAMIC=true OMP_THREAD_LIMIT=2", 2},
        {"OMP_WAIT_POLICY=passive OMP_STACKSIZE=4000G", 4},
        {"OMP_PROC_BIND=true OMP_THREAD_LIMIT=3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        int rc = -1;
        const std::string s = std::to_string(c.size);
        EXPECT_EQ(probe(c.settings, "team 4", rc), "size " + s + " ran " + s + " runtime 0 kept " +
                                                       std::to_string(c.size - 1) + "\n");
        EXPECT_EQ(rc, 0);
    }
}

// Inside a region of the runtime that the caller started, a region runs on the thread that asks
// for it alone, whatever the runtime's nesting or wait settings.
TEST(ParallelRegions, InsideTheCallersRegionARegionRunsOnTheCallingThread) {
    for (const char* settings :
         {"", "OMP_WAIT_POLICY=passive", "OMP_MAX_ACTIVE_LEVELS=4 OMP_THREAD_LIMIT=8"}) {
        SCOPED_TRACE(settings);
        int rc = -1;
        EXPECT_EQ(probe(settings, "inside 3", rc), "outer 2 sizes 1 1 own 2\n");
        EXPECT_EQ(rc, 0);
    }
    // In this process, with nested regions of the runtime allowed.
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(4);
    int outer = 0;
    int sizes[2] = {0, 0};
    bool own[2] = {false, false};
#pragma omp parallel num_threads(2) default(none) shared(outer, sizes, own)
    {
        const int me = omp_get_thread_num();
        if (me == 0) outer = omp_get_num_threads();
        const pthread_t asking = pthread_self();
        parallel_team(3, [&sizes, &own, asking, me](int, int size) {
            sizes[me] = size;
            own[me] = pthread_equal(pthread_self(), asking) != 0;
        });
    }
    omp_set_max_active_levels(levels);
    ASSERT_EQ(outer, 2);
    EXPECT_EQ(sizes[0], 1);
    EXPECT_EQ(sizes[1], 1);
    EXPECT_TRUE(own[0]);
    EXPECT_TRUE(own[1]);
}

// A region asked for on another thread while a team holds the kept threads runs on the thread
// that asks for it alone, and the team's own region runs whole.
TEST(ParallelRegions, WhileATeamHoldsTheKeptThreadsARegionRunsOnTheCallingThread) {
    int size = 0;
    bool own = false;
    std::atomic<int> outer{0};
    parallel_team(2, [&size, &own, &outer](int t, int) {
        outer.fetch_add(1);
        if (t != 0) return;
        std::thread beside([&size, &own] {
            const pthread_t asking = pthread_self();
            parallel_team(3, [&size, &own, asking](int, int s) {
                size = s;
                own = pthread_equal(pthread_self(), asking) != 0;
            });
        });
        beside.join();
    });
    EXPECT_EQ(outer.load(), 2);
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(own);
}

// The processors where this process may run.
std::vector<int> process_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> ids;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) ids.push_back(c);
    return ids;
}

// Whether the runtime of this build is the one whose order of places the library follows thread
// by thread; the runtime of the other compiler (told by an entry point of its own) puts as many
// threads on each place, in an order of its own.
bool places_followed_in_order() { return dlsym(RTLD_DEFAULT, "__kmpc_fork_call") == nullptr; }

// A binding policy or a list of places binds the threads of the library's regions where the
// runtime binds its own: thread k of a team of n on the processors of the runtime's thread k
// (tests/common/region_probe.cpp prints both); without a setting, every thread may run on the
// whole process's processors. Teams up to the places are measured in one process. Of a team
// beyond the places, each place takes as many threads as the runtime puts there (which of them,
// the runtime chooses by the threads it kept from its earlier regions): each such team in a
// process of its own. With the other runtime, each team has as many threads on each of its
// places as the runtime's.
TEST(ParallelRegions, KeptThreadsGoWhereTheRuntimeBindsItsOwn) {
    const std::vector<int> ids = process_processors();
    const int p = static_cast<int>(ids.size());
    if (p < 2) GTEST_SKIP() << "one processor: nowhere to place a second thread";
    std::string all;
    for (const int id : ids)
        all += (all.empty() ? "" : ",") + std::to_string(id);
    std::string upto;
    for (int n = 2; n <= std::min(p, 8); ++n)
        upto += " " + std::to_string(n);
    struct Case {
        std::string settings, sizes;
        bool beyond; // teams beyond the places
    };
    const std::string affinity =
        "GOMP_CPU_AFFINITY=" + std::to_string(ids.front()) + "-" + std::to_string(ids.back());
    const std::vector<Case> cases = {
        {"", upto, false},
        {"OMP_PROC_BIND=true", upto, false},
        {"OMP_PROC_BIND=close", upto, false},
        {"OMP_PROC_BIND=spread", upto, false},
        {"OMP_PROC_BIND=master", upto, false},
        {"OMP_PLACES=cores", upto, false},
        {"OMP_PLACES=threads", upto, false},
        {affinity, upto, false},
        {"OMP_PLACES=threads OMP_PROC_BIND=close", " " + std::to_string(p + 1), true},
        {"OMP_PLACES=threads OMP_PROC_BIND=spread", " " + std::to_string(2 * p + 1), true},
    };
    // The threads of a team on each set of processors; the counts alone, in order.
    const auto per_place = [](const std::string& masks) {
        std::map<std::string, int> n;
        std::istringstream words(masks);
        for (std::string w; words >> w;)
            ++n[w];
        return n;
    };
    const auto counts = [&per_place](const std::string& masks) {
        std::vector<int> n;
        for (const auto& [mask, threads] : per_place(masks))
            n.push_back(threads);
        std::sort(n.begin(), n.end());
        return n;
    };
    const bool in_order = places_followed_in_order();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings + " teams" + c.sizes);
        int rc = -1;
        const std::string out = probe(c.settings, "places" + c.sizes, rc);
        ASSERT_EQ(rc, 0) << out;
        const auto lines = test::lines_of(out);
        ASSERT_EQ(lines.size(),
                  static_cast<std::size_t>(std::count(c.sizes.begin(), c.sizes.end(), ' ')))
            << out;
        for (const auto& l : lines) {
            SCOPED_TRACE(l);
            const auto ours_at = l.find(" ours ");
            const auto runtime_at = l.find(" runtime ");
            ASSERT_NE(ours_at, std::string::npos);
            ASSERT_NE(runtime_at, std::string::npos);
            const std::string ours = l.substr(ours_at + 6, runtime_at - ours_at - 6);
            const std::string runtime = l.substr(runtime_at + 9);
            if (!in_order) {
                EXPECT_EQ(counts(ours), counts(runtime));
            } else if (c.beyond) {
                EXPECT_EQ(per_place(ours), per_place(runtime));
            } else {
                EXPECT_EQ(ours, runtime);
            }
            if (c.settings.empty()) {
                EXPECT_EQ(per_place(ours).size(), 1u);
                EXPECT_EQ(per_place(ours).begin()->first, all);
            }
        }
    }
}

// The first exception that the work throws on any thread of a region, the calling thread's or a
// kept thread's, with or without a wait policy in the environment, reaches the caller once every
// thread has run; the next region runs whole.
TEST(ParallelRegions, AnExceptionOfAnyThreadReachesTheCaller) {
    for (const char* settings : {"", "OMP_WAIT_POLICY=passive"})
        for (const int t : {0, 1, 2}) {
            SCOPED_TRACE(std::string(settings) + " thread " + std::to_string(t));
            int rc = -1;
            const std::string out = probe(settings, "throw " + std::to_string(t), rc);
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(out, "caught " + std::to_string(t) + " ran 3\nthen 3\n");
        }
    // In this process, on the kept threads and inside the work of a region.
    std::atomic<int> ran{0};
    const auto throwing = [&ran](int t, int size) {
        ran.fetch_add(1);
        if (t == size - 1) throw std::length_error("last");
    };
    EXPECT_THROW(parallel_team(3, throwing), std::length_error);
    EXPECT_EQ(ran.load(), 3);
    std::vector<int> hits(101, 0);
    EXPECT_THROW(parallel_items(100, 4, ItemShare::OnDemand,
                                [&hits](int i) {
                                    ++hits[static_cast<std::size_t>(i)];
                                    if (i == 77) throw std::out_of_range("item");
                                }),
                 std::out_of_range);
    EXPECT_EQ(hits[77], 1);
    ran = 0;
    parallel_team(2, [&throwing](int t, int) {
        if (t == 1) {
            EXPECT_THROW(parallel_team(3, throwing), std::length_error);
        }
    });
    EXPECT_EQ(ran.load(), 1);
}

// A process that forks after its regions ran: the child's regions run on threads of its own, not
// on the kept threads of its parent, which the fork left behind, with or without a wait policy.
TEST(ParallelRegions, AChildProcessRunsRegionsOfItsOwn) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer stops a child that makes threads";
    for (const char* settings : {"", "OMP_WAIT_POLICY=passive"}) {
        SCOPED_TRACE(settings);
        int rc = -1;
        EXPECT_EQ(probe(settings, "fork", rc), "parent 3 child 3\n");
        EXPECT_EQ(rc, 0);
    }
}

// Threads that the system does not give (here each thread's stack is beyond the address space
// the process may have) leave a smaller team, down to the calling thread alone.
TEST(ParallelRegions, ThreadsThatCannotBeMadeLeaveASmallerTeam) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers take more address space than the limit leaves";
    int rc = -1;
    EXPECT_EQ(probe("", "team 4", rc), "size 4 ran 4 runtime 0 kept 3\n");
    EXPECT_EQ(
        probe("sh -c 'ulimit -s 4000000 && ulimit -v 2000000 && exec \"$0\" \"$@\"'", "team 4", rc),
        "size 1 ran 1 runtime 0 kept 0\n");
    EXPECT_EQ(rc, 0);
}

} // namespace
} // namespace pc
