// act1.dat, the colours of every sheet made from a font: 256 colours of three bytes (blue,
// green, red), 768 bytes in all, anything after them ignored. The library keeps six bits a
// channel, so each byte loses its two low bits on the way in.
#ifndef DEDEVUZ_DRIVER_PALETTE_FILE_H
#define DEDEVUZ_DRIVER_PALETTE_FILE_H

#include <allegro.h>

#include <string>

#include "common/glyph_sheet.h"

constexpr const char* kPaletteFileName = "act1.dat";

// The palette file's path: "act1.dat" in the directory of the running executable, links
// resolved. The system names the executable where it can; otherwise it is found from
// `program_path` (argument 0) as a shell finds a command, through PATH when the name has no
// '/'. Empty when the executable cannot be found.
std::string palette_path_for_program(const char* program_path);

enum class PaletteRead {
  ok,
  cannot_open,  // missing, not a regular file, or an empty path
  cannot_read,  // fewer than 768 bytes, or a read error
};

// Reads the palette file at `path` into `palette`, writing no message.
PaletteRead read_palette_file(const std::string& path, PALETTE palette);

// The same for the font-to-sheet run, which needs the palette: answers 0 when it has been
// read, and 1 after writing to standard error "can't open palette file ..." (an empty path
// names "act1.dat") or "can't read palette file ...".
int load_palette_file(const std::string& path, PALETTE palette);

#endif  // DEDEVUZ_DRIVER_PALETTE_FILE_H
