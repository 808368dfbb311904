// The messages about width tables and their text form, appended to Messages as every other
// message is (driver/messages.h). NAME is a file's name as the run gives it: the table
// (font16.tbl) or its text (font16.tbl.txt).
#ifndef DEDEVUZ_DRIVER_WIDTH_TABLE_MESSAGES_H
#define DEDEVUZ_DRIVER_WIDTH_TABLE_MESSAGES_H

#include <string>

#include "driver/conversion.h"
#include "tbl/tbl_decoder.h"
#include "tbl/tbl_text.h"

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

#endif  // DEDEVUZ_DRIVER_WIDTH_TABLE_MESSAGES_H
