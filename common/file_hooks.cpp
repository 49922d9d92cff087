// The table through which the channel layer writes and the run's hold removes its scratch files.
#include "common/file_hooks.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "common/kept.hpp"

namespace pc {
namespace {

FileHooks routines() {
    FileHooks h;
    h.write = &put_to_file;
    h.remove_scratch = &remove_scratch_file;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<FileHooks> kept_hooks(routines());
FileHooks& g_hooks = *kept_hooks;

} // namespace

namespace {

// Every byte, in as many write(2) calls as the file takes.
std::size_t write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

bool push_file(FileOut& f) {
    const std::size_t n = std::exchange(f.held, 0);
    return n == 0 || write_all(f.fd, std::string_view(f.buffer, n)) == n;
}

std::size_t put_to_file(FileOut& f, std::string_view bytes) {
    if (f.held + bytes.size() > f.capacity && !push_file(f)) return 0;
    if (bytes.size() >= f.capacity) return write_all(f.fd, bytes);
    std::memcpy(f.buffer + f.held, bytes.data(), bytes.size());
    f.held += bytes.size();
    return bytes.size();
}

void remove_scratch_file(const FileLocks::Entry& file) { FileLocks::remove(file); }

FileHooks& file_hooks() { return g_hooks; }

void reset_file_hooks() { g_hooks = routines(); }

} // namespace pc
