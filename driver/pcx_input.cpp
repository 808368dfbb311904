#include "driver/pcx_input.h"

#include <cstring>

namespace {

// PCX header fields used here (little-endian 16-bit words, offsets from the file's start).
constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kBitsPerPlaneOffset = 3;
constexpr std::size_t kXMinOffset = 4;
constexpr std::size_t kYMinOffset = 6;
constexpr std::size_t kXMaxOffset = 8;
constexpr std::size_t kYMaxOffset = 10;
constexpr std::size_t kPlanesOffset = 65;
constexpr std::size_t kBytesPerLineOffset = 66;
constexpr std::uint8_t kRunFlag = 0xC0;  // 11nn nnnn: repeat the next byte n times
constexpr std::int64_t kMaxPixels = 2147483647;

std::int64_t load_le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// Walks the run-length data the way the library's reader does: every line decodes
// bytes_per_line * planes bytes, and a run that passes the line's end is cut there.
bool runs_cover_picture(const std::uint8_t* data, std::size_t size, std::int64_t height,
                        std::int64_t line_bytes) {
  std::size_t pos = kPcxHeaderSize;
  for (std::int64_t y = 0; y < height; ++y) {
    std::int64_t x = 0;
    while (x < line_bytes) {
      if (pos >= size) return false;
      const std::uint8_t code = data[pos++];
      if ((code & kRunFlag) == kRunFlag) {
        if (pos >= size) return false;
        ++pos;
        x += code & ~kRunFlag;
      } else {
        ++x;
      }
    }
  }
  return true;
}

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int reader_close(void*) { return 0; }
int reader_getc(void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  return r->pos < r->size ? r->data[r->pos++] : EOF;
}
int reader_ungetc(int c, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  if (r->pos == 0) return EOF;
  --r->pos;
  return c;
}
long reader_read(void* p, long n, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  if (n <= 0) return 0;
  std::size_t count = r->size - r->pos;
  if (static_cast<std::size_t>(n) < count) count = static_cast<std::size_t>(n);
  std::memcpy(p, r->data + r->pos, count);
  r->pos += count;
  return static_cast<long>(count);
}
int reader_putc(int, void*) { return EOF; }
long reader_write(const void*, long, void*) { return 0; }
int reader_seek(void* user, int offset) {
  auto* r = static_cast<MemoryReader*>(user);
  if (offset < 0 || static_cast<std::size_t>(offset) > r->size - r->pos) return -1;
  r->pos += static_cast<std::size_t>(offset);
  return 0;
}
int reader_eof(void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  return r->pos >= r->size;
}
int reader_error(void*) { return 0; }

const PACKFILE_VTABLE kMemoryReaderVtable = {
    reader_close, reader_getc,  reader_ungetc, reader_read,  reader_putc,
    reader_write, reader_seek, reader_eof,    reader_error,
};

}  // namespace

PcxKind check_pcx_bytes(const std::uint8_t* data, std::size_t size) {
  if (size < kPcxHeaderSize) return PcxKind::refused;
  if (data[kBitsPerPlaneOffset] != 8) return PcxKind::refused;
  const std::int64_t planes = data[kPlanesOffset];
  if (planes != 1 && planes != 3) return PcxKind::refused;
  const std::int64_t width = load_le16(data + kXMaxOffset) - load_le16(data + kXMinOffset) + 1;
  const std::int64_t height = load_le16(data + kYMaxOffset) - load_le16(data + kYMinOffset) + 1;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return PcxKind::refused;
  const std::int64_t bytes_per_line = load_le16(data + kBytesPerLineOffset);
  if (bytes_per_line < width) return PcxKind::refused;
  if (!runs_cover_picture(data, size, height, bytes_per_line * planes)) return PcxKind::refused;
  return planes == 1 ? PcxKind::indexed : PcxKind::truecolour;
}

BitmapPtr decode_pcx_bytes(const std::uint8_t* data, std::size_t size, PALETTE palette) {
  MemoryReader reader = {data, size, 0};
  PACKFILE* file = pack_fopen_vtable(&kMemoryReaderVtable, &reader);
  if (file == nullptr) return nullptr;
  BitmapPtr picture(load_pcx_pf(file, palette));
  pack_fclose(file);
  return picture;
}
