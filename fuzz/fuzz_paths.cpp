#include "fuzz/fuzz_paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "dc6/glyph_sheet.h"
#include "driver/conversion_runs.h"
#include "driver/output_name.h"
#include "driver/pcx_index_decoder.h"
#include "driver/pcx_form.h"
#include "driver/pcx_reader.h"
#include "driver/pcx_writer.h"

namespace {

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

std::int64_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// Checks `picture` against a plain decoding of the PCX data after the 128-byte header, in any
// form of indices: the lines (bytes_per_line * planes bytes each) are undone into one byte
// sequence, stored or run-length coded, and must end before a trailing 256-colour palette
// (0x0C 769 bytes before the end) with no run crossing a line's end; then pixel x of a line
// has, in each plane p, `bits` bits from bit x * bits of the plane, counted from the most
// significant, as bits p * bits and up of its index. Null when all of it holds. The library is
// not built with the sanitizers, so this is what shows that it read what the pre-check let
// through; for the other forms it checks the index decoder by another way of reading.
const char* differs_from_plain_decoding(const GlyphSheet* picture, const std::uint8_t* data,
                                        std::size_t size) {
  const bool run_length = data[2] != 0;
  const int bits = data[3];
  const int planes = data[65];
  const std::int64_t bytes_per_line = le16(data + 66);
  const std::int64_t line_bytes = bytes_per_line * planes;
  std::size_t end = size;
  if (size >= 128 + 769 && data[size - 769] == 0x0C) end = size - 769;

  std::vector<std::uint8_t> lines;
  lines.reserve(static_cast<std::size_t>(line_bytes * picture->h));
  std::size_t pos = 128;
  for (int y = 0; y < picture->h; ++y) {
    const std::size_t line_end = lines.size() + static_cast<std::size_t>(line_bytes);
    while (lines.size() < line_end) {
      if (pos >= end) return "the pre-check passed picture data beyond its end";
      std::uint8_t value = data[pos++];
      std::size_t count = 1;
      if (run_length && (value & 0xC0) == 0xC0) {
        if (pos >= end) return "the pre-check passed picture data beyond its end";
        count = value & 0x3F;
        value = data[pos++];
      }
      lines.insert(lines.end(), count, value);
    }
    if (lines.size() != line_end) return "the pre-check passed a run across a line's end";
  }

  const unsigned mask = (1u << bits) - 1;
  for (int y = 0; y < picture->h; ++y) {
    for (int x = 0; x < picture->w; ++x) {
      unsigned index = 0;
      for (int p = 0; p < planes; ++p) {
        const std::int64_t bit =
            (y * std::int64_t{planes} + p) * bytes_per_line * 8 + std::int64_t{x} * bits;
        const unsigned byte = lines[static_cast<std::size_t>(bit / 8)];
        index |= ((byte >> (8 - bits - bit % 8)) & mask) << (p * bits);
      }
      if (picture->line[y][x] != index) return "a decoder gave other pixels than the data holds";
    }
  }
  return nullptr;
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
  const PcxForm form = check_pcx_bytes(picture.data.get(), picture.size);
  if (form.kind != PcxKind::indexed) return "the sheet's PCX fails the pre-check";
  BitmapPtr decoded = decode_pcx_bytes(picture.data.get(), picture.size, form);
  if (!decoded || !same_pixels(decoded.get(), sheet.get())) {
    return "the sheet's PCX reads back to other pixels";
  }
  return nullptr;
}

const char* pcx_sheet_path(const std::uint8_t* data, std::size_t size) {
  const PcxForm form = check_pcx_bytes(data, size);
  if (form.kind == PcxKind::refused) return nullptr;
  if (form.width != le16(data + 8) - le16(data + 4) + 1 ||
      form.height != le16(data + 10) - le16(data + 6) + 1 || form.bits != data[3] ||
      form.planes != data[65] || form.bytes_per_line != le16(data + 66) ||
      form.run_length != (data[2] != 0)) {
    return "the pre-check's form differs from the header";
  }
  if (form.kind != PcxKind::indexed) {
    // Colour pictures are refused with their own message; only 8 bits in 3 or 4 planes.
    if (form.bits != 8 || (form.planes != 3 && form.planes != 4)) {
      return "a picture of another form was taken for a colour picture";
    }
    return nullptr;
  }
  BitmapPtr picture = decode_pcx_bytes(data, size, form);
  if (!picture) return "a picture the pre-check passed was not decoded";
  if (picture->w != form.width || picture->h != form.height) {
    return "the decoded picture's size differs from its header's";
  }
  if (const char* broken = differs_from_plain_decoding(picture.get(), data, size)) return broken;
  if (read_by_library(form)) {
    // The one form both read: the index decoder must give what the library gives.
    BitmapPtr own = decode_pcx_indices(data, size, form);
    if (!own || !same_pixels(own.get(), picture.get())) {
      return "the index decoder and the library disagree";
    }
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
