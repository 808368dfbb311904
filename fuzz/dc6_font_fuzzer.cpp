// The font-to-sheet run's reading path over arbitrary bytes: the image, the font check, and
// the sheet drawn from a font that passed it.
#include <cstddef>
#include <cstdint>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_graphics_for_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Dc6Image image = dc6_image_from_bytes(data, size);
  fuzz_require(image.bytes.data != nullptr, "a small copy failed");
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_dc6_font(image, cell_width, cell_height)) return 0;
  fuzz_require(cell_width > 0 && cell_height > 0, "a passed font has an empty cell");

  const bool fits = sheet_size_fits(cell_width, cell_height);
  // Sheets over the fuzzing cap are skipped (see kMaxFuzzSheetPixels); sheets that do not
  // fit at all are always tried, since the renderer must refuse them before allocating.
  if (fits && std::int64_t{cell_width} * cell_height * 256 > kMaxFuzzSheetPixels) return 0;
  BitmapPtr sheet = dc6_font_to_sheet(image);
  if (!fits) {
    fuzz_require(sheet == nullptr, "a sheet beyond the size limit was made");
    return 0;
  }
  fuzz_require(sheet != nullptr, "a small sheet was not made");
  fuzz_require(sheet->w == cell_width * 16 && sheet->h == cell_height * 16,
               "the sheet is not 16 x 16 cells");
  return 0;
}
