// The PCX header check, the decoding of every form read, colour pictures brought back to a
// palette's indices, and the palette a file carries.
#include "pcx/pcx_decoder.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "common/colour_table.h"
#include "pcx/pcx_library.h"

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

// How a line's walk ended.
enum class LineWalk { whole, data_ends, run_crosses_end };

// Walks the next line of `line_bytes` (all its planes, one after the other) in data[pos, end)
// and, when kStore, writes its bytes at `line`. Refused when the data ends first, or when a run
// crosses the end of the line (the library's reader would cut it there and lose the rest).
// Without kStore (the form the library decodes itself, walked only to bound it) nothing is
// written.
template <bool kStore>
LineWalk walk_line(const std::uint8_t* data, std::size_t end, bool run_length,
                   std::size_t line_bytes, std::size_t& pos, std::uint8_t* line) {
  if (!run_length) {
    if (end < pos || end - pos < line_bytes) return LineWalk::data_ends;
    if (kStore) std::memcpy(line, data + pos, line_bytes);
    pos += line_bytes;
    return LineWalk::whole;
  }
  std::size_t x = 0;
  while (x < line_bytes) {
    if (pos >= end) return LineWalk::data_ends;
    const std::uint8_t code = data[pos++];
    if ((code & kPcxRunFlag) != kPcxRunFlag) {
      if (kStore) line[x] = code;
      ++x;
      continue;
    }
    if (pos >= end) return LineWalk::data_ends;
    const std::uint8_t value = data[pos++];
    const std::size_t count = code & kPcxRunCount;
    if (count > line_bytes - x) return LineWalk::run_crosses_end;
    if (kStore) std::memset(line + x, value, count);
    x += count;
  }
  return LineWalk::whole;
}

// Why line y of the picture was not read; `end` is where its data ends (pcx_data_end).
PcxRefusal line_refusal(LineWalk walk, std::size_t size, std::size_t end, const PcxForm& form,
                        int y) {
  PcxRefusal why;
  why.problem = walk == LineWalk::run_crosses_end ? PcxProblem::run_across_line_end
                : end < size                      ? PcxProblem::data_into_palette
                                                  : PcxProblem::data_cut_short;
  why.file_size = size;
  why.line = y;
  why.width = form.width;
  why.height = form.height;
  return why;
}

PcxRefusal no_memory(const PcxForm& form) {
  PcxRefusal why;
  why.problem = PcxProblem::no_memory;
  why.width = form.width;
  why.height = form.height;
  return why;
}

// One row of indices from a line of `bits`-bit pixels packed in one plane.
void unpack_packed(const std::uint8_t* line, int bits, int width, std::uint8_t* row) {
  const unsigned mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const long bit = static_cast<long>(x) * bits;
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    row[x] = static_cast<std::uint8_t>((line[bit / 8] >> shift) & mask);
  }
}

// One row of indices from a line of 1-bit planes, plane p giving bit p.
void unpack_planes(const std::uint8_t* line, int planes, int bytes_per_line, int width,
                   std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const int byte = x / 8;
    const int shift = 7 - x % 8;
    unsigned index = 0;
    for (int p = 0; p < planes; ++p) {
      index |= ((line[static_cast<std::size_t>(p * bytes_per_line + byte)] >> shift) & 1u) << p;
    }
    row[x] = static_cast<std::uint8_t>(index);
  }
}

std::size_t line_bytes(const PcxForm& form) {
  return static_cast<std::size_t>(form.bytes_per_line) * static_cast<std::size_t>(form.planes);
}

// Every line walked, as walk_line walks them: why not all lie in the data, or none.
PcxRefusal lines_fit(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  const std::size_t end = pcx_data_end(data, size, form);
  std::size_t pos = kPcxHeaderSize;
  for (int y = 0; y < form.height; ++y) {
    const LineWalk walk =
        walk_line<false>(data, end, form.run_length, line_bytes(form), pos, nullptr);
    if (walk != LineWalk::whole) return line_refusal(walk, size, end, form, y);
  }
  return PcxRefusal();
}

// Where map_pcx_colours puts the rows decode_pcx_colours hands on: the indices of their colours.
struct Mapper {
  const ColourTable* table;
  GlyphSheet* indices;
  bool missing = false;
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
  std::array<bool, kPaletteColours> slot_used{};
};

