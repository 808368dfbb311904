// The text of every message, each in one place, the reasons of the refusals among them; the
// width tables' in a section of their own.
#include "driver/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/glyph_sheet.h"
#include "dc6/dc6_decoder.h"
#include "pcx/pcx_colour_map.h"
#include "pcx/pcx_format.h"

namespace {

// Appends the text of `format` (as printf makes it) to `to`.
void append(std::string& to, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int n = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  if (n > 0) {
    const std::size_t start = to.size();
    to.resize(start + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&to[start], static_cast<std::size_t>(n) + 1, format, again);
    to.resize(start + static_cast<std::size_t>(n));
  }
  va_end(again);
}

// "NAME is not a good .pcx Font", the start of every refusal of a sheet.
std::string not_a_good_sheet(const std::string& name, SheetFormat format) {
  return name + " is not a good " + sheet_extension(format) + " Font";
}

// The differences listed in full; the others are counted.
constexpr std::size_t kDifferencesShown = 4;

const char* plural(long long n) { return n == 1 ? "" : "s"; }

}  // namespace

std::string dc6_flaw_reason(const Dc6FontCheck& check) {
  std::string why;
  switch (check.flaw) {
    case Dc6Flaw::none:
      break;
    case Dc6Flaw::shorter_than_table:
      if (check.file_size == 0) {
        why = "an empty file";
      } else {
        append(why, "a file of %zu byte%s; a font's header and frame table take %zu",
               check.file_size, plural(static_cast<long long>(check.file_size)),
               kDc6FirstFrameOffset);
      }
      break;
    case Dc6Flaw::direction_count:
      append(why, "%i direction%s; a font has 1", check.count, plural(check.count));
      break;
    case Dc6Flaw::frame_count:
      append(why, "%i frame%s; a font has %zu", check.count, plural(check.count), kDc6FrameCount);
      break;
    case Dc6Flaw::pointer_outside_file:
      append(why, "frame %zu starts at %i, outside the file's %zu bytes", check.frame,
             check.pointer, check.file_size);
      break;
    case Dc6Flaw::header_past_end:
      append(why, "the header of frame %zu runs past the end of the file", check.frame);
      break;
    case Dc6Flaw::size_not_positive:
      append(why, "frame %zu is %i x %i pixels; a font's frames are at least 1 x 1", check.frame,
             check.width, check.height);
      break;
    case Dc6Flaw::sheet_too_large: {
      const long long sheet_width = static_cast<long long>(check.width) * kSheetCells;
      const long long sheet_height = static_cast<long long>(check.height) * kSheetCells;
      append(why,
             "frame %zu is %i x %i pixels; 16 x 16 such cells would make a sheet of %lld x %lld",
             check.frame, check.width, check.height, sheet_width, sheet_height);
      if (sheet_width > kMaxSheetSide || sheet_height > kMaxSheetSide) {
        append(why, ", and a sheet's sides are at most %lld",
               static_cast<long long>(kMaxSheetSide));
      } else {
        append(why, ", more than the %lld pixels (2^28) a sheet may hold",
               static_cast<long long>(kMaxSheetPixels));
      }
      break;
    }
    case Dc6Flaw::size_differs:
      append(why, "frame %zu is %i x %i pixels; a font's frames all have frame 0's size, %i x %i",
             check.frame, check.width, check.height, check.cell_width, check.cell_height);
      break;
    case Dc6Flaw::offset:
      append(why, "frame %zu has offset %i, %i; a font's frames have none", check.frame,
             check.offset_x, check.offset_y);
      break;
    case Dc6Flaw::run_stream_past_end:
      append(why, "the run stream of frame %zu runs past the end of the file", check.frame);
      break;
  }
  return why;
}

