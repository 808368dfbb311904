#include "driver/pcx_form.h"

#include "dc6/glyph_sheet.h"

namespace {

PcxKind kind_of_layout(int bits, int planes) {
  if (bits == 8) {
    if (planes == 1) return PcxKind::indexed;
    if (planes == 3) return PcxKind::truecolour;
    if (planes == 4) return PcxKind::truecolour_alpha;
    return PcxKind::refused;
  }
  if (planes == 1 && (bits == 1 || bits == 2 || bits == 4)) return PcxKind::indexed;
  if (bits == 1 && planes >= 2 && planes <= 4) return PcxKind::indexed;
  return PcxKind::refused;
}

// Where the picture data must end: before the 256-colour palette when the file ends in one.
std::size_t picture_data_end(const std::uint8_t* data, std::size_t size) {
  if (size >= kPcxHeaderSize + kPcxPaletteBlockSize &&
      data[size - kPcxPaletteBlockSize] == kPcxPaletteMarker) {
    return size - kPcxPaletteBlockSize;
  }
  return size;
}

// True when `height` lines of `line_bytes` bytes of run-length data lie before `end`, no run
// crossing the end of a line (the library's reader would cut such a run there and lose the rest).
bool run_length_lines_fit(const std::uint8_t* data, std::size_t end, std::int64_t height,
                          std::int64_t line_bytes) {
  std::size_t pos = kPcxHeaderSize;
  for (std::int64_t y = 0; y < height; ++y) {
    std::int64_t x = 0;
    while (x < line_bytes) {
      if (pos >= end) return false;
      const std::uint8_t code = data[pos++];
      if ((code & kPcxRunFlag) != kPcxRunFlag) {
        ++x;
        continue;
      }
      if (pos >= end) return false;
      ++pos;
      x += code & kPcxRunCount;
      if (x > line_bytes) return false;
    }
  }
  return true;
}

}  // namespace

PcxForm check_pcx_bytes(const std::uint8_t* data, std::size_t size) {
  const PcxForm refused;
  if (size < kPcxHeaderSize) return refused;
  PcxForm form;
  form.bits = data[kPcxBitsOffset];
  form.planes = data[kPcxPlanesOffset];
  form.kind = kind_of_layout(form.bits, form.planes);
  if (form.kind == PcxKind::refused) return refused;

  const std::int64_t width =
      std::int64_t{load_le16(data + kPcxXMaxOffset)} - load_le16(data + kPcxXMinOffset) + 1;
  const std::int64_t height =
      std::int64_t{load_le16(data + kPcxYMaxOffset)} - load_le16(data + kPcxYMinOffset) + 1;
  if (width <= 0 || height <= 0 || width * height > kMaxSheetPixels) return refused;
  const std::int64_t bytes_per_line = load_le16(data + kPcxBytesPerLineOffset);
  if (bytes_per_line * 8 < width * form.bits) return refused;

  form.run_length = data[kPcxEncodingOffset] != 0;
  const std::size_t end = picture_data_end(data, size);
  const std::int64_t line_bytes = bytes_per_line * form.planes;
  const bool lines_fit =
      form.run_length ? run_length_lines_fit(data, end, height, line_bytes)
                      : static_cast<std::int64_t>(end - kPcxHeaderSize) >= height * line_bytes;
  if (!lines_fit) return refused;

  form.width = static_cast<int>(width);
  form.height = static_cast<int>(height);
  form.bytes_per_line = static_cast<int>(bytes_per_line);
  return form;
}
