#include "tests/plain_codecs.h"

#include "dc6/dc6_format.h"
#include "pcx/pcx_format.h"

void put_le16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes make_pcx_form(int width, int height, const Bytes& pixels, const PcxLayout& layout,
                    const Bytes& palette_rgb) {
  const int least = (width * layout.bits + 7) / 8;
  const int bytes_per_line =
      layout.bytes_per_line != 0 ? layout.bytes_per_line : least + (least & 1);
  Bytes file(kPcxHeaderSize, 0);
  file[0] = 0x0A;  // manufacturer
  file[1] = 5;     // version
  file[kPcxEncodingOffset] = layout.run_length ? 1 : 0;
  file[kPcxBitsOffset] = static_cast<std::uint8_t>(layout.bits);
  put_le16(file, kPcxXMaxOffset, width - 1);
  put_le16(file, kPcxYMaxOffset, height - 1);
  put_le16(file, 12, 72);  // dots per inch, across and down
  put_le16(file, 14, 72);
  file[kPcxPlanesOffset] = static_cast<std::uint8_t>(layout.planes);
  put_le16(file, kPcxBytesPerLineOffset, bytes_per_line);
  put_le16(file, 68, 1);  // palette information: colour
  const unsigned mask = (1u << layout.bits) - 1;
  for (int y = 0; y < height; ++y) {
    // The line: one plane after the other, pixel x at bit x * bits from the top of its plane.
    Bytes line(area(bytes_per_line, layout.planes), layout.padding);
    for (int p = 0; p < layout.planes; ++p) {
      for (int x = 0; x < width && (x + 1) * layout.bits <= bytes_per_line * 8; ++x) {
        const unsigned field =
            static_cast<unsigned>(pixels[area(y, width) + static_cast<std::size_t>(x)] >>
                                  (p * layout.bits)) &
            mask;
        const long bit =
            static_cast<long>(p) * bytes_per_line * 8 + static_cast<long>(x) * layout.bits;
        const int shift = 8 - layout.bits - static_cast<int>(bit % 8);
        std::uint8_t& byte = line[static_cast<std::size_t>(bit / 8)];
        byte = static_cast<std::uint8_t>((byte & ~(mask << shift)) | field << shift);
      }
    }
    if (!layout.run_length) {
      file.insert(file.end(), line.begin(), line.end());
      continue;
    }
    std::size_t x = 0;
    while (x < line.size()) {
      const std::uint8_t v = line[x];
      std::size_t run = 1;
      while (x + run < line.size() && run < kPcxRunCount && line[x + run] == v) ++run;
      if (run > 1 || v >= kPcxRunFlag) file.push_back(static_cast<std::uint8_t>(kPcxRunFlag | run));
      file.push_back(v);
      x += run;
    }
  }
  if (!palette_rgb.empty()) {
    file.push_back(kPcxPaletteMarker);
    file.insert(file.end(), palette_rgb.begin(), palette_rgb.end());
  }
  return file;
}

Bytes make_pcx(int width, int height, const Bytes& pixels, const Bytes& palette_rgb) {
  return make_pcx_form(width, height, pixels, PcxLayout(), palette_rgb);
}

