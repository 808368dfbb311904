// The conversion of one file in memory, as the web page's module runs it (web/web_conversion.cpp,
// the input, the palette file and the output all in memory), timed in the native build:
//   convert_in_memory RUNS NAME FILE PALETTE_FILE
// converts FILE, under the name NAME, RUNS times and prints the status, the output's size and the
// median time of one conversion in milliseconds, the input's copy into a block of its own
// included (the page copies it into the module's memory).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "pcx/pcx_library.h"
#include "web/web_conversion.h"

namespace {

std::vector<std::uint8_t> read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s RUNS NAME FILE PALETTE_FILE\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::vector<std::uint8_t> file = read_all(argv[3]);
  const std::vector<std::uint8_t> palette = read_all(argv[4]);
  if (runs < 1 || !start_graphics_library()) return 2;
  std::vector<double> milliseconds;
  int status = 1;
  std::size_t output_size = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    {
      WebInput input;
      input.name = argv[2];
      if (!reserve_bytes(input.file, file.size())) return 2;
      std::memcpy(input.file.data.get(), file.data(), file.size());
      input.file.size = file.size();
      input.palette_name = "act1.dat";
      input.palette = palette.data();
      input.palette_size = palette.size();
      WebResult result;
      convert_for_web(input, result);
      status = result.status;
      output_size = result.outputs.empty() ? 0 : result.outputs[0].bytes.size;
    }  // and its results released, as the page's call releases them
    const auto end = std::chrono::steady_clock::now();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("%d %zu %.3f\n", status, output_size, milliseconds[milliseconds.size() / 2]);
  return 0;
}
