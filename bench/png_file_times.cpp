// Times the PNG reader and writer on sheet files, in this process and in memory, for the
// comparison with another PNG library on the same files (bench/png_against_pillow.py):
//   png_file_times RUNS FILE...
// For each file (an 8-bit indexed PNG sheet): the median of RUNS reads of its indices
// (read_png_indices, from the file's bytes in memory) and of RUNS writes of them back
// (encode_sheet_png with the file's PLTE, into memory); one line a file:
//   FILE read_ms write_ms written_bytes
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "pcx/pcx_library.h"
#include "png/png_decoder.h"
#include "png/png_encoder.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s RUNS FILE...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (!start_graphics_library()) return 1;
  for (int f = 2; f < argc; ++f) {
    std::ifstream in(argv[f], std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
    PngPicture picture = read_png_indices(data, file.size());
    if (picture.kind != PngKind::indexed) {
      std::fprintf(stderr, "%s: not an indexed PNG sheet\n", argv[f]);
      return 1;
    }
    std::vector<double> reads;
    std::vector<double> writes;
    std::size_t written = 0;
    for (int r = 0; r < runs; ++r) {
      auto start = std::chrono::steady_clock::now();
      const PngPicture read = read_png_indices(data, file.size());
      reads.push_back(milliseconds_since(start));
      start = std::chrono::steady_clock::now();
      OwnedBytes out;
      if (!read.indices || !encode_sheet_png(read.indices.get(), picture.palette.rgb, out)) {
        std::fprintf(stderr, "%s: cannot be read and written again\n", argv[f]);
        return 1;
      }
      writes.push_back(milliseconds_since(start));
      written = out.size;
    }
    std::printf("%s %.3f %.3f %zu\n", argv[f], median(reads), median(writes), written);
  }
  return 0;
}
