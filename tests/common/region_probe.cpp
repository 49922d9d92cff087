// A process that runs parallel regions of four threads through the library's regions and
// prints the processor time that their waits took, in milliseconds: "team T idle I". T is the
// main thread's over 20 regions, from the end of its own (empty) work until the region returns,
// while the three other threads sleep 10 ms in theirs; I is the whole process's over 10 sleeps
// of 20 ms of the main thread, each after a region. A thread that spins while it waits takes
// some milliseconds a wait; one that sleeps, next to nothing. The tests start it with and
// without a wait policy in its environment.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "common/threads.hpp"

namespace {

double cpu_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

} // namespace

int main() {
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
