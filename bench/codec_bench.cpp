// Throughput of the run-stream encoder and the decoder, in bytes of sheet pixels per second,
// on a typical 8 x 16 font and on a 4096 x 4096 sheet of 256 x 256 cells; and of the sheet
// codecs, PCX and PNG, on those and on the sample font's sheet.
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/glyph_like_sheet.h"
#include "common/glyph_sheet.h"
#include "dc6/dc6_decoder.h"
#include "dc6/dc6_encoder.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_library.h"
#include "png/png_decoder.h"
#include "png/png_encoder.h"

namespace {

struct Fixture {
  GlyphSheetPtr sheet;
  Dc6Image font;
  OwnedBytes pcx;  // the sheet as a PCX picture
  OwnedBytes png;  // the sheet as the PNG writer writes it
  OwnedBytes rgb;  // the sheet in the palette's colours, as an 8-bit RGB PNG
};

// The colours the PNG sheets carry: 256 different ones, so that an RGB sheet maps back to the
// indices it was made from.
const PaletteColours& bench_colours() {
  static const PaletteColours colours = [] {
    PaletteColours c{};
    for (std::size_t i = 0; i < kPaletteColours; ++i) {
      c[3 * i] = static_cast<std::uint8_t>(i);
      c[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
      c[3 * i + 2] = static_cast<std::uint8_t>(i * 3);
    }
    return c;
  }();
  return colours;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// The sheet in the palette's colours as an RGB PNG, through libspng's writer.
bool encode_rgb_png(const GlyphSheet* sheet, OwnedBytes& out) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(sheet->w);
  ihdr.height = static_cast<std::uint32_t>(sheet->h);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  std::vector<std::uint8_t> rows(3 * static_cast<std::size_t>(sheet->w) *
                                 static_cast<std::size_t>(sheet->h));
  std::uint8_t* to = rows.data();
  for (int y = 0; y < sheet->h; ++y) {
    for (int x = 0; x < sheet->w; ++x, to += 3) {
      std::memcpy(to, bench_colours().data() + 3 * std::size_t{sheet->line[y][x]}, 3);
    }
  }
  if (!ctx || spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) !=
          0) {
    return false;
  }
  std::size_t size = 0;
  int error = 0;
  void* png = spng_get_png_buffer(ctx.get(), &size, &error);
  const bool kept = png != nullptr && append_bytes(out, png, size);
  std::free(png);
  return kept;
}

// The sample font (samples/sample.dc6) as the program reads it, or an empty image.
Dc6Image sample_font(std::int32_t& cell_width, std::int32_t& cell_height) {
  std::ifstream in(DEDEVUZ_SOURCE_DIR "/samples/sample.dc6", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  Dc6Image font =
      dc6_image_from_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!font.bytes.data || check_dc6_font(font, cell_width, cell_height).flaw != Dc6Flaw::none)
    return Dc6Image{};
  return font;
}

// One sheet and its font per cell size, made on first use and kept for the whole run; cell
// size 0 x 0 stands for the sample font's sheet.
const Fixture& fixture_for(std::int32_t cell_width, std::int32_t cell_height) {
  static std::map<std::pair<std::int32_t, std::int32_t>, Fixture> fixtures;
  Fixture& f = fixtures[{cell_width, cell_height}];
  if (!f.sheet) {
    if (cell_width == 0) {
      f.font = sample_font(cell_width, cell_height);
      if (f.font.bytes.data) f.sheet = dc6_font_to_sheet(f.font);
      if (!f.sheet) return f;
    } else {
      f.sheet = make_glyph_like_sheet(cell_width, cell_height, 0x5eed1234u);
      f.font = build_dc6_font(f.sheet.get(), cell_width, cell_height);
    }
    encode_sheet_pcx(f.sheet.get(), PaletteColours{}, f.pcx);
    encode_sheet_png(f.sheet.get(), bench_colours(), f.png);
    encode_rgb_png(f.sheet.get(), f.rgb);
  }
  return f;
}

std::int64_t sheet_pixels(const GlyphSheet* sheet) {
  return static_cast<std::int64_t>(sheet->w) * sheet->h;
}

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

// The 256 run streams of the sheet, one after another, into memory already there.
void BM_EncodeGlyphRuns(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const Fixture& f = fixture_for(w, h);
  std::vector<std::uint8_t> out(kDc6FrameCount * glyph_runs_capacity(w, h));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(kDc6FrameCount); ++c) {
      total += encode_glyph_runs(out.data() + total, f.sheet.get(), w * (c % kSheetCells),
                                 h * (c / kSheetCells), w, h);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
  state.counters["stream_bytes"] = static_cast<double>(total);
}

// The whole font file in memory, allocation included.
void BM_BuildDc6Font(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const Fixture& f = fixture_for(w, h);
  for (auto _ : state) {
    Dc6Image font = build_dc6_font(f.sheet.get(), w, h);
    if (!font.bytes.data) {
      state.SkipWithError("build_dc6_font failed");
      break;
    }
    benchmark::DoNotOptimize(font.bytes.data.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

// The whole sheet from the font, bitmap creation and clearing included.
void BM_Dc6FontToSheet(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const Fixture& f = fixture_for(w, h);
  {
    GlyphSheetPtr check = dc6_font_to_sheet(f.font);
    if (!check || !same_pixels(check.get(), f.sheet.get())) {
      state.SkipWithError("the rendered sheet differs from the encoded one");
      return;
    }
  }
  for (auto _ : state) {
    GlyphSheetPtr sheet = dc6_font_to_sheet(f.font);
    benchmark::DoNotOptimize(sheet.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

// The 256 run streams drawn onto a sheet that already exists: the decode loop alone.
void BM_DecodeDc6Frames(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const Fixture& f = fixture_for(w, h);
  GlyphSheetPtr sheet = create_glyph_sheet(w * kSheetCells, h * kSheetCells);
  const std::uint8_t* bytes = f.font.bytes.data.get();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
      const std::uint8_t* frame_start = bytes + dc6_frame_pointer(f.font, i);
      const Dc6FrameHeader frame = read_dc6_frame_header(frame_start);
      const auto column = static_cast<std::int32_t>(i % kSheetCells);
      const auto row = static_cast<std::int32_t>(i / kSheetCells);
      decode_dc6_frame(frame_start + kDc6FrameHeaderSize, sheet.get(), frame.data_length,
                       column * w, h * (row + 1) - 1);
    }
    benchmark::DoNotOptimize(sheet->line[0]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

// The PCX side of a run, for comparison: the writer, the reader over memory (the graphics
// library's, which moves every byte through a call), and the header check.
void BM_EncodeSheetPcx(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  const PaletteColours colours{};
  for (auto _ : state) {
    OwnedBytes out;
    if (!encode_sheet_pcx(f.sheet.get(), colours, out)) {
      state.SkipWithError("encode_sheet_pcx failed");
      break;
    }
    benchmark::DoNotOptimize(out.data.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

void BM_ReadPcxPicture(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  for (auto _ : state) {
    const PcxPicture picture = read_pcx_picture(f.pcx.data.get(), f.pcx.size);
    if (!picture.indices) {
      state.SkipWithError("read_pcx_picture failed");
      break;
    }
    benchmark::DoNotOptimize(picture.indices.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

void BM_CheckPcxHeader(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(check_pcx_header(f.pcx.data.get(), f.pcx.size));
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

// The PNG side, over memory: the writer (a row at a time through libspng and zlib), the
// reader of indexed sheets, and the mapping of an RGB sheet back to the palette's indices.
void BM_EncodeSheetPng(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  if (!f.sheet) {
    state.SkipWithError("no sheet");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    OwnedBytes out;
    if (!encode_sheet_png(f.sheet.get(), bench_colours(), out)) {
      state.SkipWithError("encode_sheet_png failed");
      break;
    }
    size = out.size;
    benchmark::DoNotOptimize(out.data.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
  state.counters["png_bytes"] = static_cast<double>(size);
  state.counters["pcx_bytes"] = static_cast<double>(f.pcx.size);
}

void BM_ReadPngIndices(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  {
    const PngPicture check = read_png_indices(f.png.data.get(), f.png.size);
    if (!check.indices || !same_pixels(check.indices.get(), f.sheet.get())) {
      state.SkipWithError("the PNG sheet reads back to other pixels");
      return;
    }
  }
  for (auto _ : state) {
    const PngPicture picture = read_png_indices(f.png.data.get(), f.png.size);
    benchmark::DoNotOptimize(picture.indices.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
}

void BM_MapPngColoursRgb(benchmark::State& state) {
  const Fixture& f = fixture_for(static_cast<std::int32_t>(state.range(0)),
                                 static_cast<std::int32_t>(state.range(1)));
  {
    const PngColourMapping check = map_png_colours(f.rgb.data.get(), f.rgb.size, bench_colours());
    if (!check.indices || !same_pixels(check.indices.get(), f.sheet.get())) {
      state.SkipWithError("the RGB PNG sheet maps to other pixels");
      return;
    }
  }
  for (auto _ : state) {
    const PngColourMapping mapped = map_png_colours(f.rgb.data.get(), f.rgb.size, bench_colours());
    benchmark::DoNotOptimize(mapped.indices.get());
  }
  state.SetBytesProcessed(state.iterations() * sheet_pixels(f.sheet.get()));
  state.counters["rgb_png_bytes"] = static_cast<double>(f.rgb.size);
}

void cell_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cell_w", "cell_h"});
  b->Args({8, 16});     // a typical font: 128 x 256 sheet
  b->Args({256, 256});  // a 4096 x 4096 sheet
}

BENCHMARK(BM_EncodeGlyphRuns)->Apply(cell_sizes);
BENCHMARK(BM_BuildDc6Font)->Apply(cell_sizes);
BENCHMARK(BM_Dc6FontToSheet)->Apply(cell_sizes);
BENCHMARK(BM_DecodeDc6Frames)->Apply(cell_sizes);
BENCHMARK(BM_EncodeSheetPcx)->Apply(cell_sizes);
BENCHMARK(BM_ReadPcxPicture)->Apply(cell_sizes);
BENCHMARK(BM_CheckPcxHeader)->Apply(cell_sizes);

// The sheet codecs on the sample font's sheet too (cell size 0 x 0).
void sheet_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cell_w", "cell_h"});
  b->Args({0, 0});  // the sample font: a 128 x 256 sheet of drawn glyphs
  cell_sizes(b);
}
BENCHMARK(BM_EncodeSheetPcx)->Args({0, 0});
BENCHMARK(BM_ReadPcxPicture)->Args({0, 0});
BENCHMARK(BM_EncodeSheetPng)->Apply(sheet_sizes);
BENCHMARK(BM_ReadPngIndices)->Apply(sheet_sizes);
BENCHMARK(BM_MapPngColoursRgb)->Apply(sheet_sizes);

}  // namespace

int main(int argc, char** argv) {
  if (!start_graphics_library()) {
    std::fprintf(stderr, "the graphics library did not start\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
