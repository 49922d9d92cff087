#pragma once
// The calls of the file layer that a test may replace by a double, as one table: each entry is
// the call of this build until a test puts a double in its place; reset_file_hooks() puts the
// calls back. The channel layer and the run's hold call through the table, never the call
// itself. The table is read by every thread that writes: a test sets it between runs only.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string_view>

#include "common/file_lock.hpp"

namespace pc {

struct FileHooks {
    // Puts bytes on a file's stream; returns how many it took, fewer when the file cannot take
    // them (errno says why): std::fwrite. A double fills the disk.
    std::function<std::size_t(std::FILE* f, std::string_view bytes)> write;
    // Removes a scratch file of the run at the end of its hold: FileLocks::remove. A double
    // keeps it for a test that reads it after the run.
    std::function<void(const FileLocks::Entry& file)> remove_scratch;
};
FileHooks& file_hooks();
void reset_file_hooks();

// The calls of this build that the table holds.
std::size_t write_to_stream(std::FILE* f, std::string_view bytes);
void remove_scratch_file(const FileLocks::Entry& file);

} // namespace pc
