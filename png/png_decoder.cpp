// The PNG header check, the checks of a file that libspng leaves to its caller, and the two
// readers of a sheet's picture.
#include "png/png_decoder.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "common/owned_bytes.h"

namespace {

// --- the reading context, and the checks libspng leaves to its caller ---------------------

struct SpngContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngContextFree>;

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

// A context reading the PNG in data[0, size), which must outlive it: a bad CRC fails the read
// in every chunk, critical or ancillary (libspng's default drops an ancillary chunk with a bad
// CRC unnoticed); sides beyond kMaxSheetSide fail at IHDR; the chunks kept bounded by
// kPngChunkLimit and kPngChunkCacheLimit. Null when out of memory.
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

// What check_png_chunks finds.
struct PngChunks {
  bool exact = false;     // the picture data and the file end where they must
  bool has_trns = false;  // the file holds a tRNS chunk
};

// Walks the chunks of a PNG that libspng has read to its IEND without fault (`form` as
// check_png_header found it): `exact` when the data of the IDAT chunks, joined, is one zlib
// stream that inflates to png_filtered_size(form) bytes with a good check value and ends with
// the last byte of IDAT data; the file ends with IEND; and there is at most one PLTE, none in
// a grey picture, and at most one tRNS (libspng takes the last of two PLTE chunks, and lets a
// grey picture's PLTE and a second tRNS pass). libspng stops inflating once it has the last
// row and reads nothing past IEND, so a stream cut after its last row, data after the stream,
// or bytes after the file's end would pass it unseen. The walk stops as soon as the stream is
// longer than the picture: a stream that inflates to gigabytes costs no more than the picture.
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

// --- the header ---------------------------------------------------------------------------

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

// --- scanlines ----------------------------------------------------------------------------

// Where the pixels of one decoded scanline go: `count` pixels of row y, from x0 every step.
struct ScanlinePlace {
  int y;
  int x0;
  int step;
  int count;
};

// Sample i of a row of `bits`-bit samples (1, 2, 4 or 8), packed from each byte's most
// significant bit.
inline unsigned packed_sample(const std::uint8_t* row, unsigned bits, std::size_t i) {
  const std::size_t bit = i * bits;
  const auto shift = static_cast<unsigned>(8 - bits - bit % 8);
  return (static_cast<unsigned>(row[bit / 8]) >> shift) & ((1u << bits) - 1);
}

// Decodes the picture of `ctx` (which read `data`, `form` as check_png_header found it) a
// scanline at a time, handing each, samples as stored, to `visit` with its place; then reads
// the chunks after the picture to IEND and checks the file's end (check_png_chunks). False
// when any of it fails. `has_trns` tells whether the file holds a tRNS chunk.
template <typename Visit>
bool decode_scanlines(spng_ctx* ctx, const PngForm& form, const std::uint8_t* data,
                      std::size_t size, bool& has_trns, Visit&& visit) {
  const std::int64_t bits_per_pixel = std::int64_t{png_channels(form.colour_type)} * form.bit_depth;
  OwnedBytes scanline;
  const auto scanline_bytes = static_cast<std::size_t>((form.width * bits_per_pixel + 7) / 8);
  if (!reserve_bytes(scanline, scanline_bytes)) return false;
  for (;;) {
    spng_row_info row{};
    if (spng_get_row_info(ctx, &row) != 0) return false;
    const int status = spng_decode_scanline(ctx, scanline.data.get(), scanline_bytes);
    if (status != 0 && status != SPNG_EOI) return false;
    ScanlinePlace place{static_cast<int>(row.row_num), 0, 1, form.width};
    if (form.interlaced) {
      place.x0 = kAdam7XStart[row.pass];
      place.step = kAdam7XStep[row.pass];
      place.count = (form.width - place.x0 + place.step - 1) / place.step;
    }
    visit(scanline.data.get(), place);
    if (status == SPNG_EOI) break;
  }
  if (spng_decode_chunks(ctx) != 0) return false;
  const PngChunks chunks = check_png_chunks(data, size, form);
  has_trns = chunks.has_trns;
  return chunks.exact;
}

// Starts the progressive decoding of the picture whose form check_png_header found: the
// chunks before the first IDAT are read; the rows come as stored (SPNG_FMT_RAW: 16-bit
// samples big-endian, nothing converted).
SpngContext start_decoding(const std::uint8_t* data, std::size_t size) {
  SpngContext ctx = open_png_reader(data, size);
  if (ctx && spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE) != 0) {
    ctx.reset();
  }
  return ctx;
}

// True when libspng holds a tRNS chunk exactly when the file has one: it drops a tRNS it
// cannot take, and the file is then not read as it was meant to be.
bool trns_taken(spng_ctx* ctx, bool has_trns) {
  spng_trns trns{};
  return (spng_get_trns(ctx, &trns) == 0) == has_trns;
}

