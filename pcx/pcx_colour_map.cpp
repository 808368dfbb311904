#include "pcx/pcx_colour_map.h"

#include <algorithm>
#include <utility>

#include "pcx/pcx_decoder.h"

namespace {

struct Mapper {
  const ColourTable* table;
  GlyphSheet* indices;
  bool missing = false;
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
  std::array<bool, kPaletteColours> slot_used{};
};

void map_row(void* target, int y, const std::uint8_t* rgb, int width) {
  auto& m = *static_cast<Mapper*>(target);
  if (m.missing) return;  // the rest of the data is only walked
  std::uint8_t* row = m.indices->line[y];
  // Neighbouring pixels mostly share a colour (background, strokes): the last one found is
  // tried before a search.
  std::uint32_t last_colour = 0;
  int last_slot = -1;
  for (int x = 0; x < width; ++x, rgb += 3) {
    const std::uint32_t colour = colour_at(rgb);
    if (last_slot < 0 || colour != last_colour) {
      last_slot = find_colour(*m.table, colour);
      last_colour = colour;
      if (last_slot < 0) {
        m.missing = true;
        m.x = x;
        m.y = y;
        m.colour = colour;
        return;
      }
      m.slot_used[static_cast<std::size_t>(last_slot)] = true;
    }
    row[x] = m.table->first_index[static_cast<std::size_t>(last_slot)];
  }
}

}  // namespace

ColourMapping map_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              const PaletteColours& palette) {
  ColourMapping result;
  GlyphSheetPtr indices = create_glyph_sheet(form.width, form.height);
  if (!indices) {
    result.refusal.problem = PcxProblem::no_memory;
    result.refusal.width = form.width;
    result.refusal.height = form.height;
    return result;
  }
  const ColourTable table = make_colour_table(palette);
  Mapper mapper{&table, indices.get()};
  result.refusal = decode_pcx_colours(data, size, form, map_row, &mapper);
  if (result.refusal.problem != PcxProblem::none) return result;
  if (mapper.missing) {
    result.outcome = ColourMapping::Outcome::missing_colour;
    result.x = mapper.x;
    result.y = mapper.y;
    result.colour = mapper.colour;
    return result;
  }
  result.shared = shared_colours(table, mapper.slot_used, palette);
  result.outcome = ColourMapping::Outcome::mapped;
  result.indices = std::move(indices);
  return result;
}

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
