// Looking colours up in a 256-colour palette: each colour takes the index of the palette entry
// that has it exactly, the lowest one where several entries share it. The colour pictures of
// every sheet format come back to indices through it.
#ifndef DEDEVUZ_COMMON_COLOUR_TABLE_H
#define DEDEVUZ_COMMON_COLOUR_TABLE_H

#include <array>
#include <cstdint>
#include <vector>

#include "common/glyph_sheet.h"

// The palette's colours in ascending order (0xRRGGBB), each with the lowest index that has it
// and how many entries have it, for a binary search per pixel.
struct ColourTable {
  int count = 0;  // different colours
  std::array<std::uint32_t, kPaletteColours> colours{};
  std::array<std::uint8_t, kPaletteColours> first_index{};
  std::array<std::uint16_t, kPaletteColours> entries{};
};
// `palette`: 256 red-green-blue triples, entry i at 3 * i.
ColourTable make_colour_table(const std::array<std::uint8_t, kPaletteBytes>& palette);

// The slot of `colour` in the table, or -1 when no entry has it.
int find_colour(const ColourTable& table, std::uint32_t colour);

// A colour that several entries of the palette share.
struct SharedColour {
  std::uint32_t colour;
  std::vector<int> indices;  // ascending; the pixels take the first
};

// The colours of the slots marked in `slot_used` that several entries of `palette` share, in
// the order of their lowest index.
std::vector<SharedColour> shared_colours(const ColourTable& table,
                                         const std::array<bool, kPaletteColours>& slot_used,
                                         const std::array<std::uint8_t, kPaletteBytes>& palette);

#endif  // DEDEVUZ_COMMON_COLOUR_TABLE_H
