// The sheet-to-font run's reading path over arbitrary bytes: the PCX pre-check, the library's
// decoder, the sheet check and the encoder; every font made must pass the font check and
// draw back to the picture it came from.
#include <cstddef>
#include <cstdint>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "driver/converter.h"
#include "driver/pcx_input.h"
#include "fuzz/fuzz_support.h"

namespace {

std::int64_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_graphics_for_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (check_pcx_bytes(data, size) != PcxKind::indexed) return 0;
  PALETTE palette;
  BitmapPtr picture = decode_pcx_bytes(data, size, palette);
  fuzz_require(picture != nullptr, "the library refused a picture the pre-check passed");
  fuzz_require(picture->w == le16(data + 8) - le16(data + 4) + 1 &&
                   picture->h == le16(data + 10) - le16(data + 6) + 1,
               "the decoded picture's size differs from its header's");

  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture.get(), cell_width, cell_height)) return 0;
  const Dc6Image font = build_dc6_font(picture.get(), cell_width, cell_height);
  fuzz_require(font.bytes.data != nullptr, "no font was built from a good sheet");
  std::int32_t font_width = 0;
  std::int32_t font_height = 0;
  fuzz_require(check_dc6_font(font, font_width, font_height), "a built font fails the check");
  fuzz_require(font_width == cell_width && font_height == cell_height,
               "a built font has another cell size");

  BitmapPtr drawn = dc6_font_to_sheet(font);
  fuzz_require(drawn != nullptr, "a built font was not drawn");
  fuzz_require(same_pixels(drawn.get(), picture.get()), "a built font draws other pixels");
  return 0;
}
