// A library preloaded into the front end by a test: each open of a moment-curvature listing that
// returns at once (read-only, not waiting: the opens with which the front end and the run lock
// the run's files) holds its descriptor for 200 ms before it returns. A test that takes such an
// open of its gate's pipe for the run's own goes on before the run holds its files, every time.
#include <cstdarg>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using OpenCall = int (*)(const char*, int, ...);

int held(const char* path, int flags, int fd) {
    const std::size_t n = std::strlen(path);
    constexpr const char* kListing = ".mphi";
    const std::size_t k = std::strlen(kListing);
    if (fd >= 0 && (flags & O_ACCMODE) == O_RDONLY && (flags & O_NONBLOCK) != 0 && n >= k &&
        std::strcmp(path + n - k, kListing) == 0)
        ::usleep(200000);
    return fd;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto real = reinterpret_cast<OpenCall>(::dlsym(RTLD_NEXT, "open"));
    std::va_list ap;
    va_start(ap, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(ap, int) : 0;
    va_end(ap);
    return held(path, flags, real(path, flags, mode));
}

// The large-file open is the same call where files are large anyway (64-bit systems).
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

} // extern "C"
