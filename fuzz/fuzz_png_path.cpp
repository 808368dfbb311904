// The PNG sheet path of the fuzz targets (see fuzz_paths.h): the readers checked against
// libspng's own decoding of the whole picture, and the writer against the reader.
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/owned_bytes.h"
#include "fuzz/fuzz_paths.h"
#include "png/png_decoder.h"
#include "png/png_encoder.h"
#include "png/png_format.h"

namespace {

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// The palette colour pictures are mapped through: entry i the grey #iiiiii for i < 240, and
// entry 240 + k the grey of entry k (shared).
const PaletteColours& grey_palette() {
  static const PaletteColours palette = [] {
    PaletteColours p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
      const std::size_t entry = i / 3;
      p[i] = static_cast<std::uint8_t>(entry < 240 ? entry : entry - 240);
    }
    return p;
  }();
  return palette;
}

// The whole picture as libspng decodes it in one call, in `format` (with `flags`): another
// path through libspng than the readers' row by row decoding, with its own deinterlacing and
// sample conversion. Empty when libspng fails.
std::vector<std::uint8_t> decode_whole(const std::uint8_t* data, std::size_t size, int format,
                                       int flags) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  std::size_t length = 0;
  if (!ctx || spng_set_png_buffer(ctx.get(), data, size) != 0 ||
      spng_decoded_image_size(ctx.get(), format, &length) != 0) {
    return {};
  }
  std::vector<std::uint8_t> image(length);
  if (spng_decode_image(ctx.get(), image.data(), length, format, flags) != 0) return {};
  return image;
}

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

// The indices read, the PLTE found, and the sheet written back and read again.
const char* indexed_path(const std::uint8_t* data, std::size_t size, const PngForm& form) {
  const PngPicture read = read_png_indices(data, size);
  if (read.kind != PngKind::indexed) return read.kind == PngKind::refused ? nullptr : "kind";
  const GlyphSheet* indices = read.indices.get();
  if (indices == nullptr) return "an indexed picture was read without a bitmap";
  if (indices->w != form.width || indices->h != form.height) return "the bitmap's size differs";
  if (read.palette.colours < 1 || read.palette.colours > 256) return "a PLTE of no entries";
  if (std::int64_t{form.width} * form.height > kMaxFuzzPcxPixels) return nullptr;

  // libspng's own unpacking of the whole picture: rows of packed indices.
  const std::vector<std::uint8_t> whole = decode_whole(data, size, SPNG_FMT_PNG, 0);
  if (whole.empty()) return "a picture that libspng refuses was read";
  const auto bits = static_cast<std::size_t>(form.bit_depth);
  const std::size_t row_bytes = (static_cast<std::size_t>(form.width) * bits + 7) / 8;
  for (int y = 0; y < form.height; ++y) {
    const std::uint8_t* row = whole.data() + static_cast<std::size_t>(y) * row_bytes;
    for (int x = 0; x < form.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      if (index != indices->line[y][x]) return "an index differs from libspng's decoding";
      if (index >= static_cast<unsigned>(read.palette.colours)) return "an index past the PLTE";
    }
  }
  OwnedBytes written;
  if (!encode_sheet_png(indices, read.palette.rgb, written)) return "the sheet was not written";
  const PngPicture again = read_png_indices(written.data.get(), written.size);
  if (!again.indices || !same_pixels(again.indices.get(), indices)) {
    return "the written sheet reads back to other pixels";
  }
  if (again.palette.colours != 256 || again.palette.rgb != read.palette.rgb) {
    return "the written sheet has another PLTE";
  }
  return nullptr;
}

