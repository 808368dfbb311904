// Pictures of indices brought back to a palette's indices by their colours, and the indices a
// sheet uses whose colours differ from a palette's.
#include "pcx/pcx_colour_map.h"

#include <array>
#include <cstring>
#include <utility>

ColourMapping map_indexed_colours(GlyphSheetPtr picture, const PcxPalette& own_palette,
                                  const PaletteColours& palette) {
  ColourMapping result;
  if (!picture) return result;
  const ColourTable table = make_colour_table(palette);
  // Each index's new index, found the first time the index is met.
  std::array<bool, kPaletteColours> index_met{};
  std::array<std::uint8_t, kPaletteColours> new_index{};
  std::array<bool, kPaletteColours> slot_used{};
  for (int y = 0; y < picture->h; ++y) {
    std::uint8_t* row = picture->line[y];
    for (int x = 0; x < picture->w; ++x) {
      const std::uint8_t index = row[x];
      if (!index_met[index]) {
        if (index >= own_palette.colours) return result;  // an index without a colour
        const std::uint32_t colour = colour_at(own_palette.rgb.data() + 3 * std::size_t{index});
        const int slot = find_colour(table, colour);
        if (slot < 0) {
          result.outcome = ColourMapping::Outcome::missing_colour;
          result.x = x;
          result.y = y;
          result.colour = colour;
          return result;
        }
        index_met[index] = true;
        new_index[index] = table.first_index[static_cast<std::size_t>(slot)];
        slot_used[static_cast<std::size_t>(slot)] = true;
      }
      row[x] = new_index[index];
    }
  }
  result.shared = shared_colours(table, slot_used, palette);
  result.outcome = ColourMapping::Outcome::mapped;
  result.indices = std::move(picture);
  return result;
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
