// The table through which the channel layer writes and the run's hold removes its scratch files.
#include "common/file_hooks.hpp"

namespace pc {
namespace {

FileHooks routines() {
    FileHooks h;
    h.write = &write_to_stream;
    h.remove_scratch = &remove_scratch_file;
    return h;
}

FileHooks g_hooks = routines();

} // namespace

std::size_t write_to_stream(std::FILE* f, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f);
}

void remove_scratch_file(const FileLocks::Entry& file) { FileLocks::remove(file); }

FileHooks& file_hooks() { return g_hooks; }

void reset_file_hooks() { g_hooks = routines(); }

} // namespace pc
