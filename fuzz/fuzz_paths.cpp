#include "fuzz/fuzz_paths.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/glyph_sheet.h"
#include "dc6/dc6_decoder.h"
#include "dc6/dc6_encoder.h"
#include "pcx/pcx_colour_map.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_format.h"
#include "tbl/tbl_decoder.h"
#include "tbl/tbl_encoder.h"
#include "tbl/tbl_text.h"
#include "tests/plain_codecs.h"

namespace {

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

// True when `rows` holds the bitmap's pixels, row by row.
bool same_pixels(const GlyphSheet* bitmap, const Bytes& rows) {
  if (rows.size() != static_cast<std::size_t>(bitmap->w) * static_cast<std::size_t>(bitmap->h)) {
    return false;
  }
  const std::uint8_t* row = rows.data();
  for (int y = 0; y < bitmap->h; ++y, row += bitmap->w) {
    if (std::memcmp(bitmap->line[y], row, static_cast<std::size_t>(bitmap->w)) != 0) return false;
  }
  return true;
}

// Checks the decoded `picture` against the tests' plain decoding of the same bytes. The
// library is not built with the sanitizers, so this is what shows that it read only what the
// reader's walk let through (the plain decoder stops where the data must end: at the end of
// the file, or before a trailing palette); for the other forms it checks the reader's own
// decoder by another way of reading. Null when they agree.
const char* differs_from_plain_decoding(const GlyphSheet* picture, const std::uint8_t* data,
                                        std::size_t size) {
  const DecodedPcx plain = decode_pcx(Bytes(data, data + size));
  if (!plain.ok) return "data that ends early or a run across a line's end was read";
  if (!same_pixels(picture, plain.pixels)) return "a decoder gave other pixels than the data holds";
  return nullptr;
}

// Builds the font of `sheet`, checks it, draws it back and compares.
const char* font_round_trip(const GlyphSheet* sheet, std::int32_t cell_width,
                            std::int32_t cell_height) {
  const Dc6Image font = build_dc6_font(sheet, cell_width, cell_height);
  if (!font.bytes.data) return "no font was built from a good sheet";
  std::int32_t font_width = 0;
  std::int32_t font_height = 0;
  if (!check_dc6_font(font, font_width, font_height).is_font())
    return "a built font fails the check";
  if (font_width != cell_width || font_height != cell_height) {
    return "a built font has another cell size";
  }
  GlyphSheetPtr drawn = dc6_font_to_sheet(font);
  if (!drawn) return "a built font was not drawn";
  if (!same_pixels(drawn.get(), sheet)) return "a built font draws other pixels";
  return nullptr;
}

// The palette colour pictures are mapped through (the fuzzer has no palette file): entry i is
// the grey #iiiiii for i < 240, and entry 240 + k the grey of entry k, so that runs of one byte
// in every plane find a colour, and the first 16 greys are shared by two entries.
const PaletteColours& fuzz_palette() {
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

// The palette the file gives its indices must be the bytes where the format puts them.
const char* differs_from_plain_palette(const std::uint8_t* data, std::size_t size,
                                       const PcxForm& form) {
  const DecodedPcx plain = decode_pcx(Bytes(data, data + size));
  PcxPalette palette;
  const bool found = pcx_palette(data, size, form, palette);
  const Bytes& expected = form.bits * form.planes <= 4 ? plain.header_palette : plain.palette;
  if (found != !expected.empty()) return "a palette was found where the file has none, or missed";
  if (found && !std::equal(expected.begin(), expected.end(), palette.rgb.begin())) {
    return "the palette found differs from the file's bytes";
  }
  return nullptr;
}

// A colour picture mapped through fuzz_palette(), against the plain decoding of its colours
// and a plain look-up of each: refused exactly when the data does not fit; else the first
// pixel of a colour the palette lacks, or the lowest index of every pixel's colour and the
// shared colours used. A mapped sheet then goes through the encoder.
const char* colour_picture_path(const std::uint8_t* data, std::size_t size, const PcxForm& form) {
  const ColourMapping mapped = map_pcx_colours(data, size, form, fuzz_palette());
  const DecodedPcx plain = decode_pcx(Bytes(data, data + size));
  if (plain.ok != (read_pcx_picture(data, size).kind == form.kind)) {
    return "the reader and a plain decoding disagree on whether a colour picture is whole";
  }
  if (mapped.outcome == ColourMapping::Outcome::refused) {
    return plain.ok ? "a whole colour picture was refused" : nullptr;
  }
  if (!plain.ok) return "a colour picture whose data does not fit was mapped";
  std::map<std::uint32_t, std::vector<int>> entries;
  for (int i = 0; i < kPaletteColours; ++i) {
    entries[colour_at(fuzz_palette().data() + 3 * i)].push_back(i);
  }
  Bytes indices;
  std::set<std::uint32_t> shared_used;
  for (std::size_t p = 0; p < plain.rgb.size() / 3; ++p) {
    const std::uint32_t colour = colour_at(plain.rgb.data() + 3 * p);
    const auto found = entries.find(colour);
    if (found == entries.end()) {
      const auto width = static_cast<std::size_t>(plain.width);
      if (mapped.outcome != ColourMapping::Outcome::missing_colour) {
        return "a colour the palette lacks was mapped";
      }
      if (static_cast<std::size_t>(mapped.x) != p % width ||
          static_cast<std::size_t>(mapped.y) != p / width || mapped.colour != colour) {
        return "another pixel than the first of a missing colour was named";
      }
      return nullptr;
    }
    indices.push_back(static_cast<std::uint8_t>(found->second.front()));
    if (found->second.size() > 1) shared_used.insert(colour);
  }
  if (mapped.outcome != ColourMapping::Outcome::mapped) return "a picture of known colours failed";
  if (!same_pixels(mapped.indices.get(), indices)) return "colours were mapped to other indices";
  if (mapped.shared.size() != shared_used.size()) return "other shared colours were named";
  for (const SharedColour& shared : mapped.shared) {
    if (shared_used.count(shared.colour) == 0 || shared.indices != entries[shared.colour]) {
      return "a shared colour was named with other indices";
    }
  }
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(mapped.indices.get(), cell_width, cell_height)) return nullptr;
  return font_round_trip(mapped.indices.get(), cell_width, cell_height);
}

// A sheet of 16 x 16 cells of one pixel, every third of them ink, for the width tables'
// checks of ink.
const GlyphSheet* dotted_sheet() {
  static const GlyphSheetPtr sheet = [] {
    GlyphSheetPtr made = create_glyph_sheet(16, 16);
    if (made) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) made->line[y][x] = (16 * y + x) % 3 == 0 ? 1 : 0;
      }
    }
    return made;
  }();
  return sheet.get();
}

