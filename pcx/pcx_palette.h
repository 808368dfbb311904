// PCX palettes: the colours a picture gives its indices and those the writer gives a palette,
// and the indices a sheet uses whose colours differ from another palette's.
#ifndef DEDEVUZ_PCX_PCX_PALETTE_H
#define DEDEVUZ_PCX_PCX_PALETTE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/glyph_sheet.h"
#include "pcx/pcx_format.h"

// A palette's colours as red-green-blue triples, entry i at 3 * i.
using PaletteColours = std::array<std::uint8_t, kPaletteBytes>;

// The eight bits a PCX picture gives a colour channel of six (0 to 63), as the graphics
// library's writer widens the six bits a channel it keeps: v << 2 | v >> 4 (0 to 0, 63 to 255).
// The bits above the sixth are ignored.
inline std::uint8_t pcx_channel_of(unsigned six_bits) {
  const unsigned v = six_bits & 63u;
  return static_cast<std::uint8_t>(v << 2 | v >> 4);
}

// An 0xRRGGBB colour, as a message shows it.
inline std::uint32_t colour_at(const std::uint8_t* rgb) {
  return std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

struct PcxPalette {
  int colours = 0;  // 16 or 256; the entries past them are 0
  PaletteColours rgb{};
};

// The palette of a picture of palette indices (`form` as check_pcx_header found it): for 8
// bits in one plane, the 256 colours after the data, when the file ends in them (see
// pcx_data_end); for the forms of up to 4 bits, the 16 colours of the header. False for an
// 8-bit picture without them, and for every other kind of picture.
bool pcx_palette(const std::uint8_t* data, std::size_t size, const PcxForm& form, PcxPalette& out);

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

#endif  // DEDEVUZ_PCX_PCX_PALETTE_H
