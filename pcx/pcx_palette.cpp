/*
 * Takes a picture's own palette from its file bytes, then reports which indices a decoded sheet
 * holds whose colours differ from an expected palette's. The colour count set by the first step
 * decides how many entries the second compares and when its pixel walk may stop.
 */
#include "pcx/pcx_palette.h"

#include <algorithm>
#include <cstring>

#include "pcx/pcx_check.h"
#include "pcx/pcx_format.h"

bool pcx_palette(const std::uint8_t* data, std::size_t size, const PcxForm& form, PcxPalette& out) {
  // Cleared first, so a refused picture leaves 0 colours and a 16-colour one has zeros past its 48
  // bytes.
  out = PcxPalette();
  if (form.kind != PcxKind::indexed || size < kPcxHeaderSize) return false;
  if (form.bits * form.planes <= 4) {
    out.colours = kPcxHeaderPaletteColours;
    std::memcpy(out.rgb.data(), data + kPcxHeaderPaletteOffset,
                3 * static_cast<std::size_t>(kPcxHeaderPaletteColours));
    return true;
  }
  const std::size_t end = pcx_data_end(data, size, form);
  if (end == size) return false;  // an 8-bit picture without its 256 colours
  out.colours = kPaletteColours;
  // The colours start one byte past `end`, after the marker.
  std::memcpy(out.rgb.data(), data + end + 1, kPaletteBytes);
  return true;
}

UsedColours compare_used_colours(const GlyphSheet* sheet, const PcxPalette& palette,
                                 const PaletteColours& expected) {
  UsedColours found;
  const std::size_t compared = 3 * static_cast<std::size_t>(palette.colours);
  if (std::memcmp(palette.rgb.data(), expected.data(), compared) == 0) return found;
  // The walk stops once every index the palette has is seen (a picture of up to 4 bits holds
  // indices below 16 only).
  bool used[kPaletteColours] = {};
  int seen = 0;
  for (int y = 0; y < sheet->h && seen < palette.colours; ++y) {
    const std::uint8_t* row = sheet->line[y];
    for (int x = 0; x < sheet->w; ++x) {
      if (used[row[x]]) continue;
      used[row[x]] = true;
      // This leaves the current row only; the outer loop's condition then ends the walk.
      if (++seen == palette.colours) break;
    }
  }
  for (int i = 0; i < kPaletteColours; ++i) {
    if (!used[i]) continue;
    ++found.used;
    const std::size_t at = 3 * static_cast<std::size_t>(i);
    const std::uint32_t here = colour_at(palette.rgb.data() + at);
    const std::uint32_t wanted = colour_at(expected.data() + at);
    if (here != wanted) found.differences.push_back(ColourDifference{i, here, wanted});
  }
  return found;
}
