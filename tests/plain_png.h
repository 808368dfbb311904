// The tests' own PNG coder, written the plain way from the layout in png/png_format.h, with
// zlib for the compression and the CRCs: pictures of every colour type, bit depth and
// interlacing, assembled chunk by chunk so that any chunk can be broken, and a plain reading
// of the files the sheet writer makes. The reader under test is never judged by libspng's
// own writer, nor the writer by libspng's reader.
#ifndef DEDEVUZ_TESTS_PLAIN_PNG_H
#define DEDEVUZ_TESTS_PLAIN_PNG_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/plain_codecs.h"

struct PngChunk {
  std::string type;  // four letters
  Bytes data;
};

// The signature, then each chunk: length, type, data and the CRC of type and data.
Bytes png_file(const std::vector<PngChunk>& chunks);
// One chunk as the file holds it.
Bytes png_chunk_bytes(const PngChunk& chunk);

// The chunks of a file that png_file could have made (lengths within the file, CRCs not
// checked); stops at the first chunk that does not fit.
std::vector<PngChunk> png_chunks(const Bytes& file);

// IHDR's 13 bytes.
Bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                bool interlaced);

// `data` as a zlib stream (level 9); unfinished: flushed to a byte boundary with every byte of
// `data` in it, but with no last block and no check value.
Bytes zlib_stream(const Bytes& data, bool finished = true);

// A picture as the tests give it: `samples` row by row, png_channels(colour_type) of them a
// pixel, each below 2^bit_depth (16-bit samples as numbers, written big-endian).
struct PlainPicture {
  int width = 0;
  int height = 0;
  int colour_type = 3;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<unsigned> samples;
  Bytes plte;  // red-green-blue triples: a PLTE chunk when not empty
  Bytes trns;  // a tRNS chunk, after the PLTE, when not empty
};

// A picture of that form with no samples yet.
PlainPicture plain_picture(int width, int height, int colour_type, int bit_depth,
                           bool interlaced = false);

// The content of the zlib stream: each row of each pass that has pixels, filter type 0 and
// the samples packed.
Bytes filtered_scanlines(const PlainPicture& picture);

// IHDR, PLTE and tRNS when given, one IDAT of the whole stream, IEND.
std::vector<PngChunk> plain_png_chunks(const PlainPicture& picture);
Bytes plain_png(const PlainPicture& picture);

// A sheet as read back plainly from an 8-bit indexed PNG that is not interlaced and whose rows
// are all of filter type 0, the form the sheet writer makes.
struct PlainIndexedPng {
  bool ok = false;  // the form above, every CRC right, one zlib stream of exactly the rows
  int width = 0;
  int height = 0;
  std::vector<std::string> types;  // the chunks' types in order
  Bytes plte;                      // the PLTE's bytes
  Bytes pixels;                    // row by row
};
PlainIndexedPng read_plain_indexed_png(const Bytes& file);

// Any picture read back plainly, for the files of other writers (the editors' sheets, the
// table's pictures): the chunks taken as they stand (CRCs not checked, ancillary ones but tRNS
// skipped), the IDAT data inflated whole, each row unfiltered by its filter type (0 to 4) and
// an interlaced picture's passes put in their places. `samples` as PlainPicture holds them.
struct DecodedPng {
  bool ok = false;  // IHDR, the rows and every pass as the form asks; nothing else is judged
  int width = 0;
  int height = 0;
  int colour_type = 0;
  int bit_depth = 0;
  bool interlaced = false;
  std::vector<unsigned> samples;
  Bytes plte;  // the PLTE's bytes, if any
  Bytes trns;  // the tRNS's bytes, if any
};
DecodedPng decode_png(const Bytes& file);

#endif  // DEDEVUZ_TESTS_PLAIN_PNG_H
