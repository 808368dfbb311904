// Reading a whole input file into memory.
#ifndef DEDEVUZ_FILES_WHOLE_FILE_H
#define DEDEVUZ_FILES_WHOLE_FILE_H

#include <string>

#include "files/owned_bytes.h"

enum class ReadResult {
  ok,
  cannot_open,  // missing, unreadable, not a regular file, or not read in full
  no_memory,    // the file is there but a block of its size cannot be had
};

// Reads the whole regular file at `path` into `out` (sized exactly to the file), without
// waiting on a FIFO or a device. `file_size` receives the file's size as soon as it is known.
ReadResult read_whole_file(const std::string& path, OwnedBytes& out, long& file_size);

#endif  // DEDEVUZ_FILES_WHOLE_FILE_H
