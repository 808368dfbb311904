// The libspng reading context that the header check and both picture readers start from, and
// the checks of a file that libspng leaves to its caller.
#ifndef DEDEVUZ_PNG_PNG_READER_H
#define DEDEVUZ_PNG_PNG_READER_H

#include <spng.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "png/png_format.h"

struct SpngContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngContextFree>;

// A context reading the PNG in data[0, size), which must outlive it: a bad CRC fails the read
// in every chunk, critical or ancillary (libspng's default drops an ancillary chunk with a bad
// CRC unnoticed); sides beyond kMaxSheetSide fail at IHDR; the chunks kept bounded by
// kPngChunkLimit and kPngChunkCacheLimit. Null when out of memory.
SpngContext open_png_reader(const std::uint8_t* data, std::size_t size);

// What check_png_chunks finds.
struct PngChunks {
  bool exact = false;     // the picture data and the file end where they must
  bool has_trns = false;  // the file holds a tRNS chunk
};

// Walks the chunks of a PNG that libspng has read to its IEND without fault (`form` as
// check_png_header found it): `exact` when the data of the IDAT chunks, joined, is one zlib
// stream that inflates to png_filtered_size(form) bytes with a good check value and ends with
// the last byte of IDAT data; the file ends with IEND; and there is at most one PLTE, none in
// a grey picture, and at most one tRNS (libspng takes the last of two PLTE chunks, and lets a
// grey picture's PLTE and a second tRNS pass). libspng stops inflating once it has the last
// row and reads nothing past IEND, so a stream cut after its last row, data after the stream,
// or bytes after the file's end would pass it unseen. The walk stops as soon as the stream is
// longer than the picture: a stream that inflates to gigabytes costs no more than the picture.
PngChunks check_png_chunks(const std::uint8_t* data, std::size_t size, const PngForm& form);

#endif  // DEDEVUZ_PNG_PNG_READER_H
