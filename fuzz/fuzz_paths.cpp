#include "fuzz/fuzz_paths.h"

#include <algorithm>
#include <cstring>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "dc6/glyph_sheet.h"
#include "driver/converter.h"
#include "driver/pcx_input.h"
#include "driver/pcx_output.h"

namespace {

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

std::int64_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// True when `picture` holds the pixels of the one-plane, 8-bit run-length data after the
// 128-byte header, decoded the plain way: each line is bytes_per_line bytes, a run that passes
// a line's end is cut there, bytes past the width are padding. The library is not built with
// the sanitizers, so this is what shows that it read what the pre-check let through.
bool holds_plain_decoding(const GlyphSheet* picture, const std::uint8_t* data, std::size_t size) {
  const std::int64_t bytes_per_line = le16(data + 66);
  std::size_t pos = 128;
  for (int y = 0; y < picture->h; ++y) {
    std::int64_t x = 0;
    while (x < bytes_per_line) {
      if (pos >= size) return false;
      std::uint8_t value = data[pos++];
      std::int64_t count = 1;
      if ((value & 0xC0) == 0xC0) {
        if (pos >= size) return false;
        count = value & 0x3F;
        value = data[pos++];
      }
      for (; count > 0 && x < bytes_per_line; --count, ++x) {
        if (x < picture->w && picture->line[y][x] != value) return false;
      }
    }
  }
  return true;
}

// Builds the font of `sheet`, checks it, draws it back and compares.
const char* font_round_trip(const GlyphSheet* sheet, std::int32_t cell_width,
                            std::int32_t cell_height) {
  const Dc6Image font = build_dc6_font(sheet, cell_width, cell_height);
  if (!font.bytes.data) return "no font was built from a good sheet";
  std::int32_t font_width = 0;
  std::int32_t font_height = 0;
  if (!check_dc6_font(font, font_width, font_height)) return "a built font fails the check";
  if (font_width != cell_width || font_height != cell_height) {
    return "a built font has another cell size";
  }
  BitmapPtr drawn = dc6_font_to_sheet(font);
  if (!drawn) return "a built font was not drawn";
  if (!same_pixels(drawn.get(), sheet)) return "a built font draws other pixels";
  return nullptr;
}

}  // namespace

const char* dc6_font_path(const std::uint8_t* data, std::size_t size) {
  const Dc6Image image = dc6_image_from_bytes(data, size);
  if (!image.bytes.data) return "a small copy failed";
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_dc6_font(image, cell_width, cell_height)) return nullptr;
  if (cell_width <= 0 || cell_height <= 0) return "a passed font has an empty cell";

  const bool fits = sheet_size_fits(cell_width, cell_height);
  if (fits && std::int64_t{cell_width} * cell_height * 256 > kMaxFuzzSheetPixels) return nullptr;
  BitmapPtr sheet = dc6_font_to_sheet(image);
  if (!fits) return sheet ? "a sheet beyond the size limit was made" : nullptr;
  if (!sheet) return "a small sheet was not made";
  if (sheet->w != cell_width * 16 || sheet->h != cell_height * 16) {
    return "the sheet is not 16 x 16 cells";
  }
  // The run goes on with the library's PCX writer; its picture must read back to the sheet.
  if (std::int64_t{sheet->w} * sheet->h > kMaxFuzzPcxPixels) return nullptr;
  PALETTE palette;
  for (int i = 0; i < PAL_SIZE; ++i) {
    palette[i].r = static_cast<unsigned char>(i & 63);
    palette[i].g = static_cast<unsigned char>((i * 7) & 63);
    palette[i].b = static_cast<unsigned char>(i >> 2);
    palette[i].filler = 0;
  }
  OwnedBytes picture;
  if (!encode_sheet_pcx(sheet.get(), palette, picture)) return "the sheet was not coded as PCX";
  if (check_pcx_bytes(picture.data.get(), picture.size) != PcxKind::indexed) {
    return "the sheet's PCX fails the pre-check";
  }
  PALETTE read_back;
  BitmapPtr decoded = decode_pcx_bytes(picture.data.get(), picture.size, read_back);
  if (!decoded || !same_pixels(decoded.get(), sheet.get())) {
    return "the sheet's PCX reads back to other pixels";
  }
  return nullptr;
}

const char* pcx_sheet_path(const std::uint8_t* data, std::size_t size) {
  if (check_pcx_bytes(data, size) != PcxKind::indexed) return nullptr;
  PALETTE palette;
  BitmapPtr picture = decode_pcx_bytes(data, size, palette);
  if (!picture) return "the library refused a picture the pre-check passed";
  if (picture->w != le16(data + 8) - le16(data + 4) + 1 ||
      picture->h != le16(data + 10) - le16(data + 6) + 1) {
    return "the decoded picture's size differs from its header's";
  }
  if (!holds_plain_decoding(picture.get(), data, size)) {
    return "the library decoded other pixels than the run-length data holds";
  }
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture.get(), cell_width, cell_height)) return nullptr;
  return font_round_trip(picture.get(), cell_width, cell_height);
}

const char* round_trip_path(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return nullptr;
  const bool repeat = (data[2] & 1) != 0;
  const int cell_width = 1 + data[0];
  const int cell_height = 1 + data[1] % std::max(1, 256 / cell_width);
  const std::uint8_t* pixels = data + 3;
  const std::size_t pixel_count = size - 3;

  BitmapPtr sheet(create_bitmap(cell_width * 16, cell_height * 16));
  if (!sheet) return "a small bitmap was not made";
  // Lays the next n pixels of the input (repeated or once, then background) at `to`.
  std::size_t next = 0;
  const auto lay = [&](std::uint8_t* to, std::size_t n) {
    while (n > 0) {
      if (pixel_count == 0 || (!repeat && next >= pixel_count)) {
        std::memset(to, 0, n);
        return;
      }
      const std::size_t at = next % pixel_count;
      const std::size_t chunk = std::min(n, pixel_count - at);
      std::memcpy(to, pixels + at, chunk);
      to += chunk;
      next += chunk;
      n -= chunk;
    }
  };
  for (int y = 0; y < sheet->h; ++y) lay(sheet->line[y], static_cast<std::size_t>(sheet->w));
  return font_round_trip(sheet.get(), cell_width, cell_height);
}