// The layout of a width table read plainly: 12 header bytes and whole records of 14, "Woo!",
// version 1, the count of the records there, a line height, and frames of the 256.
bool plain_table_is_good(const std::uint8_t* data, std::size_t size) {
  if (size < 12 || (size - 12) % 14 != 0) return false;
  if (data[0] != 'W' || data[1] != 'o' || data[2] != 'o' || data[3] != '!') return false;
  if ((data[4] | data[5] << 8) != 1) return false;
  const std::size_t records = (size - 12) / 14;
  if (static_cast<std::size_t>(data[8] | data[9] << 8) != records) return false;
  if (data[10] == 0) return false;
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint8_t* frame = data + 12 + 14 * i + 8;
    if ((frame[0] | frame[1] << 8) >= 256) return false;
  }
  return true;
}

// A table of 256 records whose bytes of unknown meaning all differ from a new record's, for a
// text to patch.
const WidthTable& table_of_odd_bytes() {
  static const WidthTable table = [] {
    WidthTable t;
    t.header.signature = {'W', 'o', 'o', '!'};
    t.header.version = 1;
    t.header.unknown_6 = {0x5A, 0xA5};
    t.header.record_count = 256;
    t.header.line_height = 9;
    t.header.unknown_11 = 0x77;
    t.records.resize(256);
    for (std::size_t i = 0; i < t.records.size(); ++i) {
      WidthTableRecord& r = t.records[i];
      const auto odd = static_cast<std::uint8_t>(0x80 | i);
      r.code = static_cast<std::uint16_t>(i);
      r.width = 3;
      r.height = 9;
      r.frame = static_cast<std::uint16_t>(i);
      r.unknown_2 = odd;
      r.unknown_5 = odd;
      r.unknown_6 = {odd, odd};
      r.unknown_10 = {odd, odd, odd, odd};
    }
    return t;
  }();
  return table;
}

