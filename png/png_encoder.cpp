// The PNG writer over libspng, a row at a time, with its zlib and filter settings.
#include "png/png_encoder.h"

#include <spng.h>
#include <zlib.h>

#include <memory>

namespace {

// The zlib and filter settings, all set here rather than left to libspng's choice, whose
// defaults could change. Level 6 (zlib's default) with no filtering, measured on the sample
// font's sheet (128 x 256), a sheet of 64 x 64 cells and two of 4096 x 4096 (glyph-like
// runs of random indices; and large glyphs drawn in blocks): level 9 gains 1 to 3 % and
// takes 8 to 13 times as long (7.5 s on the random sheet); level 1 loses 25 to 250 %.
// Filtering (libspng's choice per row, or Up alone) makes the sample's sheet 18 to 22 % and the
// random one 47 % larger, and wins only where glyph rows repeat. Z_RLE is quicker and 45 to
// 220 % larger on drawn glyphs; Z_FILTERED is the default strategy's equal here.
constexpr int kCompressionLevel = 6;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr int kStrategy = Z_DEFAULT_STRATEGY;
constexpr int kFilterChoice = SPNG_DISABLE_FILTERING;  // filter type 0 on every row

struct SpngContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

struct Output {
  PngSink sink;
  void* target;
  bool refused = false;
};

int write_to_sink(spng_ctx*, void* user, void* bytes, std::size_t size) {
  auto& out = *static_cast<Output*>(user);
  if (!out.sink(out.target, static_cast<const std::uint8_t*>(bytes), size)) {
    out.refused = true;
    return SPNG_IO_ERROR;
  }
  return 0;
}

bool deliver_to_memory(void* target, const std::uint8_t* bytes, std::size_t size) {
  return append_bytes(*static_cast<OwnedBytes*>(target), bytes, size);
}

}  // namespace

bool stream_sheet_png(const GlyphSheet* sheet, const PaletteColours& colours, PngSink sink,
                      void* target) {
  std::unique_ptr<spng_ctx, SpngContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return false;
  Output out{sink, target};
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(sheet->w);
  ihdr.height = static_cast<std::uint32_t>(sheet->h);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
  ihdr.interlace_method = SPNG_INTERLACE_NONE;
  spng_plte plte{};
  plte.n_entries = kPaletteColours;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    plte.entries[i].red = colours[3 * i];
    plte.entries[i].green = colours[3 * i + 1];
    plte.entries[i].blue = colours[3 * i + 2];
  }
  spng_ctx* c = ctx.get();
  if (spng_set_ihdr(c, &ihdr) != 0 || spng_set_plte(c, &plte) != 0 ||
      spng_set_option(c, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel) != 0 ||
      spng_set_option(c, SPNG_IMG_WINDOW_BITS, kWindowBits) != 0 ||
      spng_set_option(c, SPNG_IMG_MEM_LEVEL, kMemLevel) != 0 ||
      spng_set_option(c, SPNG_IMG_COMPRESSION_STRATEGY, kStrategy) != 0 ||
      spng_set_option(c, SPNG_FILTER_CHOICE, kFilterChoice) != 0 ||
      spng_set_png_stream(c, write_to_sink, &out) != 0 ||
      spng_encode_image(c, nullptr, 0, SPNG_FMT_PNG,
                        SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
    return false;
  }
  const auto width = static_cast<std::size_t>(sheet->w);
  for (int y = 0; y < sheet->h; ++y) {
    const int status = spng_encode_row(c, sheet->line[y], width);
    // The last row answers SPNG_EOI once IEND is written.
    if (status != (y + 1 == sheet->h ? SPNG_EOI : 0)) return false;
  }
  return !out.refused;
}

bool encode_sheet_png(const GlyphSheet* sheet, const PaletteColours& colours, OwnedBytes& out) {
  return stream_sheet_png(sheet, colours, deliver_to_memory, &out);
}
