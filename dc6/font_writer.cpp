#include "dc6/font_writer.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/output_file.h"

namespace {

// Bit i set when pixel p[i] is a glyph pixel (not 0), for the 8 pixels at p.
inline std::uint64_t glyph_bits_of_8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) v = __builtin_bswap64(v);
  // The top bit of each byte set when the byte is not 0; the multiply gathers those eight
  // bits (moved to the bottom of their bytes) into the top byte, byte j's bit as bit 56 + j.
  const std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t nonzero = (((v & low7) + low7) | v) & ~low7;
  return ((nonzero >> 7) * 0x0102040810204080ull) >> 56;
}

// The same for the 16 pixels at p.
inline std::uint64_t glyph_bits_of_16(const std::uint8_t* p) {
#if defined(__SSE2__)
  __m128i v;
  std::memcpy(&v, p, 16);
  const auto background =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
  return ~background & 0xFFFFu;
#else
  return glyph_bits_of_8(p) | glyph_bits_of_8(p + 8) << 8;
#endif
}

// The same for the n (at most 64) pixels at p; bits from n on are 0.
inline std::uint64_t glyph_bits(const std::uint8_t* p, std::int32_t n) {
  if (n == 64) {
    return glyph_bits_of_16(p) | glyph_bits_of_16(p + 16) << 16 |
           glyph_bits_of_16(p + 32) << 32 | glyph_bits_of_16(p + 48) << 48;
  }
  std::uint64_t bits = 0;
  std::int32_t i = 0;
  for (; i + 16 <= n; i += 16) bits |= glyph_bits_of_16(p + i) << i;
  if (i + 8 <= n) {
    bits |= glyph_bits_of_8(p + i) << i;
    i += 8;
  }
  for (; i < n; ++i) bits |= static_cast<std::uint64_t>(p[i] != 0) << i;
  return bits;
}

// The stream is built in a small buffer that may be written up to 15 bytes past the bytes in
// use (whole 16-byte copies), and moved to `out` in large blocks, so that `out` receives
// exactly the stream's bytes.
constexpr std::size_t kStageSize = 8192;
constexpr std::size_t kStepRoom = 1 + kDc6MaxRun + 16;  // one code, one literal run, slack

// Copies n (1 to 127) pixels to `to`, which has room for n + 15 bytes; `readable` (>= n)
// bytes may be read at `from`.
inline void copy_literal(std::uint8_t* to, const std::uint8_t* from, std::int32_t n,
                         std::int32_t readable) {
  std::int32_t i = 0;
  for (; i < n && i + 16 <= readable; i += 16) std::memcpy(to + i, from + i, 16);
  if (i < n && i + 8 <= readable) {
    std::memcpy(to + i, from + i, 8);
    i += 8;
  }
  if (i < n) std::memcpy(to + i, from + i, static_cast<std::size_t>(n - i));
}

}  // namespace

std::size_t glyph_runs_capacity(std::int32_t width, std::int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // The costliest row alternates single glyph and background pixels: 3 bytes for every 2
  // pixels, plus the end-of-row code.
  const auto w = static_cast<std::size_t>(width);
  return static_cast<std::size_t>(height) * (w + w / 2 + 2) + kDc6TerminatorSize;
}