std::string pcx_refusal_reason(const PcxRefusal& refusal) {
  std::string why;
  const auto lines = static_cast<long long>(refusal.height);
  const long long line = refusal.line + 1;  // counted from 1 here
  switch (refusal.problem) {
    case PcxProblem::none:
      break;
    case PcxProblem::empty_file:
      why = "an empty file";
      break;
    case PcxProblem::not_pcx:
      why = "not a PCX or PNG picture";
      break;
    case PcxProblem::header_cut_short:
      append(why, "a PCX header cut short: %zu of its %zu bytes", refusal.file_size,
             kPcxHeaderSize);
      break;
    case PcxProblem::unknown_form:
      append(why, "a PCX of %i bit%s in %i plane%s, which no editor writes", refusal.bits,
             plural(refusal.bits), refusal.planes, plural(refusal.planes));
      break;
    case PcxProblem::side_out_of_range:
      append(why, "a PCX of %lld x %lld pixels; a side is from 1 to %lld",
             static_cast<long long>(refusal.width), static_cast<long long>(refusal.height),
             static_cast<long long>(kMaxSheetSide));
      break;
    case PcxProblem::too_many_pixels:
      append(why, "a PCX of %lld x %lld pixels, more than the %lld pixels (2^28) a sheet may hold",
             static_cast<long long>(refusal.width), static_cast<long long>(refusal.height),
             static_cast<long long>(kMaxSheetPixels));
      break;
    case PcxProblem::line_too_short:
      append(why, "a PCX of %i byte%s a line, too few for %lld pixels of %i bit%s",
             refusal.bytes_per_line, plural(refusal.bytes_per_line),
             static_cast<long long>(refusal.width), refusal.bits, plural(refusal.bits));
      break;
    case PcxProblem::data_cut_short:
      append(why, "the picture data ends within line %lld of %lld", line, lines);
      break;
    case PcxProblem::data_into_palette:
      append(why, "line %lld of %lld runs into the 256-colour palette at the end of the file", line,
             lines);
      break;
    case PcxProblem::run_across_line_end:
      append(why, "a run crosses the end of line %lld of %lld", line, lines);
      break;
    case PcxProblem::no_memory:
      append(why, "not enough memory for a picture of %lld x %lld pixels",
             static_cast<long long>(refusal.width), static_cast<long long>(refusal.height));
      break;
  }
  return why;
}

std::string png_refusal_reason(PngRefusal refusal) {
  switch (refusal) {
    case PngRefusal::header:
      return "a PNG whose header is broken or gives sides past a sheet's limits";
    case PngRefusal::picture:
      break;
  }
  return "a PNG that cannot be read whole and exactly";
}

void say_usage(Messages& messages) {
  messages.out +=
      "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
}

void say_run_name(Messages& messages, const std::string& name) {
  append(messages.out, "%s:\n", name.c_str());
}

void say_library_cannot_start(Messages& messages) {
  messages.out += "Fatal error: unable to activate the Allegro system\n";
}

void say_cannot_open(Messages& messages, const std::string& name) {
  append(messages.out, "can't open %s\n", name.c_str());
}

void say_cannot_open_picture(Messages& messages, const std::string& name,
                             const PcxRefusal& refusal) {
  append(messages.out, "can't open %s (%s)\n", name.c_str(), pcx_refusal_reason(refusal).c_str());
}

void say_cannot_open_png(Messages& messages, const std::string& name, PngRefusal refusal) {
  append(messages.out, "can't open %s (%s)\n", name.c_str(), png_refusal_reason(refusal).c_str());
}

void say_sheet_file_too_large(Messages& messages, const std::string& name, long long size,
                              long long max_size) {
  append(messages.out,
         "can't open %s (a file of %lld bytes; a sheet within the limits takes at most %lld)\n",
         name.c_str(), size, max_size);
}

void say_no_memory_for_sheet_file(Messages& messages, const std::string& name, long long size) {
  append(messages.out, "can't open %s (not enough memory to read its %lld bytes)\n", name.c_str(),
         size);
}

void say_not_a_good_sheet(Messages& messages, const std::string& name, SheetFormat format,
                          int width, int height) {
  append(messages.out, "%s (%i x %i pixels; both sides must be multiples of 16)\n",
         not_a_good_sheet(name, format).c_str(), width, height);
}

void say_colour_picture(Messages& messages, const std::string& name, SheetFormat format, int bits,
                        const std::string& palette_path) {
  append(messages.out, "%s (", not_a_good_sheet(name, format).c_str());
  if (bits != 0) append(messages.out, "%i-bit ", bits);
  append(messages.out, "colours; the palette file \"%s\" cannot be read)\n", palette_path.c_str());
}

void say_colour_not_in_palette(Messages& messages, const std::string& name, SheetFormat format,
                               int bits, std::uint32_t colour, int x, int y,
                               const std::string& palette) {
  append(messages.out, "%s (", not_a_good_sheet(name, format).c_str());
  if (bits != 0) append(messages.out, "%i-bit ", bits);
  append(messages.out, "colours: #%06X at %i, %i is not a colour of %s)\n",
         static_cast<unsigned>(colour), x, y, palette.c_str());
}

