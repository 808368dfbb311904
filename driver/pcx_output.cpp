#include "driver/pcx_output.h"

#include <cstdio>

namespace {

struct MemoryWriter {
  OwnedBytes* out;
  bool failed;
};

int writer_close(void*) { return 0; }
int writer_getc(void*) { return EOF; }
int writer_ungetc(int, void*) { return EOF; }
long writer_read(void*, long, void*) { return 0; }
// Out of line, so that the common case below stays a few instructions.
__attribute__((noinline)) int writer_putc_growing(std::uint8_t byte, MemoryWriter* w) {
  if (!w->failed && append_bytes(*w->out, &byte, 1)) return byte;
  w->failed = true;
  return EOF;
}
int writer_putc(int c, void* user) {
  // The library writes the picture one byte at a time.
  auto* w = static_cast<MemoryWriter*>(user);
  const auto byte = static_cast<std::uint8_t>(c);
  OwnedBytes& out = *w->out;
  if (out.size < out.capacity) {
    out.data[out.size++] = byte;
    return byte;
  }
  return writer_putc_growing(byte, w);
}
long writer_write(const void* p, long n, void* user) {
  auto* w = static_cast<MemoryWriter*>(user);
  if (n <= 0) return 0;
  if (!w->failed && append_bytes(*w->out, p, static_cast<std::size_t>(n))) return n;
  w->failed = true;
  return 0;
}
int writer_seek(void*, int) { return -1; }
int writer_eof(void*) { return 0; }
int writer_error(void* user) { return static_cast<MemoryWriter*>(user)->failed; }

const PACKFILE_VTABLE kMemoryWriterVtable = {
    writer_close, writer_getc,  writer_ungetc, writer_read,  writer_putc,
    writer_write, writer_seek, writer_eof,    writer_error,
};

}  // namespace

bool encode_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OwnedBytes& out) {
  MemoryWriter writer = {&out, false};
  // A run-length picture of glyphs is rarely larger than a quarter of its pixels.
  const std::size_t guess = 1024 + static_cast<std::size_t>(sheet->w) * sheet->h / 4;
  if (!reserve_bytes(out, guess)) return false;
  PACKFILE* file = pack_fopen_vtable(&kMemoryWriterVtable, &writer);
  if (file == nullptr) return false;
  const int saved = save_pcx_pf(file, sheet, palette);
  pack_fclose(file);
  return saved == 0 && !writer.failed;
}