DecodedPcx decode_pcx(const Bytes& file) {
  DecodedPcx d;
  if (file.size() < kPcxHeaderSize) return d;
  const std::uint8_t* header = file.data();
  d.width = load_le16(header + kPcxXMaxOffset) - load_le16(header + kPcxXMinOffset) + 1;
  d.height = load_le16(header + kPcxYMaxOffset) - load_le16(header + kPcxYMinOffset) + 1;
  d.run_length = file[kPcxEncodingOffset] != 0;
  d.bits = file[kPcxBitsOffset];
  d.planes = file[kPcxPlanesOffset];
  const int bytes_per_line = load_le16(header + kPcxBytesPerLineOffset);
  const bool indices = (d.bits == 1 || d.bits == 2 || d.bits == 4 || d.bits == 8) &&
                       d.planes >= 1 && d.bits * d.planes <= 8;
  if (!indices || d.width <= 0 || d.height <= 0 || bytes_per_line * 8 < d.width * d.bits) return d;
  // Only an 8-bit picture of one plane carries a 256-colour palette after its data.
  std::size_t end = file.size();
  if (d.bits == 8 && d.planes == 1 && file.size() >= kPcxHeaderSize + kPcxPaletteBlockSize &&
      file[file.size() - kPcxPaletteBlockSize] == kPcxPaletteMarker) {
    end = file.size() - kPcxPaletteBlockSize;
    d.palette.assign(file.begin() + static_cast<long>(end) + 1, file.end());
  }
  const std::size_t line_bytes = area(bytes_per_line, d.planes);
  const unsigned mask = (1u << d.bits) - 1;
  std::size_t pos = kPcxHeaderSize;
  d.pixels.assign(area(d.width, d.height), 0);
  Bytes line;
  for (int y = 0; y < d.height; ++y) {
    line.clear();
    while (line.size() < line_bytes) {
      if (pos >= end) return d;
      std::size_t count = 1;
      std::uint8_t v = file[pos++];
      if (d.run_length && (v & kPcxRunFlag) == kPcxRunFlag) {
        count = v & kPcxRunCount;
        if (pos >= end) return d;
        v = file[pos++];
      }
      line.insert(line.end(), count, v);
    }
    if (line.size() != line_bytes) return d;  // a run crossed the end of the line
    for (int x = 0; x < d.width; ++x) {
      unsigned index = 0;
      for (int p = 0; p < d.planes; ++p) {
        const long bit = static_cast<long>(p) * bytes_per_line * 8 + static_cast<long>(x) * d.bits;
        const unsigned field = static_cast<unsigned>(line[static_cast<std::size_t>(bit / 8)] >>
                                                     (8 - d.bits - bit % 8)) &
                               mask;
        index |= field << (p * d.bits);
      }
      d.pixels[area(y, d.width) + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
    }
  }
  d.ok = true;
  return d;
}

Bytes assemble_dc6(const std::vector<TestFrame>& frames, const std::vector<int>& pointers) {
  // Spelled out here rather than written by the program's own header writers.
  Bytes file = {6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0, 0, 1, 0, 0};
  file.resize(kDc6FirstFrameOffset, 0);
  std::vector<std::size_t> offsets;
  for (const TestFrame& f : frames) {
    const std::size_t at = file.size();
    offsets.push_back(at);
    file.resize(at + kDc6FrameHeaderSize, 0);
    store_le32(&file[at + 4], f.width);
    store_le32(&file[at + 8], f.height);
    const std::size_t end = at + kDc6FrameHeaderSize + f.stream.size() + kDc6TerminatorSize;
    store_le32(&file[at + 24], static_cast<std::int32_t>(end));  // next_frame_offset
    store_le32(&file[at + 28],                                   // data_length
               f.has_data_length ? f.data_length : static_cast<std::int32_t>(f.stream.size()));
    file.insert(file.end(), f.stream.begin(), f.stream.end());
    file.insert(file.end(), kDc6TerminatorSize, kDc6TerminatorByte);
  }
  for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
    const int frame = pointers.empty() ? static_cast<int>(i) : pointers[i];
    store_le32(&file[kDc6PointerTableOffset + 4 * i],
               static_cast<std::int32_t>(offsets[static_cast<std::size_t>(frame)]));
  }
  return file;
}

Bytes decode_dc6_sheet_for_test(const Bytes& file, int cell_width, int cell_height) {
  if (file.size() < kDc6FirstFrameOffset) return Bytes();
  const long sheet_w = 16L * cell_width;
  const long sheet_h = 16L * cell_height;
  Bytes sheet(static_cast<std::size_t>(sheet_w * sheet_h), 0);
  for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
    const std::int32_t at = load_le32(file.data() + kDc6PointerTableOffset + 4 * i);
    if (at < 0 || static_cast<std::size_t>(at) + kDc6FrameHeaderSize > file.size()) return Bytes();
    const std::int32_t length = load_le32(file.data() + at + 28);  // data_length
    long x = static_cast<long>(i % 16) * cell_width;
    long y = static_cast<long>(i / 16 + 1) * cell_height - 1;
    std::size_t pos = static_cast<std::size_t>(at) + kDc6FrameHeaderSize;
    long k = 0;
    while (k < length) {
      if (pos >= file.size()) return Bytes();
      const std::uint8_t code = file[pos++];
      ++k;
      if (code == kDc6EndOfRow) {
        --y;
        x = static_cast<long>(i % 16) * cell_width;
      } else if (code > kDc6SkipFlag) {
        x += code - kDc6SkipFlag;
      } else {
        for (int j = 0; j < code; ++j, ++x, ++k) {
          if (pos >= file.size()) return Bytes();
          const std::uint8_t p = file[pos++];
          if (x >= 0 && x < sheet_w && y >= 0 && y < sheet_h) {
            sheet[static_cast<std::size_t>(y * sheet_w + x)] = p;
          }
        }
      }
    }
  }
  return sheet;
}
