// The paths the fuzz targets drive, as plain procedures so that the test suite can replay the
// inputs that once broke them. Each answers null when every invariant held, or a short text
// naming the one that broke. Memory faults are for the sanitizers to catch.
#ifndef DEDEVUZ_FUZZ_FUZZ_PATHS_H
#define DEDEVUZ_FUZZ_FUZZ_PATHS_H

#include <cstddef>
#include <cstdint>

// The font-to-sheet run in memory: the bytes as a DC6 image, the font check (which refuses a
// font beyond the sheet limits, as the decoder does too, without allocating), the sheet drawn
// from a font that passed it, which must be the tests' plain decoding of the font, and the
// library's PCX picture of the sheet, which must read back to the same pixels.
const char* dc6_font_path(const std::uint8_t* data, std::size_t size);

// The sheet-to-font run's reading path: the PCX header check (whose form must be the header's),
// the reader of the form it found (whose pixels must be the tests' plain decoding; for the
// library's form, the reader's own decoder must agree with the library too; a refusal of
// either must say why), the palette the file gives its indices (the bytes the format puts
// there), the sheet check and the encoder;
// a font made must pass the font check and draw back to its picture. A colour picture is mapped
// through a palette held in memory (greys, some shared) and checked against a plain look-up of
// each pixel's colour.
const char* pcx_sheet_path(const std::uint8_t* data, std::size_t size);

// A sheet shaped from the bytes through the encoder and back: the font passes the check and
// draws exactly the sheet. Byte 0 picks the cell width (1 to 256), byte 1 the cell height
// (kept so that a cell has at most 256 pixels, the sheet at most 64 K: small enough for
// thousands of runs a second), byte 2 the layout of the pixels that follow (bit 0: repeated
// over the sheet, otherwise once, then background). Larger cells cost too much per run here;
// RoundTrip.LargeCellsKeepEveryPixel codes cells of up to 4095 pixels a row.
const char* round_trip_path(const std::uint8_t* data, std::size_t size);

// A width table's bytes: refused exactly when a plain reading of the layout finds a fault; a
// table read writes back to the same bytes, its warnings (the glyphs' on a small sheet) name
// its records, and its text reads back into the same bytes, patching the table or alone.
const char* width_table_path(const std::uint8_t* data, std::size_t size);

// A width table's text: refused naming a line of the text, with quotes fit for a message, or
// read into as many records as it counts; its `auto` widths measured on a small sheet, the
// table it makes (alone, and patching a table of other bytes) is read, and the text of that
// table makes the same bytes again.
const char* width_table_text_path(const std::uint8_t* data, std::size_t size);

// The sheet-to-font run's reading path for PNG sheets (fuzz_png_path.cpp): the header check
// (whose form must be IHDR's), and the reader of the kind it found. An indexed picture read
// must hold the indices of libspng's own decoding of the whole picture, all within the PLTE,
// and the sheet writer's PNG of it must read back to it; a colour picture, mapped through a
// palette of greys (some shared), must give what libspng's decoding of it as 16-bit RGBA (tRNS
// applied) gives under the rules of map_png_colours: the first fault in reading order, or
// every pixel's lowest index. A picture either reader takes must be one libspng decodes. The
// input goes through twice: as it is, and with the CRC of every chunk made right.
const char* png_sheet_path(const std::uint8_t* data, std::size_t size);

// The most sheet pixels dc6_font_path draws. A 1083-byte font can claim a sheet of the
// 2^28 pixels the program draws at most; drawing those for every such input would make the
// fuzzer crawl and hit its memory limit, while the decoder's bounds do not depend on the
// sheet's size. Fonts whose sheet could be held but is larger than this are checked and not
// drawn.
constexpr std::int64_t kMaxFuzzSheetPixels = 16ll << 20;
// The most sheet pixels dc6_font_path compares with a plain decoding and codes as PCX, for
// the same reason.
constexpr std::int64_t kMaxFuzzPcxPixels = 1ll << 20;

#endif  // DEDEVUZ_FUZZ_FUZZ_PATHS_H
