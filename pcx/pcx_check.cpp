#include "pcx/pcx_check.h"

#include "common/glyph_sheet.h"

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

}  // namespace

PcxForm check_pcx_header(const std::uint8_t* data, std::size_t size) {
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
  if (width <= 0 || height <= 0 || width > kMaxSheetSide || height > kMaxSheetSide ||
      width * height > kMaxSheetPixels) {
    return refused;
  }
  const std::int64_t bytes_per_line = load_le16(data + kPcxBytesPerLineOffset);
  if (bytes_per_line * 8 < width * form.bits) return refused;
  form.run_length = data[kPcxEncodingOffset] != 0;
  form.width = static_cast<int>(width);
  form.height = static_cast<int>(height);
  form.bytes_per_line = static_cast<int>(bytes_per_line);
  return form;
}

std::size_t pcx_data_end(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  if (form.bits == 8 && form.planes == 1 && size >= kPcxHeaderSize + kPcxPaletteBlockSize &&
      data[size - kPcxPaletteBlockSize] == kPcxPaletteMarker) {
    return size - kPcxPaletteBlockSize;
  }
  return size;
}
