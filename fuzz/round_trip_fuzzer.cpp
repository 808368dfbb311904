// Sheets shaped from arbitrary bytes through the encoder and back: every font built passes
// the font check and draws exactly the sheet it came from.
//
// Input: byte 0 picks the cell width (1 to 256), byte 1 the cell height (kept so that a cell
// has at most 256 pixels, the sheet at most 64 K: small enough for thousands of runs a second), byte 2 how the pixels are laid out
// (bit 0: the rest of the input repeated over the sheet, otherwise once, then background),
// then the pixels, row by row.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_graphics_for_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int cell_width = 1 + data[0];
  const int cell_height = 1 + data[1] % std::max(1, 256 / cell_width);
  const bool repeat = (data[2] & 1) != 0;
  const std::uint8_t* pixels = data + 3;
  const std::size_t pixel_count = size - 3;

  BitmapPtr sheet(create_bitmap(cell_width * 16, cell_height * 16));
  fuzz_require(sheet != nullptr, "a small bitmap was not made");
  std::size_t i = 0;
  for (int y = 0; y < sheet->h; ++y) {
    for (int x = 0; x < sheet->w; ++x, ++i) {
      std::uint8_t v = 0;
      if (pixel_count != 0 && (repeat || i < pixel_count)) v = pixels[i % pixel_count];
      sheet->line[y][x] = v;
    }
  }

  const Dc6Image font = build_dc6_font(sheet.get(), cell_width, cell_height);
  fuzz_require(font.bytes.data != nullptr, "no font was built");
  std::int32_t font_width = 0;
  std::int32_t font_height = 0;
  fuzz_require(check_dc6_font(font, font_width, font_height), "a built font fails the check");
  fuzz_require(font_width == cell_width && font_height == cell_height,
               "a built font has another cell size");
  BitmapPtr drawn = dc6_font_to_sheet(font);
  fuzz_require(drawn != nullptr, "a built font was not drawn");
  fuzz_require(same_pixels(drawn.get(), sheet.get()), "a built font draws other pixels");
  return 0;
}
