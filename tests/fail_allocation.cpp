// A library preloaded into the front end by a test, in place of the program's allocation
// functions (every operator new of the library and of the front end, those of the standard
// library's own code among them): with PILECAP_FAIL_ALLOCATION=N in the environment the N-th
// allocation alone fails, as in a process out of memory at that moment, and those before and
// after it are made. The allocations of the C runtimes themselves are not counted: the OpenMP
// runtime, which finds no memory at its start, ends the process with its own message.
//
// With PILECAP_FAIL_ALLOCATION=0 nothing fails, and the process says on standard error as it
// exits "allocations A B C": A made before the program's own start (the libraries' as they
// load), B before main (those and the program's objects of static storage duration), C in all.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <unistd.h>

namespace {

unsigned long g_made = 0;
long g_fails = -1; // -1 before the environment is read

// Whether this allocation fails. The process has one thread while the count matters (before and
// just after main): the count needs no atomic.
bool fails() {
    if (g_fails < 0) {
        const char* n = std::getenv("PILECAP_FAIL_ALLOCATION");
        g_fails = n != nullptr ? std::atol(n) : 0;
    }
    ++g_made;
    return g_fails > 0 && g_made == static_cast<unsigned long>(g_fails);
}

void* allocate(std::size_t n, std::size_t alignment) {
    if (n == 0) n = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(n);
    void* p = nullptr;
    return ::posix_memalign(&p, alignment, n) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t n, std::size_t alignment) {
    void* p = fails() ? nullptr : allocate(n, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocate_or_null(std::size_t n, std::size_t alignment) noexcept {
    return fails() ? nullptr : allocate(n, alignment);
}

unsigned long g_before_the_program = 0;
unsigned long g_before_main = 0;
int (*g_main)(int, char**, char**) = nullptr;

int counted_main(int argc, char** argv, char** envp) {
    g_before_main = g_made;
    return g_main(argc, argv, envp);
}

[[gnu::destructor]] void say_the_count() {
    if (g_fails != 0) return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "allocations %lu %lu %lu\n",
                                g_before_the_program, g_before_main, g_made);
    (void)!::write(STDERR_FILENO, line, static_cast<std::size_t>(n));
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

} // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n, kPlain); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, kPlain); }
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate_or_throw(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate_or_throw(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate_or_null(n, kPlain);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate_or_null(n, kPlain);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate_or_null(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate_or_null(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// The program's start, entered once the libraries are loaded and initialized, before the
// program's own objects of static storage duration are made: main is reached through
// counted_main.
extern "C" int __libc_start_main(int (*main)(int, char**, char**),
                                 int argc,
                                 char** argv,
                                 void (*init)(),
                                 void (*fini)(),
                                 void (*rtld_fini)(),
                                 void* stack_end) {
    using Start = int (*)(int (*)(int, char**, char**), int, char**, void (*)(), void (*)(),
                          void (*)(), void*);
    const auto start = reinterpret_cast<Start>(::dlsym(RTLD_NEXT, "__libc_start_main"));
    g_before_the_program = g_made;
    g_main = main;
    return start(&counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}
