#pragma once
// Writing files so that a crash or power loss leaves either the old content
// or the complete new one: write everything, flush the file, rename it into
// place, flush the folder that holds the name. The functions report failure
// through errno, so each caller words its own message.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace os {

// Writes all `size` bytes, going on after interrupted and short writes.
// False with errno set (EIO when the file takes nothing).
bool WriteAll(int fd, const char* data, std::size_t size);

// Copies `from` to its end into `to`, by the same rules.
bool CopyAll(int from, int to);

// Creates `path`, which must not exist (nothing is followed or replaced),
// lets `fill` write it, gives it `mode` and flushes it to disk. On any
// failure the file is removed and errno tells why.
bool WriteNewFile(const char* path, std::uint32_t mode, const std::function<bool(int fd)>& fill);
bool WriteNewFile(const char* path, const char* data, std::size_t size, std::uint32_t mode);

// Flushes the folder holding `path`, so that a name made, renamed or removed
// there is on disk.
bool SyncFolderOf(const char* path);

}  // namespace os
