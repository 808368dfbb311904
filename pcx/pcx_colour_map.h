// Colour pictures (24-bit, and 32-bit whose alpha is dropped), and pictures of indices read by
// the colours their own palette gives them, brought back to the indices of a palette.
#ifndef DEDEVUZ_PCX_PCX_COLOUR_MAP_H
#define DEDEVUZ_PCX_PCX_COLOUR_MAP_H

// Each pixel takes the index of a palette entry whose colour it has exactly, the lowest one
// where several entries share it. A sheet that went through an editor in RGB then comes back
// as the indices it had, if its colours are still those of the palette.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/colour_table.h"
#include "common/glyph_sheet.h"
#include "pcx/pcx_check.h"
#include "pcx/pcx_palette.h"

struct ColourMapping {
  enum class Outcome {
    mapped,          // `indices` holds the picture
    refused,         // the data does not hold every line, the picture cannot be held, or an
                     // index has no colour in the picture's own palette
    missing_colour,  // a pixel has a colour that no entry has
  };
  Outcome outcome = Outcome::refused;
  PcxRefusal refusal;  // refused: why
  GlyphSheetPtr indices;
  // missing_colour: the first such pixel, in reading order (top row first, left to right).
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
  // mapped: the colours of the picture that several entries share, by their lowest index.
  std::vector<SharedColour> shared;
};

// Decodes a colour picture (`form` as check_pcx_header found it) line by line into an 8-bit
// picture of the indices of `palette`. The data is walked to its end even after a missing
// colour, so that a picture whose data is cut is `refused` whatever its colours.
ColourMapping map_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              const PaletteColours& palette);

// Reads a picture of indices by its colours, as map_pcx_colours reads a colour picture: each
// index that `picture` uses takes the index of the entry of `palette` that has the colour
// `own_palette` gives it (an editor that renumbered the palette has moved the indices, and kept
// the colours). The 256 indices are mapped through one table, built from the two palettes as
// the indices are met, in one pass over the pixels; `picture` is changed in place, and
// `indices` holds it when mapped. An index past `own_palette.colours` is refused.
ColourMapping map_indexed_colours(GlyphSheetPtr picture, const PcxPalette& own_palette,
                                  const PaletteColours& palette);

#endif  // DEDEVUZ_PCX_PCX_COLOUR_MAP_H
