// A sheet's colours against a palette's, for PCX and PNG sheets alike: pictures brought back to
// a palette's indices by their colours, and the indices a sheet uses whose colours differ.
#ifndef DEDEVUZ_PCX_PCX_COLOUR_MAP_H
#define DEDEVUZ_PCX_PCX_COLOUR_MAP_H

// Each pixel takes the index of a palette entry whose colour it has exactly, the lowest one
// where several entries share it. A sheet that went through an editor in RGB then comes back
// as the indices it had, if its colours are still those of the palette.

#include <cstdint>
#include <vector>

#include "common/colour_table.h"
#include "common/glyph_sheet.h"
#include "pcx/pcx_format.h"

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

// Reads a picture of indices by its colours, as map_pcx_colours reads a colour picture: each
// index that `picture` uses takes the index of the entry of `palette` that has the colour
// `own_palette` gives it (an editor that renumbered the palette has moved the indices, and kept
// the colours). The 256 indices are mapped through one table, built from the two palettes as
// the indices are met, in one pass over the pixels; `picture` is changed in place, and
// `indices` holds it when mapped. An index past `own_palette.colours` is refused.
ColourMapping map_indexed_colours(GlyphSheetPtr picture, const PcxPalette& own_palette,
                                  const PaletteColours& palette);

// An index whose colour differs between two palettes.
struct ColourDifference {
  int index;
  std::uint32_t here;      // in the picture's palette
  std::uint32_t expected;  // in the other one
};

// What compare_used_colours finds.
struct UsedColours {
  int used = 0;  // how many different indices the sheet holds; 0 when no entry differs
  std::vector<ColourDifference> differences;  // the used indices whose colours differ, in order
};

// An index whose colours differ is the trace an editor leaves when it renumbers a sheet's
// palette. Compares the colour of every index that `sheet` holds with the same entry of `expected`.
// The sheet's pixels are looked at only when some entry of `palette` differs, so a faithful
// sheet costs no walk over its pixels.
UsedColours compare_used_colours(const GlyphSheet* sheet, const PcxPalette& palette,
                                 const PaletteColours& expected);

#endif  // DEDEVUZ_PCX_PCX_COLOUR_MAP_H
