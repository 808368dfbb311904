#include "pcx/pcx_encoder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The library writes the picture a byte at a time into a packfile; this one gathers the bytes
// and hands them on in blocks to `deliver`, which answers false when it could not take them.
struct BlockWriter {
  PcxSink deliver;
  void* target;
  bool failed;
  std::size_t used;
  std::uint8_t block[1 << 16];
};

bool flush_block(BlockWriter* w) {
  if (!w->failed && w->used > 0 && !w->deliver(w->target, w->block, w->used)) w->failed = true;
  w->used = 0;
  return !w->failed;
}

int writer_close(void*) { return 0; }
int writer_getc(void*) { return EOF; }
int writer_ungetc(int, void*) { return EOF; }
long writer_read(void*, long, void*) { return 0; }
int writer_putc(int c, void* user) {
  auto* w = static_cast<BlockWriter*>(user);
  if (w->used == sizeof w->block && !flush_block(w)) return EOF;
  w->block[w->used++] = static_cast<std::uint8_t>(c);
  return c & 0xFF;
}
long writer_write(const void* p, long n, void* user) {
  auto* w = static_cast<BlockWriter*>(user);
  if (n <= 0) return 0;
  const auto size = static_cast<std::size_t>(n);
  if (size > sizeof w->block - w->used && !flush_block(w)) return 0;
  if (size >= sizeof w->block) {
    if (!w->deliver(w->target, static_cast<const std::uint8_t*>(p), size)) w->failed = true;
  } else {
    std::memcpy(w->block + w->used, p, size);
    w->used += size;
  }
  return w->failed ? 0 : n;
}
int writer_seek(void*, int) { return -1; }
int writer_eof(void*) { return 0; }
int writer_error(void* user) { return static_cast<BlockWriter*>(user)->failed; }

const PACKFILE_VTABLE kBlockWriterVtable = {
    writer_close, writer_getc, writer_ungetc, writer_read,  writer_putc,
    writer_write, writer_seek, writer_eof,    writer_error,
};

bool save_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, BlockWriter& writer) {
  PACKFILE* file = pack_fopen_vtable(&kBlockWriterVtable, &writer);
  if (file == nullptr) return false;
  const int saved = save_pcx_pf(file, sheet, palette);
  pack_fclose(file);
  return flush_block(&writer) && saved == 0;
}

bool deliver_to_memory(void* target, const std::uint8_t* bytes, std::size_t size) {
  return append_bytes(*static_cast<OwnedBytes*>(target), bytes, size);
}

}  // namespace

bool stream_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, PcxSink sink, void* target) {
  BlockWriter writer = {sink, target, false, 0, {}};
  return save_sheet_pcx(sheet, palette, writer);
}

bool encode_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OwnedBytes& out) {
  BlockWriter writer = {deliver_to_memory, &out, false, 0, {}};
  return save_sheet_pcx(sheet, palette, writer);
}
