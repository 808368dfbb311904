#include "png/png_reader.h"

#include <zlib.h>

#include <cstring>

#include "png/png_format.h"

namespace {

constexpr std::size_t kChunkOverhead = 12;  // length, type and CRC

std::uint32_t load_be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool is_type(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The IDAT chunks' data inflated and counted, chunk by chunk; the output is thrown away.
struct StreamCheck {
  z_stream stream{};
  bool started = false;
  bool ended = false;
  std::int64_t inflated = 0;
  std::int64_t limit = 0;
  ~StreamCheck() {
    if (started) inflateEnd(&stream);
  }
};

// Takes the data of the next IDAT chunk. False when the stream is broken, goes on past
// `limit` bytes, or has ended before (data after its end).
bool take_idat(StreamCheck& check, const std::uint8_t* data, std::uint32_t length) {
  if (length == 0) return true;
  if (check.ended) return false;
  std::uint8_t out[16384];
  check.stream.next_in = const_cast<Bytef*>(data);
  check.stream.avail_in = length;
  do {
    check.stream.next_out = out;
    check.stream.avail_out = sizeof out;
    const int status = inflate(&check.stream, Z_NO_FLUSH);
    check.inflated += static_cast<std::int64_t>(sizeof out - check.stream.avail_out);
    if (check.inflated > check.limit) return false;
    if (status == Z_STREAM_END) {
      check.ended = true;
      return check.stream.avail_in == 0;
    }
    if (status == Z_BUF_ERROR && check.stream.avail_in == 0) return true;  // wants more data
    if (status != Z_OK) return false;
    // A full output block may leave more to come out of what was taken.
  } while (check.stream.avail_in > 0 || check.stream.avail_out == 0);
  return true;
}

}  // namespace

SpngContext open_png_reader(const std::uint8_t* data, std::size_t size) {
  SpngContext ctx(spng_ctx_new(0));
  if (!ctx) return ctx;
  const auto side = static_cast<std::uint32_t>(kMaxSheetSide);
  if (spng_set_png_buffer(ctx.get(), data, size) != 0 ||
      spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR) != 0 ||
      spng_set_image_limits(ctx.get(), side, side) != 0 ||
      spng_set_chunk_limits(ctx.get(), kPngChunkLimit, kPngChunkCacheLimit) != 0) {
    ctx.reset();
  }
  return ctx;
}

PngChunks check_png_chunks(const std::uint8_t* data, std::size_t size, const PngForm& form) {
  PngChunks found;
  const std::int64_t filtered_size = png_filtered_size(form);
  const bool grey = form.colour_type == kPngGrey || form.colour_type == kPngGreyAlpha;
  StreamCheck check;
  check.limit = filtered_size;
  if (inflateInit(&check.stream) != Z_OK) return found;
  check.started = true;
  int palettes = 0;
  int transparencies = 0;
  std::size_t at = kPngSignatureSize;
  while (at <= size && size - at >= kChunkOverhead) {
    const std::uint32_t length = load_be32(data + at);
    if (length > size - at - kChunkOverhead) return found;
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* chunk_data = data + at + 8;
    if (is_type(type, "IDAT")) {
      if (!take_idat(check, chunk_data, length)) return found;
    } else if (is_type(type, "PLTE")) {
      ++palettes;
    } else if (is_type(type, "tRNS")) {
      found.has_trns = true;
      ++transparencies;
    } else if (is_type(type, "IEND")) {
      found.exact = check.ended && check.inflated == filtered_size &&
                    size - at == kChunkOverhead + length && palettes <= (grey ? 0 : 1) &&
                    transparencies <= 1;
      return found;
    }
    at += kChunkOverhead + length;
  }
  return found;
}