// A colour picture mapped through grey_palette(), against libspng's decoding of the whole
// picture as 16-bit RGBA with the tRNS colour applied, and a plain look-up of each pixel.
const char* colour_path(const std::uint8_t* data, std::size_t size, const PngForm& form) {
  using Outcome = PngColourMapping::Outcome;
  const PngColourMapping mapped = map_png_colours(data, size, grey_palette());
  if (mapped.outcome == Outcome::refused) return nullptr;
  if ((mapped.outcome == Outcome::mapped) != (mapped.indices != nullptr)) {
    return "a bitmap with a fault, or none without";
  }
  if (std::int64_t{form.width} * form.height > kMaxFuzzPcxPixels) return nullptr;
  const std::vector<std::uint8_t> whole =
      decode_whole(data, size, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS);
  if (whole.empty()) return "a picture that libspng refuses was read";

  std::map<std::uint32_t, std::vector<int>> entries;
  for (int i = 0; i < kPaletteColours; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    const auto& p = grey_palette();
    entries[std::uint32_t{p[at]} << 16 | std::uint32_t{p[at + 1]} << 8 | p[at + 2]].push_back(i);
  }
  std::set<std::uint32_t> shared_used;
  for (int y = 0; y < form.height; ++y) {
    for (int x = 0; x < form.width; ++x) {
      std::uint16_t s[4];
      const auto pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(form.width) +
                         static_cast<std::size_t>(x);
      std::memcpy(s, whole.data() + 8 * pixel, 8);
      Outcome fault = Outcome::mapped;
      std::uint32_t colour = 0;
      int index = 0;
      if (s[3] == 0) {
        index = 0;
      } else if (s[3] != 0xFFFF) {
        fault = Outcome::partly_transparent;
      } else {
        bool exact = true;
        for (int c = 0; c < 3; ++c) {
          exact = exact && (s[c] >> 8) == (s[c] & 0xFF);
          colour = colour << 8 | static_cast<std::uint32_t>(s[c] >> 8);
        }
        const auto found = entries.find(colour);
        if (!exact || found == entries.end()) {
          fault = Outcome::missing_colour;
        } else {
          index = found->second.front();
          if (found->second.size() > 1) shared_used.insert(colour);
        }
      }
      if (fault != Outcome::mapped) {
        if (mapped.outcome != fault || mapped.x != x || mapped.y != y) {
          return "another fault, or another pixel, than the first in reading order";
        }
        if (fault == Outcome::missing_colour && mapped.colour != colour) {
          return "a missing colour named wrongly";
        }
        return nullptr;
      }
      if (mapped.outcome == Outcome::mapped && mapped.indices->line[y][x] != index) {
        return "a colour mapped to another index";
      }
    }
  }
  if (mapped.outcome != Outcome::mapped) return "a fault where libspng's pixels have none";
  if (mapped.shared.size() != shared_used.size()) return "other shared colours were named";
  for (const SharedColour& shared : mapped.shared) {
    if (shared_used.count(shared.colour) == 0) return "a shared colour not used was named";
  }
  return nullptr;
}

std::uint32_t load_be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The input with the CRC of every chunk that fits made right: a mutation of a chunk's data
// then reaches what lies past the CRC check (libspng, not built for coverage, cannot guide the
// fuzzer through the CRC itself).
std::vector<std::uint8_t> with_crcs_mended(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> mended(data, data + size);
  std::size_t at = kPngSignatureSize;
  while (at <= size && size - at >= 12) {
    const std::uint32_t length = load_be32(data + at);
    if (length > size - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), data + at + 4, static_cast<uInt>(length) + 4));
    for (std::size_t i = 0; i < 4; ++i) {
      mended[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += 12 + std::size_t{length};
  }
  return mended;
}

const char* png_file_path(const std::uint8_t* data, std::size_t size) {
  const PngForm form = check_png_header(data, size);
  if (form.kind == PngKind::refused) {
    if (read_png_indices(data, size).kind != PngKind::refused ||
        map_png_colours(data, size, grey_palette()).outcome != PngColourMapping::Outcome::refused) {
      return "a refused header was read";
    }
    return nullptr;
  }
  // IHDR, as the file holds it at bytes 16 to 28.
  const auto be32 = [&](std::size_t at) {
    return static_cast<std::int64_t>(std::uint32_t{data[at]} << 24 |
                                     std::uint32_t{data[at + 1]} << 16 |
                                     std::uint32_t{data[at + 2]} << 8 | data[at + 3]);
  };
  if (form.width != be32(16) || form.height != be32(20) || form.bit_depth != data[24] ||
      form.colour_type != data[25] || form.interlaced != (data[28] == 1) ||
      (form.kind == PngKind::indexed) != (data[25] == kPngIndexed)) {
    return "the header check's form differs from IHDR";
  }
  if (form.width < 1 || form.height < 1 ||
      std::int64_t{form.width} * form.height > kMaxSheetPixels) {
    return "a picture past the limits passed the header check";
  }
  // A small file may claim a picture of up to 2^28 pixels; the bitmaps of those would make
  // the fuzzer crawl, and the readers' bounds do not depend on the picture's size.
  if (std::int64_t{form.width} * form.height > kMaxFuzzSheetPixels) return nullptr;
  return form.kind == PngKind::indexed ? indexed_path(data, size, form)
                                       : colour_path(data, size, form);
}

}  // namespace

const char* png_sheet_path(const std::uint8_t* data, std::size_t size) {
  if (const char* broken = png_file_path(data, size)) return broken;
  const std::vector<std::uint8_t> mended = with_crcs_mended(data, size);
  if (std::equal(mended.begin(), mended.end(), data)) return nullptr;
  return png_file_path(mended.data(), mended.size());
}
