// Throughput of the run-stream encoder and the decoder, in bytes of sheet pixels per second,
// on a typical 8 x 16 font and on a 4096 x 4096 sheet of 256 x 256 cells.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "bench/glyph_like_sheet.h"
#include "common/glyph_sheet.h"
#include "dc6/dc6_decoder.h"
#include "dc6/dc6_encoder.h"
#include "pcx/pcx_check.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_library.h"

namespace {

struct Fixture {
  GlyphSheetPtr sheet;
  Dc6Image font;
  OwnedBytes pcx;  // the sheet as a PCX picture
};

// One sheet and its font per cell size, made on first use and kept for the whole run.
const Fixture& fixture_for(std::int32_t cell_width, std::int32_t cell_height) {
  static std::map<std::pair<std::int32_t, std::int32_t>, Fixture> fixtures;
  Fixture& f = fixtures[{cell_width, cell_height}];
  if (!f.sheet) {
    f.sheet = make_glyph_like_sheet(cell_width, cell_height, 0x5eed1234u);
    f.font = build_dc6_font(f.sheet.get(), cell_width, cell_height);
    encode_sheet_pcx(f.sheet.get(), PaletteColours{}, f.pcx);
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
