#pragma once
// The calls of the file layer that a test may replace by a double, as one table: each entry is
// the call of this build until a test puts a double in its place; reset_file_hooks() puts the
// calls back. The channel layer and the run's hold call through the table, never the call
// itself. The table is read by every thread that writes: a test sets it between runs only.

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/file_lock.hpp"

namespace pc {

// A file that the channel layer writes: its descriptor and the channel's buffer of bytes not
// yet written, which nothing but the channel layer ever writes (the process's end does not).
struct FileOut {
    int fd = -1;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    // The bytes of the buffer not yet written, which go at the descriptor's offset.
    std::size_t held = 0;
};

struct FileHooks {
    // Puts bytes on a file's buffered output; returns how many it took, fewer when the file
    // cannot take them (errno says why): put_to_file. A double fills the disk.
    std::function<std::size_t(FileOut& f, std::string_view bytes)> write;
    // Removes a scratch file of the run at the end of its hold: FileLocks::remove. A double
    // keeps it for a test that reads it after the run.
    std::function<void(const FileLocks::Entry& file)> remove_scratch;
};
FileHooks& file_hooks();
void reset_file_hooks();

// The calls of this build that the table holds.
// Bytes that fill the buffer go to the file in one write of the buffer, a block larger than the
// buffer at once after it; each write(2) appends the next bytes in order, so that a process that
// ends meanwhile leaves the file a prefix of them.
std::size_t put_to_file(FileOut& f, std::string_view bytes);
// Writes the bytes the buffer holds; false when the file did not take them all (errno says why).
// They leave the buffer either way.
bool push_file(FileOut& f);
void remove_scratch_file(const FileLocks::Entry& file);

} // namespace pc
