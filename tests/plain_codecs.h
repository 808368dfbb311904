// The tests' own coders of both formats, written the plain way from the layouts in
// dc6/dc6_format.h and pcx/pcx_format.h, so that what the program writes and reads is never
// judged by the code under test. The fuzz targets check the project's decoders against them too.
#ifndef DEDEVUZ_TESTS_PLAIN_CODECS_H
#define DEDEVUZ_TESTS_PLAIN_CODECS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dc6/dc6_format.h"

using Bytes = std::vector<std::uint8_t>;

// w * h as a count of bytes; both are never negative here.
inline std::size_t area(int w, int h) {
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// A 16-bit field of a PCX header (the program itself never writes one: the library does).
void put_le16(Bytes& b, std::size_t at, int v);

// How make_pcx_form stores a picture of palette indices.
struct PcxLayout {
  int bits = 8;              // bits per pixel in each plane: 1, 2, 4 or 8
  int planes = 1;            // plane p holds bits p * bits and up of each index
  bool run_length = true;    // false: encoding byte 0, the lines stored as they are
  int bytes_per_line = 0;    // of one plane; 0 for the least even count that holds the width
  std::uint8_t padding = 0;  // the value of the bits after the width in each plane line
};

// A PCX picture of `pixels` (row by row) in the given layout, with `palette_rgb` (kPaletteBytes,
// red-green-blue) appended after the 0x0C marker when not empty. Runs never cross a line end.
Bytes make_pcx_form(int width, int height, const Bytes& pixels, const PcxLayout& layout,
                    const Bytes& palette_rgb = Bytes());
// The same, 8 bits in one plane, run-length coded.
Bytes make_pcx(int width, int height, const Bytes& pixels, const Bytes& palette_rgb = Bytes());

// A PCX picture of colours: 8 bits in 3 planes (red, green, blue) or 4 (and alpha), from
// `channels` (`planes` bytes a pixel, row by row), each plane line `bytes_per_line` long (0 for
// the least even count), padded with `padding`; run-length coded or stored.
Bytes make_pcx_colours(int width, int height, const Bytes& channels, int planes, bool run_length,
                       int bytes_per_line = 0, std::uint8_t padding = 0);

struct DecodedPcx {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bits = 0;
  int planes = 0;
  bool run_length = false;
  Bytes pixels;          // the indices, row by row, width * height; empty for colours
  Bytes rgb;             // a colour picture's red-green-blue triples, row by row, alpha dropped
  Bytes palette;         // kPaletteBytes red-green-blue from the trailing palette, empty if none
  Bytes header_palette;  // the header's 16 colours, 48 bytes red-green-blue
};
// Decodes a PCX picture the plain way: palette indices (1, 2, 4 or 8 bits per plane, as many
// planes as fit in 8 bits) or colours (8 bits in 3 or 4 planes); stored or run-length coded.
// When an 8-bit picture of one plane ends in a palette (0x0C 769 bytes before the end, after
// the header), the picture data ends before it; the data of every other form may run to the end of
// the file. Not ok for other forms, data that ends early, or a run that crosses the end of a line.
DecodedPcx decode_pcx(const Bytes& file);

// A DC6 file assembled by the tests themselves: header, pointer table, then one frame per
// entry of `frames` (each a width, a height and a run stream; data_length is the stream's
// size unless `data_length` is set), followed by the three terminator bytes. `pointers`
// gives each of the 256 glyphs its frame index; empty means glyph i uses frame i.
struct TestFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  Bytes stream;
  bool has_data_length = false;
  std::int32_t data_length = 0;
};
Bytes assemble_dc6(const std::vector<TestFrame>& frames, const std::vector<int>& pointers = {});

// A font whose 256 glyphs all use one frame of this size and stream: 1083 bytes and the
// stream.
Bytes one_frame_font(std::int32_t width, std::int32_t height, const Bytes& stream = {});

// Where glyph i's entry of the pointer table lies, and the offset of its frame that the entry
// holds (the file holds the table).
inline std::size_t dc6_pointer_at(std::size_t glyph) { return kDc6PointerTableOffset + 4 * glyph; }
std::size_t dc6_frame_at(const Bytes& file, std::size_t glyph);

// The pixels of a font's 16 x 16 sheet, decoded the plain way from the file's bytes
// (bottom row first, clipped at the sheet's edges); empty when a frame lies outside the file.
Bytes decode_dc6_sheet_for_test(const Bytes& file, int cell_width, int cell_height);

#endif  // DEDEVUZ_TESTS_PLAIN_CODECS_H
