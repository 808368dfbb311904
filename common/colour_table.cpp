/*
 * Turns a palette into a sorted list of its distinct colours, so that a colour is found by binary
 * search instead of a scan of the palette. make_colour_table comes first; find_colour returns
 * positions in its table, not palette indices. shared_colours takes its marks by those same
 * positions, and needs the palette the table was built from.
 */
#include "common/colour_table.h"

#include <algorithm>
#include <cstddef>

namespace {

std::uint32_t entry_colour(const std::array<std::uint8_t, kPaletteBytes>& palette, int i) {
  const auto at = static_cast<std::size_t>(3 * i);
  return std::uint32_t{palette[at]} << 16 | std::uint32_t{palette[at + 1]} << 8 | palette[at + 2];
}

}  // namespace

ColourTable make_colour_table(const std::array<std::uint8_t, kPaletteBytes>& palette) {
  // colour << 8 | index: sorting these puts equal colours together, lowest index first.
  std::array<std::uint64_t, kPaletteColours> keys{};
  for (int i = 0; i < kPaletteColours; ++i) {
    keys[static_cast<std::size_t>(i)] =
        std::uint64_t{entry_colour(palette, i)} << 8 | static_cast<std::uint64_t>(i);
  }
  std::sort(keys.begin(), keys.end());
  ColourTable table;
  for (const std::uint64_t sorted : keys) {
    const auto colour = static_cast<std::uint32_t>(sorted >> 8);
    // Equal colours are neighbours after the sort, so comparing with the last slot is enough. With
    // black at entries 0 and 5 only, keys 0 and 5 make one slot with first_index 0 and entries 2.
    if (table.count > 0 && table.colours[static_cast<std::size_t>(table.count - 1)] == colour) {
      ++table.entries[static_cast<std::size_t>(table.count - 1)];
      continue;
    }
    const auto slot = static_cast<std::size_t>(table.count++);
    table.colours[slot] = colour;
    table.first_index[slot] = static_cast<std::uint8_t>(sorted & 0xFF);
    table.entries[slot] = 1;
  }
  return table;
}

int find_colour(const ColourTable& table, std::uint32_t colour) {
  // Slots past count still hold zero and would break the ascending order the search relies on.
  const auto end = table.colours.begin() + table.count;
  const auto at = std::lower_bound(table.colours.begin(), end, colour);
  if (at == end || *at != colour) return -1;
  return static_cast<int>(at - table.colours.begin());
}

std::vector<SharedColour> shared_colours(const ColourTable& table,
                                         const std::array<bool, kPaletteColours>& slot_used,
                                         const std::array<std::uint8_t, kPaletteBytes>& palette) {
  std::vector<SharedColour> shared;
  for (int slot = 0; slot < table.count; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (!slot_used[s] || table.entries[s] < 2) continue;
    SharedColour colour{table.colours[s], {}};
    for (int i = 0; i < kPaletteColours; ++i) {
      if (entry_colour(palette, i) == table.colours[s]) colour.indices.push_back(i);
    }
    shared.push_back(colour);
  }
  // The slots were visited in order of colour value, hence this sort by lowest index.
  std::sort(shared.begin(), shared.end(), [](const SharedColour& a, const SharedColour& b) {
    return a.indices[0] < b.indices[0];
  });
  return shared;
}