void say_no_palette_of_its_own(Messages& messages, const std::string& name) {
  append(messages.out, "%s (--by-colour, and it has no palette of its own)\n",
         not_a_good_sheet(name, SheetFormat::pcx).c_str());
}

void say_partly_transparent(Messages& messages, const std::string& name, SheetFormat format, int x,
                            int y) {
  append(messages.out, "%s (partly transparent pixel at %i, %i)\n",
         not_a_good_sheet(name, format).c_str(), x, y);
}

void say_good_sheet(Messages& messages, SheetFormat format, int cell_width, int cell_height) {
  append(messages.out, "Good %s font, each character is %i * %i pixels\n", sheet_extension(format),
         cell_width, cell_height);
  messages.out += "making_dc6...\n";
}

void say_not_a_good_dc6(Messages& messages, const std::string& name, const Dc6FontCheck& check) {
  append(messages.out, "%s is not a good .dc6 Font (%s)\n", name.c_str(),
         dc6_flaw_reason(check).c_str());
}

void say_font_file_too_large(Messages& messages, const std::string& name, long long size) {
  append(messages.out,
         "%s is not a good .dc6 Font (a file of %lld bytes; a font within the limits takes at "
         "most %lld)\n",
         name.c_str(), size, static_cast<long long>(kDc6MaxFileSize));
}

void say_making_sheet(Messages& messages, SheetFormat format) {
  // "making_pcx...", "making_png...": the extension without its dot.
  append(messages.out, "making_%s...", sheet_extension(format) + 1);
}

void say_making_sheet_failed(Messages& messages) { messages.out += "ERROR\n"; }

void say_no_memory_for_sheet(Messages& messages, int width, int height) {
  append(messages.out, "ERROR (not enough memory for a sheet of %i x %i pixels)\n", width, height);
}

void say_making_sheet_done(Messages& messages, int cell_width, int cell_height) {
  append(messages.out, "ok : each character is %i * %i pixels\n", cell_width, cell_height);
}

void say_cannot_write(Messages& messages, const std::string& output_name) {
  append(messages.err, "can't write %s\n", output_name.c_str());
}

void say_old_output_kept(Messages& messages, const std::string& output_name) {
  append(messages.err, "the old %s is kept as %s.bak\n", output_name.c_str(), output_name.c_str());
}

void say_output_is_input(Messages& messages, const std::string& output_name) {
  append(messages.err, "can't write %s: it is the input file\n", output_name.c_str());
}

void say_output_is_other_input(Messages& messages, const std::string& output_name) {
  append(messages.err, "can't write %s: it is another input of this run\n", output_name.c_str());
}

void say_output_already_written(Messages& messages, const std::string& output_name) {
  append(messages.err, "can't write %s: this run already wrote it\n", output_name.c_str());
}

void say_argument_fault(Messages& messages, const std::string& fault) {
  messages.err += fault;
  messages.err += '\n';
}

void say_cannot_open_dc6(Messages& messages, const std::string& name) {
  append(messages.err, "can't open dc6 file \"%s\"\n", name.c_str());
}

void say_not_enough_memory(Messages& messages, long long size, const std::string& name) {
  append(messages.err, "not enough mem (%lld) for loading \"%s\" in mem", size, name.c_str());
}

void say_cannot_open_palette(Messages& messages, const std::string& path) {
  append(messages.err, "can't open palette file \"%s\"\n", path.c_str());
}

void say_cannot_read_palette(Messages& messages, const std::string& path) {
  append(messages.err, "can't read palette file \"%s\"\n", path.c_str());
}

void say_renumbered_palette(Messages& messages, const std::string& name, int used,
                            const std::vector<ColourDifference>& differences,
                            const std::string& palette) {
  std::string& err = messages.err;
  const std::size_t n = differences.size();
  append(err, "warning: %s: ", name.c_str());
  if (used == 1) {
    err += "the one index it uses has another colour";
  } else {
    append(err, "%zu of the %i indices it uses %s", n, used,
           n == 1 ? "has another colour" : "have other colours");
  }
  append(err, " than in %s (", palette.c_str());
  for (std::size_t i = 0; i < n && i < kDifferencesShown; ++i) {
    append(err, "%s%i: #%06X here, #%06X in %s", i == 0 ? "" : "; ", differences[i].index,
           static_cast<unsigned>(differences[i].here),
           static_cast<unsigned>(differences[i].expected), palette.c_str());
  }
  if (n > kDifferencesShown) append(err, "; and %zu more", n - kDifferencesShown);
  err +=
      "); an editor may have renumbered the palette, and the glyphs may have changed; read it "
      "with --by-colour to take its colours\n";
}