void map_row(void* target, int y, const std::uint8_t* rgb, int width) {
  auto& m = *static_cast<Mapper*>(target);
  if (m.missing) return;  // the rest of the data is only walked
  std::uint8_t* row = m.indices->line[y];
  // Neighbouring pixels mostly share a colour (background, strokes): the last one found is
  // tried before a search.
  std::uint32_t last_colour = 0;
  int last_slot = -1;
  for (int x = 0; x < width; ++x, rgb += 3) {
    const std::uint32_t colour = colour_at(rgb);
    if (last_slot < 0 || colour != last_colour) {
      last_slot = find_colour(*m.table, colour);
      last_colour = colour;
      if (last_slot < 0) {
        m.missing = true;
        m.x = x;
        m.y = y;
        m.colour = colour;
        return;
      }
      m.slot_used[static_cast<std::size_t>(last_slot)] = true;
    }
    row[x] = m.table->first_index[static_cast<std::size_t>(last_slot)];
  }
}

}  // namespace

PcxForm check_pcx_header(const std::uint8_t* data, std::size_t size) {
  PcxForm refused;
  PcxRefusal& why = refused.refusal;
  why.file_size = size;
  const auto refuse = [&](PcxProblem problem) {
    // A file that lacks a PCX file's first byte is named no PCX at all, not a damaged one.
    why.problem = data[kPcxManufacturerOffset] == kPcxManufacturer ? problem : PcxProblem::not_pcx;
    return refused;
  };
  if (size == 0) {
    why.problem = PcxProblem::empty_file;
    return refused;
  }
  if (size < kPcxHeaderSize) return refuse(PcxProblem::header_cut_short);
  why.bits = data[kPcxBitsOffset];
  why.planes = data[kPcxPlanesOffset];
  const PcxKind kind = kind_of_layout(why.bits, why.planes);
  if (kind == PcxKind::refused) return refuse(PcxProblem::unknown_form);
  why.width = std::int64_t{load_le16(data + kPcxXMaxOffset)} - load_le16(data + kPcxXMinOffset) + 1;
  why.height =
      std::int64_t{load_le16(data + kPcxYMaxOffset)} - load_le16(data + kPcxYMinOffset) + 1;
  if (why.width <= 0 || why.height <= 0 || why.width > kMaxSheetSide ||
      why.height > kMaxSheetSide) {
    return refuse(PcxProblem::side_out_of_range);
  }
  if (why.width * why.height > kMaxSheetPixels) return refuse(PcxProblem::too_many_pixels);
  why.bytes_per_line = load_le16(data + kPcxBytesPerLineOffset);
  if (std::int64_t{why.bytes_per_line} * 8 < why.width * why.bits) {
    return refuse(PcxProblem::line_too_short);
  }
  PcxForm form;
  form.kind = kind;
  form.bits = why.bits;
  form.planes = why.planes;
  form.run_length = data[kPcxEncodingOffset] != 0;
  form.width = static_cast<int>(why.width);
  form.height = static_cast<int>(why.height);
  form.bytes_per_line = why.bytes_per_line;
  return form;
}

std::size_t pcx_data_end(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  if (form.bits == 8 && form.planes == 1 && size >= kPcxHeaderSize + kPcxPaletteBlockSize &&
      data[size - kPcxPaletteBlockSize] == kPcxPaletteMarker) {
    return size - kPcxPaletteBlockSize;
  }
  return size;
}

PcxPicture decode_pcx_indices(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  PcxPicture read;
  if (form.kind != PcxKind::indexed) {
    read.refusal = form.refusal;
    return read;
  }
  const std::size_t end = pcx_data_end(data, size, form);
  GlyphSheetPtr picture = create_glyph_sheet(form.width, form.height);
  if (!picture) {
    read.refusal = no_memory(form);
    return read;
  }
  std::vector<std::uint8_t> line(line_bytes(form));
  std::size_t pos = kPcxHeaderSize;
  for (int y = 0; y < form.height; ++y) {
    const LineWalk walk =
        walk_line<true>(data, end, form.run_length, line.size(), pos, line.data());
    if (walk != LineWalk::whole) {
      read.refusal = line_refusal(walk, size, end, form, y);
      return read;
    }
    std::uint8_t* row = picture->line[y];
    if (form.bits == 8) {
      std::memcpy(row, line.data(), static_cast<std::size_t>(form.width));
    } else if (form.planes == 1) {
      unpack_packed(line.data(), form.bits, form.width, row);
    } else {
      unpack_planes(line.data(), form.planes, form.bytes_per_line, form.width, row);
    }
  }
  read.kind = PcxKind::indexed;
  read.indices = std::move(picture);
  return read;
}