bool warnings_name_records(const std::vector<WidthTableFinding>& warnings, std::size_t records) {
  for (const WidthTableFinding& w : warnings) {
    if (w.issue == WidthTableIssue::none || w.record < -1 ||
        w.record >= static_cast<std::int64_t>(records)) {
      return false;
    }
  }
  return true;
}

// The bytes of the table that the text of `table` makes on its own.
std::vector<std::uint8_t> bytes_from_own_text(const WidthTable& table, bool& read) {
  const WidthTableTextReading text = read_width_table_text(width_table_text(table));
  read = !width_table_text_refused(text);
  return read ? width_table_bytes(patch_width_table(nullptr, text.text))
              : std::vector<std::uint8_t>();
}

}  // namespace

const char* dc6_font_path(const std::uint8_t* data, std::size_t size) {
  const Dc6Image image = dc6_image_from_bytes(data, size);
  if (!image.bytes.data) return "a small copy failed";
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  const Dc6FontCheck check = check_dc6_font(image, cell_width, cell_height);
  if (check.flaw == Dc6Flaw::sheet_too_large) {
    // Frame 0 lies in the file: the decoder refuses such a font too, before making a sheet.
    if (sheet_size_fits(check.width, check.height)) return "a font within the limits was refused";
    return dc6_font_to_sheet(image) ? "a sheet beyond the size limit was made" : nullptr;
  }
  if (!check.is_font()) return nullptr;
  if (!sheet_size_fits(cell_width, cell_height)) return "a font beyond the sheet limits passed";

  if (std::int64_t{cell_width} * cell_height * 256 > kMaxFuzzSheetPixels) return nullptr;
  GlyphSheetPtr sheet = dc6_font_to_sheet(image);
  if (!sheet) return "a small sheet was not made";
  if (sheet->w != cell_width * 16 || sheet->h != cell_height * 16) {
    return "the sheet is not 16 x 16 cells";
  }
  if (std::int64_t{sheet->w} * sheet->h > kMaxFuzzPcxPixels) return nullptr;
  if (!same_pixels(sheet.get(),
                   decode_dc6_sheet_for_test(Bytes(data, data + size), cell_width, cell_height))) {
    return "the decoder drew other pixels than a plain decoding of the font";
  }
  // The run goes on with the PCX writer; its picture must read back to the sheet.
  PaletteColours colours{};
  for (std::size_t i = 0; i < kPaletteBytes; ++i) {
    colours[i] = static_cast<std::uint8_t>(i * 7);
  }
  OwnedBytes picture;
  if (!encode_sheet_pcx(sheet.get(), colours, picture)) return "the sheet was not coded as PCX";
  const PcxPicture decoded = read_pcx_picture(picture.data.get(), picture.size);
  if (decoded.kind != PcxKind::indexed) return "the sheet's PCX is refused";
  if (!same_pixels(decoded.indices.get(), sheet.get())) {
    return "the sheet's PCX reads back to other pixels";
  }
  return nullptr;
}

const char* pcx_sheet_path(const std::uint8_t* data, std::size_t size) {
  const PcxForm form = check_pcx_header(data, size);
  const PcxPicture read = read_pcx_picture(data, size);
  if ((read.kind == PcxKind::refused) != (read.refusal.problem != PcxProblem::none) ||
      (form.kind == PcxKind::refused) != (form.refusal.problem != PcxProblem::none)) {
    return "a refusal without its reason, or a reason without a refusal";
  }
  if (form.kind == PcxKind::refused) {
    return read.kind == PcxKind::refused ? nullptr : "a refused header was read";
  }
  if (form.width != load_le16(data + kPcxXMaxOffset) - load_le16(data + kPcxXMinOffset) + 1 ||
      form.height != load_le16(data + kPcxYMaxOffset) - load_le16(data + kPcxYMinOffset) + 1 ||
      form.bits != data[kPcxBitsOffset] || form.planes != data[kPcxPlanesOffset] ||
      form.bytes_per_line != load_le16(data + kPcxBytesPerLineOffset) ||
      form.run_length != (data[kPcxEncodingOffset] != 0)) {
    return "the header check's form differs from the header";
  }
  if (form.kind != PcxKind::indexed) {
    // Colour pictures: only 8 bits in 3 or 4 planes.
    if (form.bits != 8 || (form.planes != 3 && form.planes != 4)) {
      return "a picture of another form was taken for a colour picture";
    }
    return colour_picture_path(data, size, form);
  }
  if (read.kind == PcxKind::refused) return nullptr;  // data that does not fit
  const GlyphSheet* picture = read.indices.get();
  if (picture->w != form.width || picture->h != form.height) {
    return "the decoded picture's size differs from its header's";
  }
  if (const char* broken = differs_from_plain_decoding(picture, data, size)) return broken;
  if (const char* broken = differs_from_plain_palette(data, size, form)) return broken;
  if (read_by_library(form)) {
    // The one form both read: the index decoder must give what the library gives.
    GlyphSheetPtr own = decode_pcx_indices(data, size, form).indices;
    if (!own || !same_pixels(own.get(), picture)) {
      return "the own decoder and the library disagree";
    }
  }
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture, cell_width, cell_height)) return nullptr;
  return font_round_trip(picture, cell_width, cell_height);
}

