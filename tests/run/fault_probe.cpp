// A process that runs one whole analysis in its working folder (the test writes the names file
// and the deck there) while every allocation made on another thread than its own fails, as in a
// process out of memory whose main thread still gets by: what the threads of the regions
// allocate (kept threads or, with a wait policy in the environment, the runtime's) fails. With
// the argument "exhausted", once an allocation has failed so does every later one, on any
// thread, until the run returns: the end of the run has no memory either. It prints
// "status N", the run's status.
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "run/run.hpp"

// The thread sanitizer's runtime keeps the allocation functions to itself: its build runs the
// analysis with the usual ones (and the tests that need the failures pass it over).
#if defined(__SANITIZE_THREAD__)
#define PC_PROBE_ALLOCATION 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PC_PROBE_ALLOCATION 0
#endif
#endif
#ifndef PC_PROBE_ALLOCATION
#define PC_PROBE_ALLOCATION 1
#endif

namespace {

pthread_t g_main;
std::atomic<bool> g_failing{false};
bool g_exhausts = false;

#if PC_PROBE_ALLOCATION
std::atomic<bool> g_exhausted{false};

void* allocate(std::size_t n) {
    if (g_failing.load(std::memory_order_relaxed) &&
        (g_exhausted.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), g_main))) {
        if (g_exhausts) g_exhausted.store(true, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
#endif

} // namespace

#if PC_PROBE_ALLOCATION
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

int main(int argc, char** argv) {
    g_main = pthread_self();
    g_exhausts = argc > 1 && std::string(argv[1]) == "exhausted";
    g_failing = true;
    const int status = pc::run_entry(1);
    g_failing = false;
    std::printf("status %d\n", status);
    return 0;
}
