// One conversion as a function of memory alone (a name in; the status and the messages out; the
// files reached through what the front end gives), and the names it goes by.
#ifndef DEDEVUZ_DRIVER_CONVERSION_H
#define DEDEVUZ_DRIVER_CONVERSION_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "pcx/pcx_format.h"
#include "system/files.h"

// What a run says: the text of stdout.txt and of stderr.txt.
struct Messages {
  std::string out;
  std::string err;
};

// The palette file, the colours of every sheet made from a font: 256 colours of three bytes
// (blue, green, red), 768 bytes in all, anything after them not read.
constexpr const char* kPaletteFileName = "act1.dat";
using PaletteFileBytes = std::array<std::uint8_t, 768>;

enum class PaletteRead {
  ok,
  cannot_open,  // missing, not a regular file, or no place for it is known
  cannot_read,  // fewer than 768 bytes, or a read error
};

enum class OutputCheck {
  ok,
  is_input,         // writing the output would replace the input
  other_input,      // it would replace another file the run reads: a name or the palette file
  already_written,  // the run has written it for an earlier name
};

enum class SideFileRead {
  ok,
  missing,      // nothing of that name: the run goes on without it
  cannot_open,  // there, but not a regular file, unreadable, or not read in full
  no_memory,    // a block of its size cannot be had
  too_large,    // larger than the largest the run reads: not read
};

enum class CommitResult {
  failed,  // nothing is written, and an older output keeps its bytes
  written,
  written_old_kept,  // written, and the older output, of other bytes, kept as OUT.bak
};

// What a conversion asks of the place it runs in: the command line gives the file system, and
// another front end may give memory. Each call answers a result; none says anything. The run
// calls them in its own order, lazily: the input is read only once the output's name has been
// checked, the palette file only where the run needs it.
struct ConversionIo {
  // The input's bytes into `bytes`, unless it is larger than `max_size`; `size` receives its
  // size as soon as it is known.
  std::function<ReadResult(std::int64_t max_size, OwnedBytes& bytes, FileSize& size)> read_input;
  // The palette file's bytes, and its name as a message shows it.
  std::function<PaletteRead(PaletteFileBytes& bytes, std::string& name_shown)> read_palette;
  // A file that goes with the input (a font's width table), by the name the run makes for it
  // beside the input or its output: its bytes into `bytes`, unless it is larger than
  // `max_size`; `size` receives its size as soon as it is known. May be left empty: a front
  // end that has no such files gives none.
  std::function<SideFileRead(const std::string& name, std::int64_t max_size, OwnedBytes& bytes,
                             FileSize& size)>
      read_side_file;
  // Whether `output_name` leads to the input; also asked of a side file's name.
  std::function<OutputCheck(const std::string& output_name)> check_output;
  // One output at a time (the converted file, then the text or table that goes with it):
  // opened, written in pieces, then committed whole, or dropped when commit_output is not
  // called.
  std::function<bool(const std::string& output_name)> open_output;
  std::function<bool(const std::uint8_t* bytes, std::size_t size)> write_output;
  std::function<CommitResult()> commit_output;
  // Optional: takes a font's sheet, as drawn, with the colours its picture gives each index,
  // once the sheet has been written (a front end that shows it). The command line has none.
  std::function<void(GlyphSheetPtr sheet, const PaletteColours& colours)> show_sheet;
};

// Choices beyond the input's name: the command line's options.
struct ConversionOptions {
  bool png = false;        // font to sheet: a PNG sheet in place of a PCX one
  bool by_colour = false;  // sheet to font: an indexed sheet read by its colours
  // The palette file as given (--palette FILE), as the messages name it; none: act1.dat beside
  // the program. The front end's read_palette reads that file.
  std::optional<std::string> palette;
};

// The palette file's name in the messages about a sheet's colours: FILE as given, or act1.dat.
inline std::string palette_label(const ConversionOptions& options) {
  return options.palette ? *options.palette : std::string(kPaletteFileName);
}

// Converts the file `input_name`: a DC6 font (a name whose file-name part holds ".dc6", in any
// case) into a PCX glyph sheet (a PNG one with options.png) coloured from the palette file, any
// other, a PCX or PNG sheet, into a DC6 font. A font's width table, where one goes with it, is
// carried along as a text beside the sheet, and back (driver/width_tables.h). Answers the exit
// status: 0 when the output (and the table or text, where there is one) is written, 1
// otherwise. The graphics library has been started (pcx/pcx_library.h).
int convert(const std::string& input_name, const ConversionOptions& options, ConversionIo& io,
            Messages& messages);

// --- Names --------------------------------------------------------------------------------
// Which direction a name selects, and the output's name beside the input.

// The two picture formats of a glyph sheet. A font becomes a PCX sheet unless a PNG one is
// asked for; a sheet is read as PNG when its file begins with the PNG signature.
enum class SheetFormat { pcx, png };

// The extension of a sheet's file, as the output's name and the messages give it: ".pcx" or
// ".png".
const char* sheet_extension(SheetFormat format);

// True when the file-name part of the name (system/files.h) contains ".dc6", letters in
// any case: the font-to-sheet direction.
bool names_dc6_font(const std::string& name);

// The output name: the input with the last four characters of its file-name part (after the
// directory part) replaced by `extension` (".pcx", ".png", ".dc6", ".tbl", or ".tbl.txt" for a
// width table's text); a file-name part shorter than four characters gets the extension
// appended. Where the file-name part is valid UTF-8 its characters are code points (fonté gives
// f.dc6), elsewhere bytes. `extension` is lower case; it is put in upper case when the
// characters it replaces (for a short name, the whole file-name part) hold an upper-case ASCII
// letter and no lower-case one.
std::string make_output_name(const std::string& input_name, const char* extension);

#endif  // DEDEVUZ_DRIVER_CONVERSION_H
