#include "driver/pcx_input.h"

#include <cstring>

#include "driver/pcx_index_decoder.h"

namespace {

// PCX header fields used here (16-bit words are little-endian; offsets from the file's start).
constexpr std::size_t kEncodingOffset = 2;
constexpr std::size_t kBitsPerPlaneOffset = 3;
constexpr std::size_t kXMinOffset = 4;
constexpr std::size_t kYMinOffset = 6;
constexpr std::size_t kXMaxOffset = 8;
constexpr std::size_t kYMaxOffset = 10;
constexpr std::size_t kPlanesOffset = 65;
constexpr std::size_t kBytesPerLineOffset = 66;
// A 256-colour palette at the end of a file: the byte 0x0C, then 256 red-green-blue triples.
constexpr std::size_t kPaletteBlockSize = 769;
constexpr std::uint8_t kPaletteMarker = 0x0C;

std::int64_t load_le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

PcxKind kind_of_layout(int bits, int planes) {
  if (bits == 8) {
    if (planes == 1) return PcxKind::indexed;
    if (planes == 3) return PcxKind::truecolour;
    if (planes == 4) return PcxKind::truecolour_alpha;
    return PcxKind::refused;
  }
  if (planes == 1 && (bits == 1 || bits == 2 || bits == 4)) return PcxKind::indexed;
  if (bits == 1 && planes >= 2 && planes <= 4) return PcxKind::indexed;
  return PcxKind::refused;
}

// Where the picture data must end: before the 256-colour palette when the file ends in one.
std::size_t picture_data_end(const std::uint8_t* data, std::size_t size) {
  if (size >= kPcxHeaderSize + kPaletteBlockSize &&
      data[size - kPaletteBlockSize] == kPaletteMarker) {
    return size - kPaletteBlockSize;
  }
  return size;
}

// True when `height` lines of `line_bytes` bytes of run-length data lie before `end`, no run
// crossing the end of a line (the library's reader would cut such a run there and lose the rest).
bool run_length_lines_fit(const std::uint8_t* data, std::size_t end, std::int64_t height,
                          std::int64_t line_bytes) {
  std::size_t pos = kPcxHeaderSize;
  for (std::int64_t y = 0; y < height; ++y) {
    std::int64_t x = 0;
    while (x < line_bytes) {
      if (pos >= end) return false;
      const std::uint8_t code = data[pos++];
      if ((code & kPcxRunFlag) != kPcxRunFlag) {
        ++x;
        continue;
      }
      if (pos >= end) return false;
      ++pos;
      x += code & kPcxRunCount;
      if (x > line_bytes) return false;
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
    reader_close, reader_getc, reader_ungetc, reader_read,  reader_putc,
    reader_write, reader_seek, reader_eof,    reader_error,
};

}  // namespace

PcxForm check_pcx_bytes(const std::uint8_t* data, std::size_t size) {
  const PcxForm refused;
  if (size < kPcxHeaderSize) return refused;
  PcxForm form;
  form.bits = data[kBitsPerPlaneOffset];
  form.planes = data[kPlanesOffset];
  form.kind = kind_of_layout(form.bits, form.planes);
  if (form.kind == PcxKind::refused) return refused;

  const std::int64_t width = load_le16(data + kXMaxOffset) - load_le16(data + kXMinOffset) + 1;
  const std::int64_t height = load_le16(data + kYMaxOffset) - load_le16(data + kYMinOffset) + 1;
  if (width <= 0 || height <= 0 || width * height > kMaxSheetPixels) return refused;
  const std::int64_t bytes_per_line = load_le16(data + kBytesPerLineOffset);
  if (bytes_per_line * 8 < width * form.bits) return refused;

  form.run_length = data[kEncodingOffset] != 0;
  const std::size_t end = picture_data_end(data, size);
  const std::int64_t line_bytes = bytes_per_line * form.planes;
  const bool lines_fit =
      form.run_length ? run_length_lines_fit(data, end, height, line_bytes)
                      : static_cast<std::int64_t>(end - kPcxHeaderSize) >= height * line_bytes;
  if (!lines_fit) return refused;

  form.width = static_cast<int>(width);
  form.height = static_cast<int>(height);
  form.bytes_per_line = static_cast<int>(bytes_per_line);
  return form;
}

BitmapPtr decode_pcx_bytes(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  if (form.kind != PcxKind::indexed) return nullptr;
  if (!read_by_library(form)) return decode_pcx_indices(data, size, form);
  MemoryReader reader = {data, size, 0};
  PACKFILE* file = pack_fopen_vtable(&kMemoryReaderVtable, &reader);
  if (file == nullptr) return nullptr;
  PALETTE palette;  // the reader fills it; nothing reads it
  BitmapPtr picture(load_pcx_pf(file, palette));
  pack_fclose(file);
  return picture;
}
