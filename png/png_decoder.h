// Reading a PNG sheet from bytes in memory through libspng: the check of its header, and its
// picture read into an 8-bit bitmap of palette indices.
#ifndef DEDEVUZ_PNG_PNG_DECODER_H
#define DEDEVUZ_PNG_PNG_DECODER_H

// An indexed picture is read as its indices stand, a grey or colour one brought back to the
// indices of a palette. The picture is decoded a row at a time straight into the bitmap (the
// rows of an interlaced picture's passes to their places), so no other copy of it is held.
//
// Either reader refuses a file that cannot be read whole and exactly: one that
// check_png_header refuses; a bad CRC in any chunk; a critical chunk out of order, unknown or
// malformed; a chunk cut short by the end of the file; no IDAT, or no IEND; bytes after IEND;
// a zlib stream that is broken, ends before the last row or after it (data that no row takes),
// or has a bad check value; a tRNS chunk that libspng could not take (misplaced, of the wrong
// size, or in a picture with an alpha channel); and a picture whose bitmap cannot be made.
// The graphics library must have been started, with colour depth 8.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/colour_table.h"
#include "common/glyph_sheet.h"
#include "pcx/pcx_format.h"
#include "png/png_format.h"

// Decides from the signature and IHDR alone, before any picture data is inflated, whether the
// picture can be read: a well-formed IHDR (libspng checks its fields, this its CRC), both sides
// from 1 to kMaxSheetSide pixels and at most kMaxSheetPixels pixels.
PngForm check_png_header(const std::uint8_t* data, std::size_t size);

// An indexed picture as read: its kind, and for `indexed` its bitmap of indices and its PLTE.
struct PngPicture {
  PngKind kind = PngKind::refused;
  GlyphSheetPtr indices;
  // The PLTE's colours: `colours` is its count of entries (1 to 256), the entries past them
  // are 0. The form compare_used_colours takes.
  PcxPalette palette;
};

// Reads a whole PNG of colour type 3 (1, 2, 4 or 8 bits): each index as it stands. Also
// `refused` for an index past the PLTE's entries. A tRNS chunk changes nothing. A picture of
// another colour type comes back as `colour`, with no bitmap.
PngPicture read_png_indices(const std::uint8_t* data, std::size_t size);

struct PngColourMapping {
  enum class Outcome {
    mapped,              // `indices` holds the picture
    refused,             // not a colour picture that can be read whole and exactly
    missing_colour,      // an opaque pixel has a colour that no entry has
    partly_transparent,  // a pixel's alpha is neither none nor full
  };
  Outcome outcome = Outcome::refused;
  GlyphSheetPtr indices;
  // missing_colour, partly_transparent: the first pixel, in reading order (top row first,
  // left to right), that is either; for missing_colour, its colour as 0xRRGGBB (of a 16-bit
  // sample, the high byte).
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
  // mapped: the colours of the picture that several entries share, by their lowest index.
  std::vector<SharedColour> shared;
};

// Reads a whole PNG of colour type 0, 2, 4 or 6 and brings each pixel to an index of
// `palette` (red-green-blue triples), as colour pictures of every format are (see
// common/colour_table.h):
//   - a pixel of alpha 0, or whose samples are those of the tRNS chunk's colour (its low
//     bit_depth bits), is index 0, whatever its colour;
//   - a pixel of full alpha (255, or 65535 at 16 bits), and every pixel of a picture with
//     neither alpha nor tRNS, is its colour; any other alpha is partly_transparent;
//   - grey g is the colour (g, g, g); grey of 1, 2 or 4 bits is widened to 8 (v * 255 / max);
//   - a 16-bit sample whose two bytes are equal is that byte; any other is a colour no
//     palette has (missing_colour).
// The picture is decoded to its end even after a pixel that keeps it from being mapped, so
// that a file that cannot be read whole is `refused` whatever its pixels. An indexed picture
// is `refused` here.
PngColourMapping map_png_colours(const std::uint8_t* data, std::size_t size,
                                 const PaletteColours& palette);

#endif  // DEDEVUZ_PNG_PNG_DECODER_H
