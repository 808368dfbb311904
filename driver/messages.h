// Every message the program writes, each in one place: the texts a user reads in stdout.txt
// (Messages::out) and stderr.txt (Messages::err).
#ifndef DEDEVUZ_DRIVER_MESSAGES_H
#define DEDEVUZ_DRIVER_MESSAGES_H

// NAME is the argument as given, OUT the output's name, PATH a palette file's, PALETTE the
// palette file as the messages about a sheet's colours name it (palette_label), and .pcx the
// extension of the sheet's format (sheet_extension: .pcx or .png).

#include <cstdint>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "system/process.h"
#include "tbl/tbl_decoder.h"
#include "tbl/tbl_text.h"

struct ColourDifference;  // pcx/pcx_colour_map.h
struct Dc6FontCheck;      // dc6/dc6_decoder.h
struct PcxRefusal;        // pcx/pcx_format.h

// A refusal keeps the words that scripts look for in front and says why in parentheses after
// them; these give the text in the parentheses.
std::string dc6_flaw_reason(const Dc6FontCheck& check);     // "frame 3 is 5 x 16 pixels; ..."
std::string pcx_refusal_reason(const PcxRefusal& refusal);  // "a PCX of 8 bits in 2 planes, ..."

// Why a PNG sheet is refused, as far as its reader tells: its header (IHDR broken, or sides
// past a sheet's limits), or the rest of the file (any fault the reader finds, png/png_decoder.h).
enum class PngRefusal { header, picture };
std::string png_refusal_reason(PngRefusal refusal);  // "a PNG that cannot be read whole ..."

// Standard output.
void say_usage(Messages& messages);  // the usage text, for a run of no name
void say_run_name(Messages& messages, const std::string& name);  // "NAME:", in a run of several
void say_library_cannot_start(Messages& messages);  // "Fatal error: unable to activate ..."
void say_cannot_open(Messages& messages, const std::string& name);  // "can't open NAME"
// "can't open NAME (WHY)": a PCX, or a file of neither format, that cannot be read pixel for
// pixel.
void say_cannot_open_picture(Messages& messages, const std::string& name,
                             const PcxRefusal& refusal);
// "can't open NAME (WHY)": a file that begins with the PNG signature and cannot be read.
void say_cannot_open_png(Messages& messages, const std::string& name, PngRefusal refusal);
// "can't open NAME (a file of SIZE bytes; a sheet within the limits takes at most MAX)".
void say_sheet_file_too_large(Messages& messages, const std::string& name, long long size,
                              long long max_size);
// "can't open NAME (not enough memory to read its SIZE bytes)".
void say_no_memory_for_sheet_file(Messages& messages, const std::string& name, long long size);
// "NAME is not a good .pcx Font (W x H pixels; both sides must be multiples of 16)".
void say_not_a_good_sheet(Messages& messages, const std::string& name, SheetFormat format,
                          int width, int height);
// A colour sheet, and no palette file that can be read to bring it back to indices:
// "NAME is not a good .pcx Font (24-bit colours; the palette file "PATH" cannot be read)";
// "(colours; ..." for bits 0 (a PNG, whatever its colour type).
void say_colour_picture(Messages& messages, const std::string& name, SheetFormat format, int bits,
                        const std::string& palette_path);
// "NAME is not a good .pcx Font (24-bit colours: #RRGGBB at X, Y is not a colour of PALETTE)";
// "(colours: ..." for bits 0: a PNG, whatever its colour type, or a sheet of indices read by
// its colours.
void say_colour_not_in_palette(Messages& messages, const std::string& name, SheetFormat format,
                               int bits, std::uint32_t colour, int x, int y,
                               const std::string& palette);
// "NAME is not a good .png Font (partly transparent pixel at X, Y)"
void say_partly_transparent(Messages& messages, const std::string& name, SheetFormat format, int x,
                            int y);
// "NAME is not a good .pcx Font (--by-colour, and it has no palette of its own)"
void say_no_palette_of_its_own(Messages& messages, const std::string& name);
void say_good_sheet(Messages& messages, SheetFormat format, int cell_width,
                    int cell_height);  // "Good .pcx font, ..." and "making_dc6..."
// "NAME is not a good .dc6 Font (WHY)".
void say_not_a_good_dc6(Messages& messages, const std::string& name, const Dc6FontCheck& check);
// "NAME is not a good .dc6 Font (a file of SIZE bytes; a font within the limits ...)".
void say_font_file_too_large(Messages& messages, const std::string& name, long long size);
void say_making_sheet(Messages& messages,
                      SheetFormat format);         // "making_pcx...", no line end
