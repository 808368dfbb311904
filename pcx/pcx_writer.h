// Coding an 8-bit sheet and its palette as a PCX picture, memory to memory, with no graphics
// library: the bytes the graphics library's save_pcx writes for an 8-bit bitmap.
//
// What that writer puts down, and so this one:
//   header   manufacturer 10, version 5, encoding 1, 8 bits a pixel; xmin = ymin = 0,
//            xmax = width - 1, ymax = height - 1; 320 and 200 as the resolution; the first 16
//            palette colours; a reserved 0; 1 plane; bytes per line = width (no padding byte,
//            even for an odd width); palette type 1; width and height again as the screen
//            size; 54 bytes of 0
//   lines    from the top, each coded on its own (no run crosses a line's end): a run of n
//            equal bytes, n from 2 to 63, as 0xC0 | n and the byte; a single byte below 0xC0
//            as itself, one from 0xC0 up as 0xC1 and the byte
//   palette  0x0C, then the 256 colours as red-green-blue bytes
// Each colour channel is six bits (0 to 63), widened to eight as v << 2 | v >> 4.
#ifndef DEDEVUZ_PCX_PCX_WRITER_H
#define DEDEVUZ_PCX_PCX_WRITER_H

#include <cstddef>
#include <cstdint>

#include "common/owned_bytes.h"

// Takes the next `size` bytes of the picture; false when it could not. (The same type as
// pcx_encoder.h's, which goes through the library.)
using PcxSink = bool (*)(void* target, const std::uint8_t* bytes, std::size_t size);

// The pixels of an 8-bit sheet, one byte a pixel, reached a row at a time, so that any
// holder of rows can be written: `row(pixels, y)` is the first of row y's `width` bytes.
struct PcxSheetRows {
  int width = 0;   // 1 to 65535
  int height = 0;  // 1 to 65535
  const void* pixels = nullptr;
  const std::uint8_t* (*row)(const void* pixels, int y) = nullptr;
};

// Palette colours of six bits a channel: red, green, blue of entry i at 3 * i, 256 entries.
// The bits above the sixth are ignored.
constexpr std::size_t kPcxPalette6Bytes = 768;

// Largest block handed to the sink.
constexpr std::size_t kPcxWriterBlockSize = std::size_t{1} << 16;

// Streams the picture of `sheet` with `palette6` to `sink`, in blocks of up to 64 KiB. False
// when the sheet's size is out of range or the sink refuses a block (nothing more is handed
// on after a refusal).
bool stream_pcx_picture(const PcxSheetRows& sheet, const std::uint8_t* palette6, PcxSink sink,
                        void* target);

// The same picture as bytes appended to `out`. False when the size is out of range or memory
// runs out.
bool encode_pcx_picture(const PcxSheetRows& sheet, const std::uint8_t* palette6, OwnedBytes& out);

#endif  // DEDEVUZ_PCX_PCX_WRITER_H
