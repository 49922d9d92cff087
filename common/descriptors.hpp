#pragma once
// The descriptors of the library's files, and what a fork does to them. Every descriptor that the
// channel layer opens is opened close-on-exec and entered in its slot (the descriptor of the
// channel's FileOut) under one lock; to be closed, it moves under the same lock from the FileOut
// to the slot's descriptor being closed, marked on its open file description, and is closed after
// the lock; a fork waits for the lock (common/fork.hpp). A child made by fork therefore holds, of
// the library's descriptors, those that the slots name, and closes them by number: those open,
// and those being closed that carry the mark (once the close has begun, the number may lead to a
// descriptor of the program's, which carries none). It never closes, moves or reuses a
// descriptor that the library did not open (the embedding program's own on the same device or
// pipe included), and it needs no /proc to find them.
//
// What waits under the lock: nothing but the file system's own work of an open (a network file
// system that does not answer holds it up, as it holds up every call on it). The open is made
// without blocking whatever the file is (a named pipe opened for reading returns at once, as a
// device that would wait for its line does), what it opened is seen from the descriptor, and the
// descriptor is then set to block. The one file whose open must wait, a named pipe opened for
// reading, which waits for a writer, has its descriptor entered first and waits after the lock
// is let go, in a poll of that descriptor, until a writer has written to the pipe or has come
// and gone: what the read that follows finds is what it finds after an open that waited. A close,
// which may wait (a network file system writing back what the file was given), is made after the
// lock is let go.

#include <string>

#include "common/channels.hpp"
#include "common/file_hooks.hpp"

namespace pc {

// Opens path as mode says for the file whose descriptor out holds (out lives as long as the
// process: a channel's), and enters the descriptor in out.fd. Returns the descriptor, or -1 with
// errno set and out.fd left -1; a folder is refused with EISDIR (it opens for reading on some
// systems and then reads as an empty file).
int open_descriptor(FileOut& out, const std::string& path, OpenMode mode);
// Clears out.fd and closes the descriptor it held: close's result, with errno set.
int close_descriptor(FileOut& out) noexcept;

} // namespace pc