// --- colour pictures ----------------------------------------------------------------------

struct ColourMapper {
  const ColourTable* table;
  GlyphSheet* indices;
  bool keyed = false;             // a tRNS colour: samples that make index 0
  std::array<unsigned, 3> key{};  // grey, or red, green, blue, as stored
  std::array<bool, kPaletteColours> slot_used{};
  std::uint32_t last_colour = 0;  // the last colour looked up, and its slot
  int last_slot = -1;
  // The first pixel in reading order that keeps the picture from being mapped, if any.
  bool fault = false;
  PngColourMapping::Outcome fault_outcome = PngColourMapping::Outcome::refused;
  int fault_x = 0;
  int fault_y = 0;
  std::uint32_t fault_colour = 0;

  bool before_fault(int x, int y) const {
    return !fault || y < fault_y || (y == fault_y && x < fault_x);
  }
  void note_fault(PngColourMapping::Outcome outcome, int x, int y, std::uint32_t colour) {
    fault = true;
    fault_outcome = outcome;
    fault_x = x;
    fault_y = y;
    fault_colour = colour;
  }
};

// Sample i of a row of kBits-bit samples.
template <unsigned kBits>
unsigned sample_at(const std::uint8_t* samples, std::size_t i) {
  if constexpr (kBits == 16) {
    return static_cast<unsigned>(samples[2 * i]) << 8 | samples[2 * i + 1];
  } else if constexpr (kBits == 8) {
    return samples[i];
  } else {
    return packed_sample(samples, kBits, i);
  }
}

// A colour sample as 8 bits; `exact` turns false for a 16-bit sample of two different bytes.
template <unsigned kBits>
std::uint32_t eight_bits(unsigned sample, bool& exact) {
  if constexpr (kBits == 16) {
    exact = exact && (sample >> 8) == (sample & 0xFF);
    return sample >> 8;
  } else if constexpr (kBits == 8) {
    return sample;
  } else {
    return sample * (255u / ((1u << kBits) - 1));
  }
}

// Maps one scanline of kChannels samples of kBits bits a pixel (grey, grey + alpha, RGB, or
// RGB + alpha) to its places in the bitmap. The pixels from the first fault on in reading
// order are not looked at: they cannot change the outcome.
template <std::size_t kChannels, unsigned kBits>
void map_scanline(ColourMapper& m, const std::uint8_t* samples, const ScanlinePlace& at) {
  constexpr bool kAlpha = kChannels == 2 || kChannels == 4;
  constexpr std::size_t kColourChannels = kAlpha ? kChannels - 1 : kChannels;
  constexpr unsigned kFull = (1u << kBits) - 1;
  std::uint8_t* row = m.indices->line[at.y];
  for (int i = 0; i < at.count; ++i) {
    const int x = at.x0 + i * at.step;
    if (!m.before_fault(x, at.y)) break;
    const std::size_t first = static_cast<std::size_t>(i) * kChannels;
    unsigned s[kChannels];
    for (std::size_t c = 0; c < kChannels; ++c) s[c] = sample_at<kBits>(samples, first + c);
    bool transparent = false;
    if constexpr (kAlpha) {
      transparent = s[kChannels - 1] == 0;
    } else {
      transparent = m.keyed;
      for (std::size_t c = 0; c < kColourChannels; ++c) {
        transparent = transparent && s[c] == m.key[c];
      }
    }
    if (transparent) {
      row[x] = 0;
      continue;
    }
    if (kAlpha && s[kChannels - 1] != kFull) {
      m.note_fault(PngColourMapping::Outcome::partly_transparent, x, at.y, 0);
      break;
    }
    bool exact = true;
    std::uint32_t colour = 0;
    if constexpr (kColourChannels == 1) {
      colour = eight_bits<kBits>(s[0], exact) * 0x010101u;
    } else {
      colour = eight_bits<kBits>(s[0], exact) << 16 | eight_bits<kBits>(s[1], exact) << 8 |
               eight_bits<kBits>(s[2], exact);
    }
    // Neighbouring pixels mostly share a colour (background, strokes): the last one found is
    // tried before a search.
    if (exact && (m.last_slot < 0 || colour != m.last_colour)) {
      m.last_slot = find_colour(*m.table, colour);
      m.last_colour = colour;
      if (m.last_slot >= 0) m.slot_used[static_cast<std::size_t>(m.last_slot)] = true;
    }
    if (!exact || m.last_slot < 0) {
      m.note_fault(PngColourMapping::Outcome::missing_colour, x, at.y, colour);
      break;
    }
    row[x] = m.table->first_index[static_cast<std::size_t>(m.last_slot)];
  }
}

