// The PCX picture layout, as far as this program reads and writes it, the forms of picture it
// reads, and the colours of its palettes.
#ifndef DEDEVUZ_PCX_PCX_FORMAT_H
#define DEDEVUZ_PCX_PCX_FORMAT_H

// A 128-byte header; 16-bit numbers are little-endian, offsets count from the file's start:
//   offset  size  field
//   0       1     manufacturer          0x0A; not checked (it only names a refused file a PCX)
//   1       1     version               5 as written; not checked
//   2       1     encoding              0: lines stored as they are; else run-length coded
//   3       1     bits per pixel        in each plane: 1, 2, 4 or 8
//   4       2     xmin                  the picture is xmax - xmin + 1 pixels wide
//   6       2     ymin                  and ymax - ymin + 1 pixels high
//   8       2     xmax
//   10      2     ymax
//   16      48    16-colour palette     red-green-blue triples: the colours of the forms of
//                                         up to 4 bits (1, 2 or 4 bits in one plane, or 1 bit
//                                         in 2 to 4 planes)
//   65      1     planes                1 to 4
//   66      2     bytes per line        of one plane, padding included
//
// Then, line by line from the top, each line's planes one after the other; in a colour picture
// (8 bits in 3 or 4 planes) the planes of a line are its red, green, blue (and alpha) bytes.
// Run-length data:
//   11nn nnnn  0xC0 | n: the next byte, repeated n times (0 to 63)
//   any other  itself, once
// A picture of 256 colours may end in its palette: 0x0C, then 256 red-green-blue triples.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"
#include "common/glyph_sheet.h"

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kPcxManufacturerOffset = 0;
constexpr std::uint8_t kPcxManufacturer = 0x0A;
constexpr std::size_t kPcxEncodingOffset = 2;
constexpr std::size_t kPcxBitsOffset = 3;
constexpr std::size_t kPcxXMinOffset = 4;
constexpr std::size_t kPcxYMinOffset = 6;
constexpr std::size_t kPcxXMaxOffset = 8;
constexpr std::size_t kPcxYMaxOffset = 10;
constexpr std::size_t kPcxHeaderPaletteOffset = 16;
constexpr int kPcxHeaderPaletteColours = 16;
constexpr std::size_t kPcxPlanesOffset = 65;
constexpr std::size_t kPcxBytesPerLineOffset = 66;

constexpr std::uint8_t kPcxRunFlag = 0xC0;   // 11nn nnnn: a run of nn nnnn
constexpr std::uint8_t kPcxRunCount = 0x3F;  // 00nn nnnn
constexpr std::uint8_t kPcxPaletteMarker = 0x0C;
constexpr std::size_t kPcxPaletteBlockSize = 1 + kPaletteBytes;  // the marker and 256 triples

// The largest file a sheet within the limits can need; a larger one is refused before it is
// read. The widest form of indices is 8 bits a pixel: at most kMaxSheetPixels bytes of
// pixels, and a padding byte on each of at most kMaxSheetSide lines (a line is padded to an
// even count). Run-length coding at its worst doubles that (a byte from 0xC0 up, alone, is
// written as a run of one: two bytes). With the header and the 256-colour palette:
// 128 + 2 * (2^28 + 65535) + 769 = 537 002 879 bytes, about 512 MiB.
constexpr std::int64_t kPcxMaxFileSize = static_cast<std::int64_t>(kPcxHeaderSize) +
                                         2 * (kMaxSheetPixels + kMaxSheetSide) +
                                         static_cast<std::int64_t>(kPcxPaletteBlockSize);
static_assert(kPcxMaxFileSize == 537002879, "the figure in the comment above");

enum class PcxKind {
  refused,           // not a picture that can be read pixel for pixel
  indexed,           // palette indices: 1, 2, 4 or 8 bits in one plane, or 1 bit in 2 to 4
  truecolour,        // 8 bits in three planes (24-bit colour)
  truecolour_alpha,  // 8 bits in four planes (32-bit colour: red, green, blue, alpha)
};

// Why a picture cannot be read pixel for pixel; the fields of PcxRefusal that each one fills
// are named after it.
enum class PcxProblem {
  none,
  empty_file,
  not_pcx,              // the first byte is not a PCX file's 0x0A, and the header is refused
  header_cut_short,     // file_size: fewer bytes than the 128 of a header
  unknown_form,         // bits, planes: neither palette indices nor colours
  side_out_of_range,    // width, height: a side below 1 or above kMaxSheetSide
  too_many_pixels,      // width, height: more than kMaxSheetPixels
  line_too_short,       // width, bits, bytes_per_line: bytes_per_line * 8 < width * bits
  data_cut_short,       // line, height: the data ends before that line is whole
  data_into_palette,    // line, height: that line would need the 256-colour palette's bytes
  run_across_line_end,  // line, height: a run in that line crosses its end
  no_memory,            // width, height: no memory to hold the picture
};

// A refusal and the values that show it; `problem` none for a picture that is read.
struct PcxRefusal {
  PcxProblem problem = PcxProblem::none;
  std::size_t file_size = 0;
  int bits = 0;  // bits per pixel in each plane, as the header gives them
  int planes = 0;
  std::int64_t width = 0;   // xmax - xmin + 1
  std::int64_t height = 0;  // ymax - ymin + 1
  int bytes_per_line = 0;
  int line = 0;  // from 0 at the top
};

// What the header says. Every field but `kind` and `refusal` is set only when the picture is
// not refused; `refusal` says why it is.
struct PcxForm {
  PcxKind kind = PcxKind::refused;
  PcxRefusal refusal;
  int width = 0;
  int height = 0;
  int bits = 0;             // bits per pixel in each plane
  int planes = 0;           // plane p holds bits p * bits to (p + 1) * bits - 1 of an index
  int bytes_per_line = 0;   // of one plane, padding included
  bool run_length = false;  // encoding byte other than 0; 0 means lines stored as they are
};

// A picture as read: its kind, for `indexed` its picture of indices, and for `refused` why.
struct PcxPicture {
  PcxKind kind = PcxKind::refused;
  GlyphSheetPtr indices;
  PcxRefusal refusal;
};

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

// The colours a picture gives its indices: a PCX file's (pcx_palette), or a PNG's PLTE.
struct PcxPalette {
  int colours = 0;  // 16 or 256; the entries past them are 0
  PaletteColours rgb{};
};

#endif  // DEDEVUZ_PCX_PCX_FORMAT_H
