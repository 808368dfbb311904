#include "pcx/pcx_writer.h"

namespace {

constexpr int kMaxSide = 65535;          // a side is a 16-bit count in the header
constexpr std::uint8_t kRunFlag = 0xC0;  // 11nn nnnn: the next byte, nn nnnn times
constexpr int kLongestRun = 0x3F;
constexpr std::uint8_t kPaletteMarker = 0x0C;
constexpr std::size_t kHeaderSize = 128;

// Gathers the picture's bytes and hands them on in blocks.
struct BlockWriter {
  PcxSink sink;
  void* target;
  bool failed;
  std::size_t used;
  std::uint8_t block[kPcxWriterBlockSize];
};

void flush(BlockWriter& w) {
  if (!w.failed && w.used > 0 && !w.sink(w.target, w.block, w.used)) w.failed = true;
  w.used = 0;
}

void put(BlockWriter& w, std::uint8_t byte) {
  if (w.used == sizeof w.block) flush(w);
  w.block[w.used++] = byte;
}

void put_le16(BlockWriter& w, int value) {
  put(w, static_cast<std::uint8_t>(value & 0xFF));
  put(w, static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

std::uint8_t widen(std::uint8_t channel) {
  const unsigned six = channel & 63u;
  return static_cast<std::uint8_t>(six << 2 | six >> 4);
}

void put_colours(BlockWriter& w, const std::uint8_t* palette6, int colours) {
  for (int i = 0; i < 3 * colours; ++i) put(w, widen(palette6[i]));
}

void put_header(BlockWriter& w, int width, int height, const std::uint8_t* palette6) {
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
  put_colours(w, palette6, 16);
  put(w, 0);           // reserved
  put(w, 1);           // planes
  put_le16(w, width);  // bytes per line
  put_le16(w, 1);      // palette type: colour
  put_le16(w, width);  // screen size
  put_le16(w, height);
  for (std::size_t i = 74; i < kHeaderSize; ++i) put(w, 0);
}

// A run of `count` (1 to 63) bytes `value`: a single byte stands for itself unless its two
// high bits are set, which would read as a run.
void put_run(BlockWriter& w, std::uint8_t value, int count) {
  if (count > 1 || (value & kRunFlag) == kRunFlag) {
    put(w, static_cast<std::uint8_t>(kRunFlag | count));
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

bool stream_pcx_picture(const PcxSheetRows& sheet, const std::uint8_t* palette6, PcxSink sink,
                        void* target) {
  if (sheet.width < 1 || sheet.width > kMaxSide || sheet.height < 1 || sheet.height > kMaxSide) {
    return false;
  }
  BlockWriter w = {sink, target, false, 0, {}};
  put_header(w, sheet.width, sheet.height, palette6);
  for (int y = 0; y < sheet.height && !w.failed; ++y) {
    put_line(w, sheet.row(sheet.pixels, y), sheet.width);
  }
  put(w, kPaletteMarker);
  put_colours(w, palette6, 256);
  flush(w);
  return !w.failed;
}

bool encode_pcx_picture(const PcxSheetRows& sheet, const std::uint8_t* palette6, OwnedBytes& out) {
  return stream_pcx_picture(sheet, palette6, append_to_memory, &out);
}