std::size_t encode_glyph_runs(std::uint8_t* out, const GlyphSheet* sheet, std::int32_t x,
                              std::int32_t y, std::int32_t width, std::int32_t height) {
  if (x < 0 || y < 0 || width < 0 || height < 0 ||
      static_cast<std::int64_t>(x) + width > sheet->w ||
      static_cast<std::int64_t>(y) + height > sheet->h) {
    return 0;
  }
  // Locals, not members, so that the compiler keeps them in registers across byte stores.
  std::uint8_t stage[kStageSize];
  std::uint8_t* const stage_limit = stage + (kStageSize - kStepRoom);
  std::uint8_t* s = stage;
  std::uint8_t* o = out;
  // Makes room in the stage for one step of at most kStepRoom bytes.
  auto make_room = [&]() {
    if (s > stage_limit) {
      std::memcpy(o, stage, static_cast<std::size_t>(s - stage));
      o += s - stage;
      s = stage;
    }
  };
  // n background pixels (n >= 1): skip codes of 127 and one of the rest.
  auto put_skip = [&](std::int32_t n) {
    if (n < kDc6MaxRun) {
      *s++ = static_cast<std::uint8_t>(kDc6SkipFlag | n);
      return;
    }
    for (; n >= kDc6MaxRun; n -= kDc6MaxRun) {
      make_room();
      *s++ = kDc6SkipFlag | kDc6MaxRun;
    }
    make_room();
    if (n > 0) *s++ = static_cast<std::uint8_t>(kDc6SkipFlag | n);
  };
  // m glyph pixels at p (m >= 1), `readable` (>= m) of which may be read: literal runs of
  // 127 and one of the rest.
  auto put_literal = [&](const std::uint8_t* p, std::int32_t m, std::int32_t readable) {
    if (m <= 16 && readable >= 16) {
      *s = static_cast<std::uint8_t>(m);
      std::memcpy(s + 1, p, 16);
      s += 1 + m;
      return;
    }
    while (m > 0) {
      const std::int32_t run = m < kDc6MaxRun ? m : kDc6MaxRun;
      make_room();
      *s++ = static_cast<std::uint8_t>(run);
      copy_literal(s, p, run, readable);
      s += run;
      p += run;
      readable -= run;
      m -= run;
    }
  };

  for (std::int32_t r = height - 1; r >= 0; --r) {
    const std::uint8_t* row = sheet->line[y + r] + x;
    // Copies may read past the cell, never past the sheet's row; the bytes past a run are
    // never kept.
    const std::int32_t readable = sheet->w - x;
    // The row is walked 64 pixels at a time; each set bit of `changes` is a column where
    // the pixel kind differs from the one before it (column 0 is compared with background),
    // so the changes alternate: a glyph run starts, a background run starts, ...
    std::int32_t run_start = 0;
    bool in_glyph = false;
    std::uint64_t last_bit = 0;  // 1 when the pixel before `base` is a glyph pixel
    for (std::int32_t base = 0; base < width; base += 64) {
      const std::int32_t n = width - base < 64 ? width - base : 64;
      const std::uint64_t bits = glyph_bits(row + base, n);
      std::uint64_t changes = bits ^ (bits << 1 | last_bit);
      if (n < 64) changes &= (std::uint64_t{1} << n) - 1;
      last_bit = bits >> 63;
      while (changes != 0) {
        const std::int32_t edge = base + __builtin_ctzll(changes);
        changes &= changes - 1;
        make_room();
        if (in_glyph) {
          put_literal(row + run_start, edge - run_start, readable - run_start);
        } else if (edge > run_start) {
          put_skip(edge - run_start);
        }
        run_start = edge;
        in_glyph = !in_glyph;
      }
    }
    make_room();
    if (in_glyph) {
      put_literal(row + run_start, width - run_start, readable - run_start);
      make_room();
    }
    *s++ = kDc6EndOfRow;  // background to the end of the row is never written
  }
  std::memcpy(o, stage, static_cast<std::size_t>(s - stage));
  o += s - stage;
  for (std::size_t i = 0; i < kDc6TerminatorSize; ++i) *o++ = kDc6TerminatorByte;
  return static_cast<std::size_t>(o - out);
}

Dc6Image build_dc6_font(const GlyphSheet* sheet, std::int32_t cell_width,
                        std::int32_t cell_height) {
  Dc6Image font;
  if (cell_width < 0 || cell_height < 0 ||
      static_cast<std::int64_t>(cell_width) * kSheetCells > sheet->w ||
      static_cast<std::int64_t>(cell_height) * kSheetCells > sheet->h) {
    return font;
  }
  const std::size_t frame_capacity =
      kDc6FrameHeaderSize + glyph_runs_capacity(cell_width, cell_height);
  // Reserved, not touched: only the pages actually written become resident.
  if (!reserve_bytes(font.bytes, kDc6FirstFrameOffset + kDc6FrameCount * frame_capacity)) {
    return font;
  }
  std::uint8_t* file = font.bytes.data.get();
  write_dc6_header(file, kDc6FontHeader);

  std::size_t position = kDc6FirstFrameOffset;
  for (std::size_t b = 0; b < kDc6FrameCount; ++b) {
    const std::size_t frame_position = position;
    const std::size_t data_start = frame_position + kDc6FrameHeaderSize;
    const std::size_t written = encode_glyph_runs(
        file + data_start, sheet, cell_width * static_cast<std::int32_t>(b % kSheetCells),
        cell_height * static_cast<std::int32_t>(b / kSheetCells), cell_width, cell_height);
    const std::size_t data_end = data_start + written;
    if (data_end > INT32_MAX) {  // offsets in the file are int32
      font.bytes = OwnedBytes();
      return font;
    }
    store_le32(file + kDc6PointerTableOffset + 4 * b, static_cast<std::int32_t>(frame_position));
    Dc6FrameHeader frame = {};
    frame.width = cell_width;
    frame.height = cell_height;
    frame.next_frame_offset = static_cast<std::int32_t>(data_end);
    frame.data_length = static_cast<std::int32_t>(written) - static_cast<std::int32_t>(kDc6TerminatorSize);
    write_dc6_frame_header(file + frame_position, frame);
    position = data_end;
  }
  font.bytes.size = position;
  return font;
}

bool write_dc6_font(const std::string& output_name, const GlyphSheet* sheet,
                    std::int32_t cell_width, std::int32_t cell_height) {
  const Dc6Image font = build_dc6_font(sheet, cell_width, cell_height);
  if (!font.bytes.data) return false;
  return write_file_replacing(output_name, font.bytes.data.get(), font.bytes.size);
}
