#include "driver/pcx_reader.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "driver/pcx_index_decoder.h"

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

}  // namespace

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