using ScanlineMapper = void (*)(ColourMapper&, const std::uint8_t*, const ScanlinePlace&);

// The mapper for a colour type and bit depth that check_png_header passed (libspng has
// checked that the two go together).
ScanlineMapper mapper_for(int colour_type, int bit_depth) {
  switch (colour_type) {
    case kPngGrey:
      switch (bit_depth) {
        case 1:
          return map_scanline<1, 1>;
        case 2:
          return map_scanline<1, 2>;
        case 4:
          return map_scanline<1, 4>;
        case 8:
          return map_scanline<1, 8>;
        default:
          return map_scanline<1, 16>;
      }
    case kPngGreyAlpha:
      return bit_depth == 8 ? map_scanline<2, 8> : map_scanline<2, 16>;
    case kPngRgb:
      return bit_depth == 8 ? map_scanline<3, 8> : map_scanline<3, 16>;
    default:  // kPngRgbAlpha
      return bit_depth == 8 ? map_scanline<4, 8> : map_scanline<4, 16>;
  }
}

}  // namespace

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

PngPicture read_png_indices(const std::uint8_t* data, std::size_t size) {
  PngPicture picture;
  const PngForm form = check_png_header(data, size);
  if (form.kind != PngKind::indexed) {
    picture.kind = form.kind;
    return picture;
  }
  const SpngContext ctx = start_decoding(data, size);
  spng_plte plte{};
  // libspng has refused a picture of indices without a PLTE.
  if (!ctx || spng_get_plte(ctx.get(), &plte) != 0) return picture;
  GlyphSheetPtr indices = create_glyph_sheet(form.width, form.height);
  if (!indices) return picture;

  const auto entries = static_cast<unsigned>(plte.n_entries);
  const auto bits = static_cast<unsigned>(form.bit_depth);
  bool past_palette = false;
  bool has_trns = false;
  const bool whole = decode_scanlines(
      ctx.get(), form, data, size, has_trns,
      [&](const std::uint8_t* samples, const ScanlinePlace& at) {
        std::uint8_t* row = indices->line[at.y];
        for (int i = 0; i < at.count; ++i) {
          const auto k = static_cast<std::size_t>(i);
          const unsigned index = bits == 8 ? samples[k] : packed_sample(samples, bits, k);
          past_palette = past_palette || index >= entries;
          row[at.x0 + i * at.step] = static_cast<std::uint8_t>(index);
        }
      });
  if (!whole || past_palette || !trns_taken(ctx.get(), has_trns)) return picture;

  picture.kind = PngKind::indexed;
  picture.indices = std::move(indices);
  picture.palette.colours = static_cast<int>(entries);
  for (unsigned i = 0; i < entries; ++i) {
    picture.palette.rgb[3 * i] = plte.entries[i].red;
    picture.palette.rgb[3 * i + 1] = plte.entries[i].green;
    picture.palette.rgb[3 * i + 2] = plte.entries[i].blue;
  }
  return picture;
}

PngColourMapping map_png_colours(const std::uint8_t* data, std::size_t size,
                                 const PaletteColours& palette) {
  PngColourMapping result;
  const PngForm form = check_png_header(data, size);
  if (form.kind != PngKind::colour) return result;
  const SpngContext ctx = start_decoding(data, size);
  if (!ctx) return result;
  GlyphSheetPtr indices = create_glyph_sheet(form.width, form.height);
  if (!indices) return result;

  const ColourTable table = make_colour_table(palette);
  ColourMapper mapper{&table, indices.get()};
  spng_trns trns{};
  if (spng_get_trns(ctx.get(), &trns) == 0) {
    // Below 16 bits a sample, only the key's low bits count: the others are masked off.
    const unsigned mask = form.bit_depth == 16 ? 0xFFFFu : (1u << form.bit_depth) - 1;
    mapper.keyed = true;
    if (form.colour_type == kPngGrey) {
      mapper.key = {trns.gray & mask, 0, 0};
    } else {
      mapper.key = {trns.red & mask, trns.green & mask, trns.blue & mask};
    }
  }
  const ScanlineMapper map = mapper_for(form.colour_type, form.bit_depth);
  bool has_trns = false;
  const bool whole = decode_scanlines(
      ctx.get(), form, data, size, has_trns,
      [&](const std::uint8_t* samples, const ScanlinePlace& at) { map(mapper, samples, at); });
  if (!whole || !trns_taken(ctx.get(), has_trns)) return result;

  if (mapper.fault) {
    result.outcome = mapper.fault_outcome;
    result.x = mapper.fault_x;
    result.y = mapper.fault_y;
    result.colour = mapper.fault_colour;
    return result;
  }
  result.outcome = PngColourMapping::Outcome::mapped;
  result.indices = std::move(indices);
  result.shared = shared_colours(table, mapper.slot_used, palette);
  return result;
}