void say_shared_colour(Messages& messages, const std::string& name, std::uint32_t colour,
                       const std::vector<int>& indices, const std::string& palette) {
  std::string& err = messages.err;
  append(err, "warning: %s: #%06X is the colour of indices ", name.c_str(),
         static_cast<unsigned>(colour));
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const char* before = i == 0 ? "" : i + 1 == indices.size() ? " and " : ", ";
    append(err, "%s%i", before, indices[i]);
  }
  // Index 0 is the background: glyph pixels of its colour are lost from their glyphs.
  append(err, " in %s; its pixels take index %i%s\n", palette.c_str(), indices.front(),
         indices.front() == 0 ? " and become background" : "");
}

void say_input_is_message_file(Messages& messages, const std::string& name,
                               const char* message_file) {
  append(messages.err, "can't read %s: it is the message file %s, which every run empties first\n",
         name.c_str(), message_file);
}

void say_message_file_unwritable(std::string& stream, const char* name,
                                 const MessageFileFailure& failure) {
  const char* why = std::strerror(failure.error);
  if (failure.obstacle == MessageFileObstacle::symbolic_link) why = "it is a symbolic link";
  if (failure.obstacle == MessageFileObstacle::fifo_without_reader) {
    why = "it is a FIFO that nobody reads";
  }
  if (failure.obstacle == MessageFileObstacle::fifo) why = "it is a FIFO";  // Windows, under Wine
  append(stream, "dedevuz: can't write %s (%s); messages follow here\n", name, why);
}

// --- Width tables -------------------------------------------------------------------------

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

std::string code_text(std::int64_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(code));
  return text;
}

std::string hex_bytes_le32(std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF,
                v >> 24 & 0xFF);
  return text;
}

// What a finding says of its field, after "record R: " or "line L: ".
std::string finding_detail(const WidthTableFinding& f) {
  switch (f.issue) {
    case WidthTableIssue::none:
      return "no problem";
    case WidthTableIssue::bad_size:
      return "size " + number(f.value) + ": not 12 plus a multiple of 14";
    case WidthTableIssue::bad_signature:
      return "signature " + hex_bytes_le32(f.value) + ": not \"Woo!\" (57 6F 6F 21)";
    case WidthTableIssue::bad_version:
      return "version " + number(f.value) + ": not 1";
    case WidthTableIssue::count_disagrees:
      return "record count " + number(f.value) + ": the file holds " + number(f.limit) + " records";
    case WidthTableIssue::zero_line_height:
      return "line height 0";
    case WidthTableIssue::frame_past_font:
      return "frame " + number(f.value) + " is past the font's " + number(f.limit) + " frames";
    case WidthTableIssue::width_wider_than_cell:
      return "width " + number(f.value) + " is wider than the cell (" + number(f.limit) + ")";
    case WidthTableIssue::zero_width_with_ink:
      return "width 0, but frame " + number(f.value) + " has ink";
    case WidthTableIssue::code_not_index:
      return "code " + code_text(f.value) + " is not the record's index (" + number(f.record) +
             "): the glyphs are looked up by position";
    case WidthTableIssue::height_not_line_height:
      return "height " + number(f.value) + " is not the line height (" + number(f.limit) + ")";
    case WidthTableIssue::empty_record_0:
      return f.record < 0 ? "there is no record 0; codes without a record of their own fall "
                            "back to it"
                          : "record 0 is empty (width 0); codes without a record of their own "
                            "fall back to it";
  }
  return "?";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What a kind of value looks like, for a value that does not parse.
std::string expected_form(const std::string& field) {
  if (field == "code") return "a code such as U+0041";
  if (field == "character") return "a character in quotes such as 'A'";
  if (field == "width") return "a number or auto";
  if (field == "unknown") return "a byte in hex such as 0F";
  return "a number";
}

std::string text_error_detail(const WidthTableTextError& e) {
  switch (e.issue) {
    case WidthTableTextIssue::none:
      return "no problem";
    case WidthTableTextIssue::utf16:
      return "it is UTF-16: save it as UTF-8";
    case WidthTableTextIssue::not_a_line:
      return quoted(e.found) +
             " is neither a record (its index first) nor version, records, line-height or "
             "unknown";
    case WidthTableTextIssue::value_missing:
      return e.field + " is missing";
    case WidthTableTextIssue::value_malformed:
      return e.field + " " + quoted(e.found) + " is not " + expected_form(e.field);
    case WidthTableTextIssue::byte_count:
      return e.field + " has " + number(e.value) + (e.value == 1 ? " byte" : " bytes") + ", not " +
             number(e.limit);
    case WidthTableTextIssue::extra_text:
      return quoted(e.found) + " after the last value";
    case WidthTableTextIssue::out_of_range:
      if (e.field == "frame")
        return "frame " + e.found + " is past the font's " + number(e.limit + 1) + " frames";
      if (e.field == "code")
        return "code " + e.found + " is out of range (U+0000 to " + code_text(e.limit) + ")";
      if (e.low == e.limit) return e.field + " " + e.found + " is not " + number(e.limit);
      return e.field + " " + e.found + " is out of range (" + number(e.low) + " to " +
             number(e.limit) + ")";
    case WidthTableTextIssue::auto_too_wide:
      return "width auto: the glyph's ink is " + number(e.value) + " pixels wide, over " +
             number(e.limit);
    case WidthTableTextIssue::header_doubled:
      return e.field + " is given twice (first on line " + number(e.other_line) + ")";
    case WidthTableTextIssue::header_missing:
      return "the " + e.field + " line is missing";
    case WidthTableTextIssue::record_past_count:
      return "record " + number(e.record) + " is past the " + number(e.limit) +
             " records the header gives";
    case WidthTableTextIssue::record_doubled:
      return "record " + number(e.record) + " is given twice (first on line " +
             number(e.other_line) + ")";
    case WidthTableTextIssue::record_missing:
      if (e.other_record < 0) return "record " + number(e.record) + " is missing (no record lines)";
      return "record " + number(e.record) + " is missing, " +
             (e.other_record > e.record ? "before" : "after") + " record " + number(e.other_record);
  }
  return "?";
}

}  // namespace

