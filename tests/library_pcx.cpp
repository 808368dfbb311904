/*
 * Runs Allegro's PCX writer in memory: the sheet and palette are copied into the library's own
 * types, and a packfile whose callbacks append to a vector collects the output.
 */
#include "tests/library_pcx.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

namespace {

// A packfile that appends what the library writes to a vector.
int writer_close(void*) { return 0; }
int writer_getc(void*) { return EOF; }
int writer_ungetc(int, void*) { return EOF; }
long writer_read(void*, long, void*) { return 0; }
// The mask makes a written 0xFF come back as 255, which cannot be mistaken for EOF.
int writer_putc(int c, void* user) {
  static_cast<Bytes*>(user)->push_back(static_cast<std::uint8_t>(c));
  return c & 0xFF;
}
long writer_write(const void* p, long n, void* user) {
  const auto* bytes = static_cast<const std::uint8_t*>(p);
  if (n > 0) static_cast<Bytes*>(user)->insert(static_cast<Bytes*>(user)->end(), bytes, bytes + n);
  return n;
}
int writer_seek(void*, int) { return -1; }
int writer_eof(void*) { return 0; }
int writer_error(void*) { return 0; }

// The initializers are positional, so their order must stay that of the library's struct.
const PACKFILE_VTABLE kVectorWriterVtable = {
    writer_close, writer_getc, writer_ungetc, writer_read,  writer_putc,
    writer_write, writer_seek, writer_eof,    writer_error,
};

}  // namespace

Bytes library_pcx_bytes(const GlyphSheet* sheet, const Bytes& six_bit_palette) {
  BITMAP* bitmap = create_bitmap_ex(8, sheet->w, sheet->h);
  if (bitmap == nullptr) return Bytes();
  for (int y = 0; y < sheet->h; ++y) {
    std::memcpy(bitmap->line[y], sheet->line[y], static_cast<std::size_t>(sheet->w));
  }
  PALETTE palette;
  // The last entry, 255, reads bytes 765 to 767, so the caller must supply all 768.
  for (int i = 0; i < PAL_SIZE; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    palette[i].r = six_bit_palette[at];
    palette[i].g = six_bit_palette[at + 1];
    palette[i].b = six_bit_palette[at + 2];
    palette[i].filler = 0;
  }
  Bytes out;
  PACKFILE* file = pack_fopen_vtable(&kVectorWriterVtable, &out);
  const int saved = file != nullptr ? save_pcx_pf(file, bitmap, palette) : -1;
  if (file != nullptr) pack_fclose(file);
  destroy_bitmap(bitmap);
  // A failed save may already have appended some bytes; they are dropped here.
  return saved == 0 ? out : Bytes();
}
