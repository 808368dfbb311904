#include "tests/plain_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "png/png_format.h"

namespace {

void put_be32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t chunk_crc(const std::uint8_t* type_and_data, std::size_t size) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), type_and_data, static_cast<uInt>(size)));
}

// Appends the samples of one row of a pass (`count` pixels from x0, every step), packed.
void pack_row(Bytes& out, const PlainPicture& p, int y, int x0, int step, int count) {
  const int channels = png_channels(p.colour_type);
  unsigned byte = 0;
  int bits_in_byte = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x0 + i * step);
    for (int c = 0; c < channels; ++c) {
      const unsigned s =
          p.samples[pixel * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      if (p.bit_depth == 16) {
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
      } else if (p.bit_depth == 8) {
        out.push_back(static_cast<std::uint8_t>(s));
      } else {
        byte = byte << p.bit_depth | s;
        bits_in_byte += p.bit_depth;
        if (bits_in_byte == 8) {
          out.push_back(static_cast<std::uint8_t>(byte));
          byte = 0;
          bits_in_byte = 0;
        }
      }
    }
  }
  if (bits_in_byte > 0) out.push_back(static_cast<std::uint8_t>(byte << (8 - bits_in_byte)));
}

}  // namespace

Bytes png_chunk_bytes(const PngChunk& chunk) {
  Bytes b;
  put_be32(b, static_cast<std::uint32_t>(chunk.data.size()));
  b.insert(b.end(), chunk.type.begin(), chunk.type.end());
  b.insert(b.end(), chunk.data.begin(), chunk.data.end());
  put_be32(b, chunk_crc(b.data() + 4, b.size() - 4));
  return b;
}

Bytes png_file(const std::vector<PngChunk>& chunks) {
  Bytes file(kPngSignature, kPngSignature + kPngSignatureSize);
  for (const PngChunk& chunk : chunks) {
    const Bytes b = png_chunk_bytes(chunk);
    file.insert(file.end(), b.begin(), b.end());
  }
  return file;
}

std::vector<PngChunk> png_chunks(const Bytes& file) {
  std::vector<PngChunk> chunks;
  std::size_t at = kPngSignatureSize;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = be32(file.data() + at);
    if (length > file.size() - at - 12) break;
    PngChunk chunk;
    chunk.type.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunks.push_back(chunk);
    at += 12 + length;
  }
  return chunks;
}

Bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                bool interlaced) {
  Bytes b;
  put_be32(b, width);
  put_be32(b, height);
  b.push_back(static_cast<std::uint8_t>(bit_depth));
  b.push_back(static_cast<std::uint8_t>(colour_type));
  b.push_back(0);  // deflate
  b.push_back(0);  // adaptive filtering
  b.push_back(interlaced ? 1 : 0);
  return b;
}

Bytes zlib_stream(const Bytes& data, bool finished) {
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) return {};
  Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, finished ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = finished ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done ? out : Bytes();
}

PlainPicture plain_picture(int width, int height, int colour_type, int bit_depth, bool interlaced) {
  PlainPicture p;
  p.width = width;
  p.height = height;
  p.colour_type = colour_type;
  p.bit_depth = bit_depth;
  p.interlaced = interlaced;
  return p;
}

Bytes filtered_scanlines(const PlainPicture& p) {
  Bytes out;
  const auto pass = [&](int x0, int y0, int dx, int dy) {
    const int count = (p.width - x0 + dx - 1) / dx;
    if (count <= 0) return;
    for (int y = y0; y < p.height; y += dy) {
      out.push_back(0);  // filter type 0: the samples as they are
      pack_row(out, p, y, x0, dx, count);
    }
  };
  if (!p.interlaced) {
    pass(0, 0, 1, 1);
  } else {
    for (int i = 0; i < kAdam7Passes; ++i) {
      pass(kAdam7XStart[i], kAdam7YStart[i], kAdam7XStep[i], kAdam7YStep[i]);
    }
  }
  return out;
}

std::vector<PngChunk> plain_png_chunks(const PlainPicture& p) {
  std::vector<PngChunk> chunks;
  chunks.push_back(
      {"IHDR", ihdr_data(static_cast<std::uint32_t>(p.width), static_cast<std::uint32_t>(p.height),
                         p.bit_depth, p.colour_type, p.interlaced)});
  if (!p.plte.empty()) chunks.push_back({"PLTE", p.plte});
  if (!p.trns.empty()) chunks.push_back({"tRNS", p.trns});
  chunks.push_back({"IDAT", zlib_stream(filtered_scanlines(p))});
  chunks.push_back({"IEND", {}});
  return chunks;
}

Bytes plain_png(const PlainPicture& picture) { return png_file(plain_png_chunks(picture)); }

