// The palette file "act1.dat" that colours the sheets made from fonts.
//
// 768 bytes: 256 entries of three bytes, entry i the colour of index i, in the order blue,
// green, red, each 0 to 255. Bytes after the 768th are not read. In memory each channel
// keeps the top six bits of its byte (byte >> 2), the library's 0 to 63 range.
#ifndef DEDEVUZ_DRIVER_PALETTE_FILE_H
#define DEDEVUZ_DRIVER_PALETTE_FILE_H

#include <allegro.h>

#include <string>

constexpr const char* kPaletteFileName = "act1.dat";
constexpr int kPaletteFileSize = 768;

// The palette file's path: "act1.dat" in the directory of the running executable, found
// from its real path (symlinks resolved). `program_path` (argument 0) is the fallback where
// the system does not tell the executable's path.
std::string palette_path_for_program(const char* program_path);

// Reads the palette file at `path` into `palette`. Answers 0 when it has been read, and 1
// after writing "can't open palette file ..." (it cannot be opened) or
// "can't read palette file ..." (it holds fewer than 768 bytes, or cannot be read) to
// standard error.
int load_palette_file(const std::string& path, PALETTE palette);

#endif  // DEDEVUZ_DRIVER_PALETTE_FILE_H
