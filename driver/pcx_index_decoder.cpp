#include "driver/pcx_index_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reads the next line (all its planes, one after the other) into `line`. The pre-check has
// seen every line in the file and no run crossing a line's end; the bounds here only keep a
// wrong form from reading or writing outside the buffers.
bool read_line(const std::uint8_t* data, std::size_t size, bool run_length, std::size_t& pos,
               std::vector<std::uint8_t>& line) {
  const std::size_t line_bytes = line.size();
  if (!run_length) {
    if (size < pos || size - pos < line_bytes) return false;
    std::memcpy(line.data(), data + pos, line_bytes);
    pos += line_bytes;
    return true;
  }
  std::size_t x = 0;
  while (x < line_bytes) {
    if (pos >= size) return false;
    const std::uint8_t code = data[pos++];
    if ((code & kPcxRunFlag) != kPcxRunFlag) {
      line[x++] = code;
      continue;
    }
    if (pos >= size) return false;
    const std::uint8_t value = data[pos++];
    const std::size_t count = std::min<std::size_t>(code & kPcxRunCount, line_bytes - x);
    std::memset(line.data() + x, value, count);
    x += count;
  }
  return true;
}

// One row of indices from a line of `bits`-bit pixels packed in one plane.
void unpack_packed(const std::uint8_t* line, int bits, int width, std::uint8_t* row) {
  const unsigned mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const long bit = static_cast<long>(x) * bits;
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    row[x] = static_cast<std::uint8_t>((line[bit / 8] >> shift) & mask);
  }
}

// One row of indices from a line of 1-bit planes, plane p giving bit p.
void unpack_planes(const std::uint8_t* line, int planes, int bytes_per_line, int width,
                   std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const int byte = x / 8;
    const int shift = 7 - x % 8;
    unsigned index = 0;
    for (int p = 0; p < planes; ++p) {
      index |= ((line[static_cast<std::size_t>(p) * bytes_per_line + byte] >> shift) & 1u) << p;
    }
    row[x] = static_cast<std::uint8_t>(index);
  }
}

}  // namespace

BitmapPtr decode_pcx_indices(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  if (form.width <= 0 || form.height <= 0 || form.bits * form.planes > 8) return nullptr;
  if (static_cast<long>(form.bytes_per_line) * 8 < static_cast<long>(form.width) * form.bits) {
    return nullptr;
  }
  BitmapPtr picture(create_bitmap(form.width, form.height));
  if (!picture) return nullptr;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(form.bytes_per_line) * form.planes);
  std::size_t pos = kPcxHeaderSize;
  for (int y = 0; y < form.height; ++y) {
    if (!read_line(data, size, form.run_length, pos, line)) return nullptr;
    std::uint8_t* row = picture->line[y];
    if (form.bits == 8) {
      std::memcpy(row, line.data(), static_cast<std::size_t>(form.width));
    } else if (form.planes == 1) {
      unpack_packed(line.data(), form.bits, form.width, row);
    } else {
      unpack_planes(line.data(), form.planes, form.bytes_per_line, form.width, row);
    }
  }
  return picture;
}