void say_width_table_refused(Messages& messages, const std::string& name,
                             const WidthTableFinding& refusal) {
  const std::string where = refusal.record >= 0 ? "record " + number(refusal.record) + ": " : "";
  messages.out += name + " is not a good width table (" + where + finding_detail(refusal) + ")\n";
}

void say_width_table_too_large(Messages& messages, const std::string& name, long long size) {
  messages.out += name + " is not a good width table (size " + number(size) +
                  ": larger than any table, " + number(static_cast<long long>(kTblMaxFileSize)) +
                  " bytes)\n";
}

void say_width_table_text_refused(Messages& messages, const std::string& name,
                                  const WidthTableTextError& error) {
  const std::string where = error.line > 0 ? "line " + number(error.line) + ": " : "";
  messages.out +=
      name + " is not a good width table text (" + where + text_error_detail(error) + ")\n";
}

void say_width_table_text_too_large(Messages& messages, const std::string& name, long long size,
                                    long long limit) {
  messages.out += name + " is not a good width table text (size " + number(size) +
                  ": larger than " + number(limit) + " bytes)\n";
}

void say_side_file_no_memory(Messages& messages, const std::string& name, long long size) {
  messages.out +=
      "can't open " + name + " (not enough memory for its " + number(size) + " bytes)\n";
}

void say_width_table_not_written(Messages& messages, const std::string& name) {
  messages.out += name + " is not written\n";
}

void say_width_table_text_written(Messages& messages, const std::string& table_name,
                                  const std::string& text_name) {
  messages.out += "width table " + table_name + " written as " + text_name + "\n";
}

void say_width_table_written(Messages& messages, const std::string& table_name,
                             const std::string& text_name) {
  messages.out += "width table " + table_name + " written from " + text_name + "\n";
}

void say_width_table_warning(Messages& messages, const std::string& name,
                             const WidthTableFinding& warning, int line) {
  std::string where;
  if (line > 0) {
    where = "line " + number(line) + ": ";
  } else if (warning.record >= 0 && warning.issue != WidthTableIssue::empty_record_0) {
    where = "record " + number(warning.record) + ": ";
  }
  messages.err += "warning: " + name + ": " + where + finding_detail(warning) + "\n";
}
