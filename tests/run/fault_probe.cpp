// A process that runs one whole analysis in its working folder (the test writes the names file
// and the deck there) while allocations fail, as in a process out of memory. The allocations are
// counted on every thread from the start of the run. By the arguments:
//   (none), threads N  every allocation after the N-th made on another thread than the run's
//                      own fails, as in a process whose main thread still gets by: what the
//                      library's kept threads allocate in the regions fails;
//   exhausted [N]      the same, but once an allocation has failed so does every later one, on
//                      any thread, until the run returns: the end of the run has no memory either;
//   all N              every allocation after the N-th fails, on every thread;
//   once N             the N-th allocation alone fails, on whatever thread makes it;
//   count              nothing fails;
//   again              (besides the above) a second run follows in the process, where nothing
//                      fails: "next S" gives its status.
// It prints "status N", the run's status, and given any argument then "failed F of K", the
// allocations that failed and those asked for.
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

enum class Mode { OffMain, Exhausted, All, Once, Count };

pthread_t g_main;
std::atomic<bool> g_failing{false};
Mode g_mode = Mode::OffMain;
unsigned long g_after = 0;
std::atomic<unsigned long> g_made{0};
std::atomic<unsigned long> g_failed{0};

#if PC_PROBE_ALLOCATION
std::atomic<bool> g_exhausted{false};

bool fails() {
    if (!g_failing.load(std::memory_order_relaxed)) return false;
    const unsigned long k = g_made.fetch_add(1, std::memory_order_relaxed) + 1;
    switch (g_mode) {
    case Mode::Count:
        return false;
    case Mode::Once:
        return k == g_after;
    case Mode::All:
        return k > g_after;
    case Mode::Exhausted:
        if (g_exhausted.load(std::memory_order_relaxed)) return true;
        [[fallthrough]];
    case Mode::OffMain:
        if (k <= g_after || pthread_equal(pthread_self(), g_main)) return false;
        if (g_mode == Mode::Exhausted) g_exhausted.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void* allocate(std::size_t n) {
    if (fails()) {
        g_failed.fetch_add(1, std::memory_order_relaxed);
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
// The forms that return null (a temporary buffer of the library's algorithms) fail alike, and
// free what they give as the others do.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

int main(int argc, char** argv) {
    g_main = pthread_self();
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "exhausted") g_mode = Mode::Exhausted;
        if (a == "once") g_mode = Mode::Once;
        if (a == "all") g_mode = Mode::All;
        if (a == "count") g_mode = Mode::Count;
        if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
            g_after = std::stoul(a);
    }
    g_failing = true;
    const int status = pc::run_entry(1);
    g_failing = false;
    std::printf("status %d\n", status);
    if (argc > 1) std::printf("failed %lu of %lu\n", g_failed.load(), g_made.load());
    if (argc > 1 && std::string(argv[argc - 1]) == "again")
        std::printf("next %d\n", pc::run_entry(1));
    return 0;
}
