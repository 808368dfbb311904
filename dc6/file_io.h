// Whole-file reading and all-or-nothing file writing, shared by both directions.
#ifndef DEDEVUZ_DC6_FILE_IO_H
#define DEDEVUZ_DC6_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "dc6/owned_bytes.h"

enum class ReadResult {
  ok,
  cannot_open,  // missing, unreadable, not a regular file, or not read in full
  no_memory,    // the file is there but a block of its size cannot be had
};

// Reads the whole regular file at `path` into `out` (sized exactly to the file).
// `file_size` receives the file's size as soon as it is known.
ReadResult read_whole_file(const std::string& path, OwnedBytes& out, long& file_size);

// Writes `size` bytes to `path` through a temporary file in the same directory, renamed over
// `path` only once it is complete and closed. On failure nothing is left behind and an
// existing file at `path` keeps its old bytes. The new file gets the mode of an ordinary new
// file under the current umask. Answers true when the file was written completely.
bool write_file_replacing(const std::string& path, const std::uint8_t* data, std::size_t size);

#endif  // DEDEVUZ_DC6_FILE_IO_H
