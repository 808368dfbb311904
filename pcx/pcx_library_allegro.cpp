// The graphics library's part, for the command line: its start, and its PCX reader over the
// bytes in memory, whose bitmap becomes the sheet as it is (no copy of the pixels).
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pcx/pcx_library.h"

namespace {

// A packfile over bytes in memory, so that the library reads the picture already checked
// rather than opening the file again.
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

void destroy_library_bitmap(void* bitmap) { destroy_bitmap(static_cast<BITMAP*>(bitmap)); }

}  // namespace

bool start_graphics_library() {
  // The automatic choice would probe for an X display; the "none" system needs nothing and
  // still gives memory bitmaps and the image file routines, which are all this program uses.
  // An empty configuration file, named before the start: the library then searches for no
  // allegro.cfg (nothing in one would matter here), and so never looks for the executable's
  // name, which where /proc is missing it does by running "ps" through a shell, whose
  // complaints would land in stderr.txt.
  set_config_file("/dev/null");
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
  set_color_depth(8);
  return true;
}

GlyphSheetPtr decode_pcx_by_library(const std::uint8_t* data, std::size_t size,
                                    const PcxForm& form) {
  MemoryReader reader = {data, size, 0};
  PACKFILE* file = pack_fopen_vtable(&kMemoryReaderVtable, &reader);
  if (file == nullptr) return nullptr;
  PALETTE palette;  // the reader fills it; nothing reads it
  BITMAP* picture = load_pcx_pf(file, palette);
  pack_fclose(file);
  if (picture == nullptr) return nullptr;
  // A memory bitmap of the current depth, 8: one byte a pixel, row y at line[y].
  if (bitmap_color_depth(picture) != 8 || picture->w != form.width || picture->h != form.height) {
    destroy_bitmap(picture);
    return nullptr;
  }
  return adopt_glyph_rows(picture->w, picture->h, picture->line, picture, destroy_library_bitmap);
}
