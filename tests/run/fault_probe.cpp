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
// allocations that failed and those asked for. The opens of the run's files by name (a relative
// name: the files of the folder) fail by the arguments
//   emfile N           the N-th open alone fails, as in a process out of descriptors (EMFILE):
//                      the opens before and after it pass;
//   enomem N           the N-th open alone fails, as when the system cannot give the memory
//                      for it (ENOMEM);
//   refuse N           the N-th open fails as for a file that cannot be opened (EACCES), and so
//                      does every later open of that file;
//   opens              nothing fails, and each file opened is listed;
// and the probe prints "status N", then "opens failed F of K", the opens that failed and those
// made, and after a failure "file NAME", the name of the file whose opens fail; with "opens", a
// line "opened NAME K" for each file, in the order of their first opens, K its opens. With the
// argument "blocked" a page is mapped three quarters of a megabyte below the probe's frame before
// the run, where the stack of the process's main thread would grow (nothing fails otherwise).
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>

#include <omp.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

enum class Mode { OffMain, Exhausted, All, Once, Count, Refuse, Emfile, Enomem, Opens };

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
    case Mode::Refuse:
    case Mode::Emfile:
    case Mode::Enomem:
    case Mode::Opens:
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

namespace {

// The opens of the run's files (the channel layer opens them by openat(2)).
std::mutex g_open_lock;
unsigned long g_opens = 0;
unsigned long g_opens_failed = 0;
std::string* g_refused = nullptr; // the file whose opens fail, made before the run

// The files opened, with "opens": names cut to their storage, and the opens of each; fixed
// storage, as the opens come from any thread of the run.
constexpr int kListed = 64;
constexpr std::size_t kNameBytes = 64;
struct Opened {
    char name[kNameBytes];
    unsigned long opens;
};
Opened g_opened[kListed] = {};
int g_files = 0;

void list_open(const char* path) {
    for (int k = 0; k < g_files; ++k)
        if (std::strncmp(g_opened[k].name, path, kNameBytes - 1) == 0) {
            ++g_opened[k].opens;
            return;
        }
    if (g_files == kListed) return;
    std::strncpy(g_opened[g_files].name, path, kNameBytes - 1);
    g_opened[g_files++].opens = 1;
}

using OpenCall = int (*)(int, const char*, int, ...);

bool open_mode() {
    return g_mode == Mode::Refuse || g_mode == Mode::Emfile || g_mode == Mode::Enomem ||
           g_mode == Mode::Opens;
}

// Whether the open of path fails, and with which error.
int open_fails(const char* path) {
    if (!g_failing.load(std::memory_order_relaxed) || path == nullptr || path[0] == '/') return 0;
    if (!open_mode()) return 0;
    std::lock_guard<std::mutex> lk(g_open_lock);
    const unsigned long k = ++g_opens;
    if (g_mode == Mode::Opens) {
        list_open(path);
        return 0;
    }
    if (g_mode == Mode::Emfile || g_mode == Mode::Enomem) {
        if (k != g_after) return 0;
        g_refused->assign(path);
        ++g_opens_failed;
        return g_mode == Mode::Emfile ? EMFILE : ENOMEM;
    }
    if (k != g_after && (g_refused->empty() || *g_refused != path)) return 0;
    if (g_refused->empty()) g_refused->assign(path);
    ++g_opens_failed;
    return EACCES;
}

// The channel layer opens the run's files by openat in the working folder; the run's hold opens
// each file to lock it by open, and those opens are not the channel layer's: they pass.
int checked_open(int dir, const char* path, int flags, mode_t mode) {
    if (const int error = dir == AT_FDCWD ? open_fails(path) : 0) {
        errno = error;
        return -1;
    }
    static std::atomic<OpenCall> system_open;
    OpenCall call = system_open.load();
    if (call == nullptr) {
        call = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "openat"));
        system_open = call;
    }
    return call(dir, path, flags, mode);
}

// The mode of an open that may create its file.
mode_t mode_of(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return checked_open(dir, path, flags, mode);
}
// The large-file open is the same call on this system.
extern "C" int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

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
        if (a == "count" || a == "blocked") g_mode = Mode::Count;
        if (a == "refuse") g_mode = Mode::Refuse;
        if (a == "emfile") g_mode = Mode::Emfile;
        if (a == "enomem") g_mode = Mode::Enomem;
        if (a == "opens") g_mode = Mode::Opens;
        if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
            g_after = std::stoul(a);
    }
    for (int k = 1; k < argc; ++k) {
        if (std::string(argv[k]) != "blocked") continue;
        volatile char here = 0;
        const std::uintptr_t at =
            (reinterpret_cast<std::uintptr_t>(&here) - (std::uintptr_t{3} << 18)) &
            ~std::uintptr_t{4095};
        void* const page = mmap(reinterpret_cast<void*>(at), 4096, PROT_READ,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (page != reinterpret_cast<void*>(at)) {
            std::printf("no page below the stack\n");
            return 0;
        }
    }
    g_refused = new std::string;
    g_refused->reserve(4096);
    // The parallel runtime is made before the run, as in a program that has used it: some
    // runtimes cannot undo an allocation that fails while they make themselves, and would hold
    // every later run of the process, a fault of theirs that the probe is not there to show.
    (void)omp_get_max_threads();
    g_failing = true;
    const int status = pc::run_entry(1);
    g_failing = false;
    std::printf("status %d\n", status);
    if (open_mode()) {
        std::printf("opens failed %lu of %lu\n", g_opens_failed, g_opens);
        if (g_opens_failed > 0) std::printf("file %s\n", g_refused->c_str());
        for (int k = 0; k < g_files; ++k)
            std::printf("opened %s %lu\n", g_opened[k].name, g_opened[k].opens);
    } else if (argc > 1) {
        std::printf("failed %lu of %lu\n", g_failed.load(), g_made.load());
    }
    if (argc > 1 && std::string(argv[argc - 1]) == "again")
        std::printf("next %d\n", pc::run_entry(1));
    return 0;
}
