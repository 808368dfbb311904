#include "png/png_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/owned_bytes.h"
#include "png/png_reader.h"

namespace {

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
