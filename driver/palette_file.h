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

// The palette file's path: "act1.dat" in the directory of the running executable, links
// resolved. The system names the executable where it can; otherwise it is found from
// `program_path` (argument 0) as a shell finds a command, through PATH when the name has no
// '/'. Empty when the executable cannot be found.
std::string palette_path_for_program(const char* program_path);

// Reads the palette file at `path` into `palette`. Answers 0 when it has been read, and 1
// after writing to standard error "can't open palette file ..." (missing, not a regular file,
// or an empty path: "act1.dat" is named then) or "can't read palette file ..." (fewer than
// 768 bytes, or a read error).
int load_palette_file(const std::string& path, PALETTE palette);

#endif  // DEDEVUZ_DRIVER_PALETTE_FILE_H