const char* round_trip_path(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return nullptr;
  const bool repeat = (data[2] & 1) != 0;
  const int cell_width = 1 + data[0];
  const int cell_height = 1 + data[1] % std::max(1, 256 / cell_width);
  const std::uint8_t* pixels = data + 3;
  const std::size_t pixel_count = size - 3;

  GlyphSheetPtr sheet = create_glyph_sheet(cell_width * 16, cell_height * 16);
  if (!sheet) return "a small sheet was not made";
  // Lays the next n pixels of the input (repeated or once, then background) at `to`.
  std::size_t next = 0;
  const auto lay = [&](std::uint8_t* to, std::size_t n) {
    while (n > 0) {
      if (pixel_count == 0 || (!repeat && next >= pixel_count)) {
        std::memset(to, 0, n);
        return;
      }
      const std::size_t at = next % pixel_count;
      const std::size_t chunk = std::min(n, pixel_count - at);
      std::memcpy(to, pixels + at, chunk);
      to += chunk;
      next += chunk;
      n -= chunk;
    }
  };
  for (int y = 0; y < sheet->h; ++y) lay(sheet->line[y], static_cast<std::size_t>(sheet->w));
  return font_round_trip(sheet.get(), cell_width, cell_height);
}

const char* width_table_path(const std::uint8_t* data, std::size_t size) {
  const WidthTableReading reading = read_width_table(data, size);
  if (width_table_refused(reading) == plain_table_is_good(data, size)) {
    return "a table was read or refused against a plain reading of its layout";
  }
  if (width_table_refused(reading)) return nullptr;
  const WidthTable& table = reading.table;
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (width_table_bytes(table) != bytes) return "a table read writes back other bytes";
  if (!warnings_name_records(width_table_warnings(table), table.records.size()) ||
      !warnings_name_records(width_table_ink_warnings(table, dotted_sheet(), 1, 1),
                             table.records.size())) {
    return "a warning names no record of the table";
  }
  const WidthTableTextReading text = read_width_table_text(width_table_text(table));
  if (width_table_text_refused(text)) return "a table's text is refused";
  if (width_table_bytes(patch_width_table(&table, text.text)) != bytes ||
      width_table_bytes(patch_width_table(nullptr, text.text)) != bytes) {
    return "a table's text makes other bytes";
  }
  return nullptr;
}

const char* width_table_text_path(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  WidthTableTextReading reading = read_width_table_text(text);
  if (width_table_text_refused(reading)) {
    const WidthTableTextError& e = reading.error;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (e.line < 0 || e.line > lines) return "a refusal names a line past the text";
    for (const char c : e.found) {
      if (c < 0x20 || c >= 0x7F) return "a refusal quotes a byte unfit for a message";
    }
    return nullptr;
  }
  WidthTableText& given = reading.text;
  if (given.records.size() != given.record_count) return "a text read has another record count";
  if (resolve_auto_widths(given, dotted_sheet(), 1, 1).issue != WidthTableTextIssue::none) {
    return "an auto width of a one-pixel cell was refused";
  }
  for (const WidthTable* base : {static_cast<const WidthTable*>(nullptr), &table_of_odd_bytes()}) {
    const std::vector<std::uint8_t> bytes = width_table_bytes(patch_width_table(base, given));
    const WidthTableReading made = read_width_table(bytes.data(), bytes.size());
    if (width_table_refused(made)) return "a table made from a text is refused";
    bool read = false;
    if (bytes_from_own_text(made.table, read) != bytes || !read) {
      return "the text of a table made from a text makes other bytes";
    }
  }
  return nullptr;
}