PlainIndexedPng read_plain_indexed_png(const Bytes& file) {
  PlainIndexedPng read;
  if (file.size() < kPngSignatureSize ||
      std::memcmp(file.data(), kPngSignature, kPngSignatureSize) != 0) {
    return read;
  }
  Bytes stream;
  std::size_t at = kPngSignatureSize;
  bool ended = false;
  while (at + 12 <= file.size() && !ended) {
    const std::uint32_t length = be32(file.data() + at);
    if (length > file.size() - at - 12) return read;
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = file.data() + at + 8;
    if (be32(data + length) != chunk_crc(file.data() + at + 4, 4 + length)) return read;
    read.types.push_back(type);
    if (type == "IHDR") {
      if (length != 13 || data[8] != 8 || data[9] != 3 || data[12] != 0) return read;
      read.width = static_cast<int>(be32(data));
      read.height = static_cast<int>(be32(data + 4));
    } else if (type == "PLTE") {
      read.plte.assign(data, data + length);
    } else if (type == "IDAT") {
      stream.insert(stream.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || at != file.size() || read.width <= 0 || read.height <= 0) return read;
  const std::size_t row = static_cast<std::size_t>(read.width) + 1;
  uLongf size = static_cast<uLongf>(row * static_cast<std::size_t>(read.height));
  Bytes rows(size + 1);  // one byte more: a longer stream shows
  uLongf inflated = static_cast<uLongf>(rows.size());
  if (uncompress(rows.data(), &inflated, stream.data(), static_cast<uLong>(stream.size())) !=
          Z_OK ||
      inflated != size) {
    return read;
  }
  for (int y = 0; y < read.height; ++y) {
    const std::uint8_t* line = rows.data() + static_cast<std::size_t>(y) * row;
    if (line[0] != 0) return read;
    read.pixels.insert(read.pixels.end(), line + 1, line + row);
  }
  read.ok = true;
  return read;
}

namespace {

// The Paeth predictor of the filter type 4.
int paeth_predictor(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Undoes the filter of one row in place: `previous` is the row above as unfiltered (zeros for
// the first row of a pass), `bpp` the bytes of a whole pixel (at least 1). False for a filter
// type past 4.
bool unfilter_row(int filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t size,
                  std::size_t bpp) {
  for (std::size_t i = 0; i < size; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int up = previous[i];
    const int up_left = i >= bpp ? previous[i - bpp] : 0;
    int predicted = 0;
    switch (filter) {
      case 0:
        break;
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        predicted = (left + up) / 2;
        break;
      case 4:
        predicted = paeth_predictor(left, up, up_left);
        break;
      default:
        return false;
    }
    row[i] = static_cast<std::uint8_t>(row[i] + predicted);
  }
  return true;
}

// Sample i of a row of `bits`-bit samples, from each byte's most significant bit.
unsigned sample_of_row(const std::uint8_t* row, int bits, std::size_t i) {
  if (bits == 16) return static_cast<unsigned>(row[2 * i]) << 8 | row[2 * i + 1];
  if (bits == 8) return row[i];
  const std::size_t bit = i * static_cast<std::size_t>(bits);
  const unsigned shift = 8u - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
  return (static_cast<unsigned>(row[bit / 8]) >> shift) & ((1u << bits) - 1);
}

}  // namespace

DecodedPng decode_png(const Bytes& file) {
  DecodedPng d;
  if (file.size() < kPngSignatureSize ||
      std::memcmp(file.data(), kPngSignature, kPngSignatureSize) != 0) {
    return d;
  }
  Bytes stream;
  bool has_header = false;
  for (const PngChunk& chunk : png_chunks(file)) {
    if (chunk.type == "IHDR" && chunk.data.size() == 13) {
      d.width = static_cast<int>(be32(chunk.data.data()));
      d.height = static_cast<int>(be32(chunk.data.data() + 4));
      d.bit_depth = chunk.data[8];
      d.colour_type = chunk.data[9];
      d.interlaced = chunk.data[12] == 1;
      has_header = true;
    } else if (chunk.type == "PLTE") {
      d.plte = chunk.data;
    } else if (chunk.type == "tRNS") {
      d.trns = chunk.data;
    } else if (chunk.type == "IDAT") {
      stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    }
  }
  if (!has_header || d.width <= 0 || d.height <= 0 || d.bit_depth <= 0) return d;
  PngForm form;
  form.width = d.width;
  form.height = d.height;
  form.bit_depth = d.bit_depth;
  form.colour_type = d.colour_type;
  form.interlaced = d.interlaced;
  Bytes rows(static_cast<std::size_t>(png_filtered_size(form)));
  uLongf inflated = static_cast<uLongf>(rows.size());
  if (uncompress(rows.data(), &inflated, stream.data(), static_cast<uLong>(stream.size())) !=
          Z_OK ||
      inflated != rows.size()) {
    return d;
  }
  const int channels = png_channels(d.colour_type);
  const std::size_t bits_per_pixel = static_cast<std::size_t>(channels * d.bit_depth);
  const std::size_t bpp = std::max<std::size_t>(1, bits_per_pixel / 8);
  d.samples.assign(area(d.width, d.height) * static_cast<std::size_t>(channels), 0);
  std::size_t at = 0;
  const auto pass = [&](int x0, int y0, int dx, int dy) {
    const int count = (d.width - x0 + dx - 1) / dx;
    if (count <= 0 || y0 >= d.height) return true;
    const std::size_t size = (static_cast<std::size_t>(count) * bits_per_pixel + 7) / 8;
    Bytes previous(size, 0);
    for (int y = y0; y < d.height; y += dy) {
      std::uint8_t* row = rows.data() + at + 1;
      if (!unfilter_row(rows[at], row, previous.data(), size, bpp)) return false;
      for (int i = 0; i < count; ++i) {
        const std::size_t pixel = area(y, d.width) + static_cast<std::size_t>(x0 + i * dx);
        for (int c = 0; c < channels; ++c) {
          d.samples[pixel * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
              sample_of_row(row, d.bit_depth, static_cast<std::size_t>(i * channels + c));
        }
      }
      previous.assign(row, row + size);
      at += 1 + size;
    }
    return true;
  };
  if (!d.interlaced) {
    d.ok = pass(0, 0, 1, 1);
    return d;
  }
  d.ok = true;
  for (int i = 0; i < kAdam7Passes && d.ok; ++i) {
    d.ok = pass(kAdam7XStart[i], kAdam7YStart[i], kAdam7XStep[i], kAdam7YStep[i]);
  }
  return d;
}