void say_making_sheet_failed(Messages& messages);  // "ERROR", ending that line
// "ERROR (not enough memory for a sheet of W x H pixels)", ending that line.
void say_no_memory_for_sheet(Messages& messages, int width, int height);
void say_making_sheet_done(Messages& messages, int cell_width,
                           int cell_height);  // "ok : each character is ..."

// Standard error.
void say_cannot_write(Messages& messages, const std::string& output_name);  // "can't write OUT"
// "the old OUT is kept as OUT.bak": the output replaced a file of other bytes.
void say_old_output_kept(Messages& messages, const std::string& output_name);
void say_output_is_input(Messages& messages, const std::string& output_name);
void say_output_is_other_input(Messages& messages,
                               const std::string& output_name);  // "...: it is another input..."
void say_output_already_written(Messages& messages,
                                const std::string& output_name);  // "...: this run already..."
// The refusal of a command line, "unknown option --frob" and the like (argument_fault_text).
void say_argument_fault(Messages& messages, const std::string& fault);
void say_cannot_open_dc6(Messages& messages, const std::string& name);
void say_not_enough_memory(Messages& messages, long long size,
                           const std::string& name);  // no line end
void say_cannot_open_palette(Messages& messages, const std::string& path);
void say_cannot_read_palette(Messages& messages, const std::string& path);
// "warning: NAME: N of the U indices it uses have other colours than in PALETTE (...); ...; read
// it with --by-colour to take its colours", the first few differences listed.
void say_renumbered_palette(Messages& messages, const std::string& name, int used,
                            const std::vector<ColourDifference>& differences,
                            const std::string& palette);
// "warning: NAME: #RRGGBB is the colour of indices I, J and K in PALETTE; its pixels take index
// I", and " and become background" where I is 0.
void say_shared_colour(Messages& messages, const std::string& name, std::uint32_t colour,
                       const std::vector<int>& indices, const std::string& palette);
// Before the message files are opened, on the standard error the program was given:
// "can't read NAME: it is the message file stdout.txt, which every run empties first".
void say_input_is_message_file(Messages& messages, const std::string& name,
                               const char* message_file);

// Into `stream` (messages.out for stdout.txt, messages.err for stderr.txt), which reaches the
// standard output or error the program inherited (the terminal), before the messages that
// follow there: "dedevuz: can't write stdout.txt (WHY); messages follow here", WHY being the
// obstacle or else the system's text for the error.
void say_message_file_unwritable(std::string& stream, const char* name,
                                 const MessageFileFailure& failure);

// --- Width tables -------------------------------------------------------------------------
// The messages about width tables and their text form. NAME is a file's name as the run gives
// it: the table (font16.tbl) or its text (font16.tbl.txt).

// Standard output.

// A table refused: "NAME is not a good width table (size 3597: not 12 plus a multiple of 14)",
// "... (record 12: frame 300 is past the font's 256 frames)".
void say_width_table_refused(Messages& messages, const std::string& name,
                             const WidthTableFinding& refusal);
// A file too large to be a table, not read: "NAME is not a good width table (size N: larger
// than any table, 917502 bytes)".
void say_width_table_too_large(Messages& messages, const std::string& name, long long size);

// A text refused: "NAME is not a good width table text (line 67: width 256 is out of range (0
// to 255))", "... (line 80: record 12 is given twice (first on line 79))".
void say_width_table_text_refused(Messages& messages, const std::string& name,
                                  const WidthTableTextError& error);
// A text larger than any the run reads, not read: "NAME is not a good width table text (size
// N: larger than LIMIT bytes)".
void say_width_table_text_too_large(Messages& messages, const std::string& name, long long size,
                                    long long limit);

// A table or text that is there but cannot be held: "can't open NAME (not enough memory for
// its N bytes)".
void say_side_file_no_memory(Messages& messages, const std::string& name, long long size);

// The output a refusal leaves unwritten: "NAME is not written".
void say_width_table_not_written(Messages& messages, const std::string& name);

// The line of a run that writes the text: "width table font16.tbl written as font16.tbl.txt".
void say_width_table_text_written(Messages& messages, const std::string& table_name,
                                  const std::string& text_name);

// The line of a run that writes the table: "width table font16.tbl written from
// font16.tbl.txt".
void say_width_table_written(Messages& messages, const std::string& table_name,
                             const std::string& text_name);

// Standard error.

// A warning about a table's record, named by its index ("warning: NAME: record 12: height 15
// is not the line height (16)"), or by the text's line that gives the record when `line` is 1
// or more ("warning: NAME: line 67: width 12 is wider than the cell (8)").
void say_width_table_warning(Messages& messages, const std::string& name,
                             const WidthTableFinding& warning, int line = 0);

#endif  // DEDEVUZ_DRIVER_MESSAGES_H
