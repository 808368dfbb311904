// Writes a large glyph-like sheet as a picture and as a DC6 font, for timing whole runs:
//   make_large_sheet <sheet path> <dc6 path> [cell width cell height [glyph width glyph height]]
// (cells default to 256 x 256, a 4096 x 4096 sheet; glyphs fill their cells unless a glyph size
// is given). The sheet is a PNG when its path ends in ".png", else a PCX. Both files come from
// this project's own writers, coloured with a grey ramp.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/glyph_like_sheet.h"
#include "common/glyph_sheet.h"
#include "driver/command_line_run.h"
#include "driver/conversion.h"
#include "driver/runs.h"
#include "pcx/pcx_library.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5 && argc != 7) {
    std::fprintf(stderr,
                 "usage: %s <sheet path> <dc6 path> [cell width cell height [glyph width glyph "
                 "height]]\n",
                 argv[0]);
    return 2;
  }
  const int cell_width = argc >= 5 ? std::atoi(argv[3]) : 256;
  const int cell_height = argc >= 5 ? std::atoi(argv[4]) : 256;
  const int glyph_width = argc == 7 ? std::atoi(argv[5]) : cell_width;
  const int glyph_height = argc == 7 ? std::atoi(argv[6]) : cell_height;
  if (!start_graphics_library()) return 1;
  GlyphSheetPtr sheet =
      make_glyph_like_sheet(cell_width, cell_height, 0x5eed1234u, glyph_width, glyph_height);
  if (!sheet) {
    std::fprintf(stderr, "cannot make a %d x %d sheet\n", cell_width * 16, cell_height * 16);
    return 1;
  }
  // A grey ramp, as the PCX writer of the graphics library would have widened it from six bits.
  PaletteColours colours{};
  for (std::size_t i = 0; i < kPaletteBytes; ++i) {
    colours[i] = pcx_channel_of(static_cast<unsigned>(i / 3 >> 2));
  }
  FileSystemPlace place;
  ConversionIo io = file_system_io(place);
  const std::size_t length = std::strlen(argv[1]);
  const SheetFormat format = length >= 4 && std::strcmp(argv[1] + length - 4, ".png") == 0
                                 ? SheetFormat::png
                                 : SheetFormat::pcx;
  if (write_sheet(io, argv[1], format, sheet.get(), colours) == CommitResult::failed) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  if (write_font(io, argv[2], sheet.get(), cell_width, cell_height) == CommitResult::failed) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
