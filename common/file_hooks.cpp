// The table through which the channel layer writes and the run's hold removes its scratch files.
#include "common/file_hooks.hpp"
#include "common/kept.hpp"

namespace pc {
namespace {

FileHooks routines() {
    FileHooks h;
    h.write = &write_to_stream;
    h.remove_scratch = &remove_scratch_file;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<FileHooks> kept_hooks(routines());
FileHooks& g_hooks = *kept_hooks;

} // namespace

std::size_t write_to_stream(std::FILE* f, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f);
}

void remove_scratch_file(const FileLocks::Entry& file) { FileLocks::remove(file); }

FileHooks& file_hooks() { return g_hooks; }

void reset_file_hooks() { g_hooks = routines(); }

} // namespace pc
