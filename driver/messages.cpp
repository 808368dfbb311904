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
