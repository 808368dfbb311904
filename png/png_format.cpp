#include "png/png_format.h"

#include <zlib.h>

#include <cstring>

#include "png/png_reader.h"

namespace {

// The signature, then IHDR: length 4, type 4, data 13, CRC 4.
constexpr std::size_t kIhdrTypeOffset = kPngSignatureSize + 4;
constexpr std::size_t kIhdrCrcOffset = kIhdrTypeOffset + 4 + 13;
constexpr std::size_t kIhdrEnd = kIhdrCrcOffset + 4;

// libspng checks IHDR's CRC only once it reads the next chunk's header.
bool ihdr_crc_is_right(const std::uint8_t* data, std::size_t size) {
  if (size < kIhdrEnd) return false;
  const std::uint8_t* stored = data + kIhdrCrcOffset;
  const std::uint32_t crc = std::uint32_t{stored[0]} << 24 | std::uint32_t{stored[1]} << 16 |
                            std::uint32_t{stored[2]} << 8 | stored[3];
  return crc32(crc32(0, nullptr, 0), data + kIhdrTypeOffset, kIhdrCrcOffset - kIhdrTypeOffset) ==
         crc;
}

}  // namespace

bool is_png(const std::uint8_t* data, std::size_t size) {
  return size >= kPngSignatureSize && std::memcmp(data, kPngSignature, kPngSignatureSize) == 0;
}

PngForm check_png_header(const std::uint8_t* data, std::size_t size) {
  PngForm form;
  if (!is_png(data, size)) return form;
  const SpngContext ctx = open_png_reader(data, size);
  spng_ihdr ihdr{};
  // libspng reads the signature and IHDR only, and refuses a side of 0 or past the limits.
  if (!ctx || spng_get_ihdr(ctx.get(), &ihdr) != 0 || !ihdr_crc_is_right(data, size)) {
    return form;
  }
  if (std::int64_t{ihdr.width} * std::int64_t{ihdr.height} > kMaxSheetPixels) return form;
  form.kind = ihdr.color_type == kPngIndexed ? PngKind::indexed : PngKind::colour;
  form.width = static_cast<int>(ihdr.width);
  form.height = static_cast<int>(ihdr.height);
  form.bit_depth = ihdr.bit_depth;
  form.colour_type = ihdr.color_type;
  form.interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
  return form;
}

int png_channels(int colour_type) {
  switch (colour_type) {
    case kPngGreyAlpha:
      return 2;
    case kPngRgb:
      return 3;
    case kPngRgbAlpha:
      return 4;
    default:  // grey, indexed
      return 1;
  }
}

std::int64_t png_filtered_size(const PngForm& form) {
  const std::int64_t bits_per_pixel = std::int64_t{png_channels(form.colour_type)} * form.bit_depth;
  const auto pass_size = [&](std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return std::int64_t{0};
    return height * (1 + (width * bits_per_pixel + 7) / 8);
  };
  if (!form.interlaced) return pass_size(form.width, form.height);
  std::int64_t size = 0;
  for (int p = 0; p < kAdam7Passes; ++p) {
    size += pass_size((form.width - kAdam7XStart[p] + kAdam7XStep[p] - 1) / kAdam7XStep[p],
                      (form.height - kAdam7YStart[p] + kAdam7YStep[p] - 1) / kAdam7YStep[p]);
  }
  return size;
}
