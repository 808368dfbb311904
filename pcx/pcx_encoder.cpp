// The PCX writer: the header, each line's runs and the 256-colour palette, in blocks.
#include "pcx/pcx_encoder.h"

#include <cstdlib>
#include <memory>

#include "pcx/pcx_format.h"

namespace {

constexpr int kLongestRun = kPcxRunCount;  // 63

// Gathers the picture's bytes and hands them on in blocks.
struct BlockWriter {
  PcxSink sink;
  void* target;
  bool failed;
  std::size_t used;
  std::uint8_t* block;  // kPcxWriterBlockSize bytes
};

void flush(BlockWriter& w) {
  if (!w.failed && w.used > 0 && !w.sink(w.target, w.block, w.used)) w.failed = true;
  w.used = 0;
}

void put(BlockWriter& w, std::uint8_t byte) {
  if (w.used == kPcxWriterBlockSize) flush(w);
  w.block[w.used++] = byte;
}

void put_le16(BlockWriter& w, int value) {
  put(w, static_cast<std::uint8_t>(value & 0xFF));
  put(w, static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void put_colours(BlockWriter& w, const PaletteColours& colours, int count) {
  for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(count); ++i) put(w, colours[i]);
}

void put_header(BlockWriter& w, int width, int height, const PaletteColours& colours) {
  put(w, 10);  // manufacturer
  put(w, 5);   // version
  put(w, 1);   // run-length coded
  put(w, 8);   // bits a pixel
  put_le16(w, 0);
  put_le16(w, 0);
  put_le16(w, width - 1);
  put_le16(w, height - 1);
  put_le16(w, 320);  // horizontal and vertical resolution, as the library writes them
  put_le16(w, 200);
  put_colours(w, colours, kPcxHeaderPaletteColours);
  put(w, 0);           // reserved
  put(w, 1);           // planes
  put_le16(w, width);  // bytes per line
  put_le16(w, 1);      // palette type: colour
  put_le16(w, width);  // screen size
  put_le16(w, height);
  for (std::size_t i = 74; i < kPcxHeaderSize; ++i) put(w, 0);
}

// A run of `count` (1 to 63) bytes `value`: a single byte stands for itself unless its two
// high bits are set, which would read as a run.
void put_run(BlockWriter& w, std::uint8_t value, int count) {
  if (count > 1 || (value & kPcxRunFlag) == kPcxRunFlag) {
    put(w, static_cast<std::uint8_t>(kPcxRunFlag | count));
  }
  put(w, value);
}

void put_line(BlockWriter& w, const std::uint8_t* pixels, int width) {
  std::uint8_t value = pixels[0];
  int count = 1;
  for (int x = 1; x < width; ++x) {
    if (pixels[x] == value && count < kLongestRun) {
      ++count;
      continue;
    }
    put_run(w, value, count);
    value = pixels[x];
    count = 1;
  }
  put_run(w, value, count);
}

bool append_to_memory(void* target, const std::uint8_t* bytes, std::size_t size) {
  return append_bytes(*static_cast<OwnedBytes*>(target), bytes, size);
}

}  // namespace

bool stream_sheet_pcx(const GlyphSheet* sheet, const PaletteColours& colours, PcxSink sink,
                      void* target) {
  if (sheet->w < 1 || sheet->w > kMaxSheetSide || sheet->h < 1 || sheet->h > kMaxSheetSide) {
    return false;
  }
  const std::unique_ptr<std::uint8_t[], FreeDeleter> block(
      static_cast<std::uint8_t*>(std::malloc(kPcxWriterBlockSize)));
  if (!block) return false;
  BlockWriter w = {sink, target, false, 0, block.get()};
  put_header(w, sheet->w, sheet->h, colours);
  for (int y = 0; y < sheet->h && !w.failed; ++y) put_line(w, sheet->line[y], sheet->w);
  put(w, kPcxPaletteMarker);
  put_colours(w, colours, kPaletteColours);
  flush(w);
  return !w.failed;
}

bool encode_sheet_pcx(const GlyphSheet* sheet, const PaletteColours& colours, OwnedBytes& out) {
  return stream_sheet_pcx(sheet, colours, append_to_memory, &out);
}