PcxRefusal decode_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              PcxColourRowSink sink, void* target) {
  if (form.kind != PcxKind::truecolour && form.kind != PcxKind::truecolour_alpha) {
    return form.refusal;
  }
  const std::size_t end = pcx_data_end(data, size, form);
  const auto plane = static_cast<std::size_t>(form.bytes_per_line);
  const auto width = static_cast<std::size_t>(form.width);
  std::vector<std::uint8_t> line(line_bytes(form));
  std::vector<std::uint8_t> rgb(3 * width);
  std::size_t pos = kPcxHeaderSize;
  for (int y = 0; y < form.height; ++y) {
    const LineWalk walk =
        walk_line<true>(data, end, form.run_length, line.size(), pos, line.data());
    if (walk != LineWalk::whole) return line_refusal(walk, size, end, form, y);
    const std::uint8_t* red = line.data();
    const std::uint8_t* green = red + plane;
    const std::uint8_t* blue = green + plane;
    for (std::size_t x = 0; x < width; ++x) {
      rgb[3 * x] = red[x];
      rgb[3 * x + 1] = green[x];
      rgb[3 * x + 2] = blue[x];
    }
    sink(target, y, rgb.data(), form.width);
  }
  return PcxRefusal();
}

PcxPicture read_pcx_picture(const std::uint8_t* data, std::size_t size) {
  PcxPicture picture;
  const PcxForm form = check_pcx_header(data, size);
  if (form.kind == PcxKind::refused) {
    picture.refusal = form.refusal;
    return picture;
  }
  if (form.kind != PcxKind::indexed) {
    // A colour picture is named as such only when its data is whole.
    picture.refusal = lines_fit(data, size, form);
    if (picture.refusal.problem == PcxProblem::none) picture.kind = form.kind;
    return picture;
  }
  if (!read_by_library(form)) return decode_pcx_indices(data, size, form);
  // The library's own walk trusts the data: it is walked here first, within its bounds.
  picture.refusal = lines_fit(data, size, form);
  if (picture.refusal.problem != PcxProblem::none) return picture;
  picture.indices = decode_pcx_by_library(data, size, form);
  if (!picture.indices) {
    picture.refusal = no_memory(form);
    return picture;
  }
  picture.kind = PcxKind::indexed;
  return picture;
}

ColourMapping map_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              const PaletteColours& palette) {
  ColourMapping result;
  GlyphSheetPtr indices = create_glyph_sheet(form.width, form.height);
  if (!indices) {
    result.refusal.problem = PcxProblem::no_memory;
    result.refusal.width = form.width;
    result.refusal.height = form.height;
    return result;
  }
  const ColourTable table = make_colour_table(palette);
  Mapper mapper{&table, indices.get()};
  result.refusal = decode_pcx_colours(data, size, form, map_row, &mapper);
  if (result.refusal.problem != PcxProblem::none) return result;
  if (mapper.missing) {
    result.outcome = ColourMapping::Outcome::missing_colour;
    result.x = mapper.x;
    result.y = mapper.y;
    result.colour = mapper.colour;
    return result;
  }
  result.shared = shared_colours(table, mapper.slot_used, palette);
  result.outcome = ColourMapping::Outcome::mapped;
  result.indices = std::move(indices);
  return result;
}

bool pcx_palette(const std::uint8_t* data, std::size_t size, const PcxForm& form, PcxPalette& out) {
  out = PcxPalette();
  if (form.kind != PcxKind::indexed || size < kPcxHeaderSize) return false;
  if (form.bits * form.planes <= 4) {
    out.colours = kPcxHeaderPaletteColours;
    std::memcpy(out.rgb.data(), data + kPcxHeaderPaletteOffset,
                3 * static_cast<std::size_t>(kPcxHeaderPaletteColours));
    return true;
  }
  const std::size_t end = pcx_data_end(data, size, form);
  if (end == size) return false;  // an 8-bit picture without its 256 colours
  out.colours = kPaletteColours;
  std::memcpy(out.rgb.data(), data + end + 1, kPaletteBytes);
  return true;
}
