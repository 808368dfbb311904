// Writing a width table: the table a text describes, made by patching the table it was written
// from, and a table's bytes.
#ifndef DEDEVUZ_TBL_TBL_ENCODER_H
#define DEDEVUZ_TBL_TBL_ENCODER_H

#include <cstdint>
#include <vector>

#include "tbl/tbl_format.h"
#include "tbl/tbl_text.h"

// The table `text` describes: a copy of `old` (a table read from the file the new one will
// replace; null when there is none) with each value the text gives written over its field.
// Whatever the text leaves out is kept from `old`: the unknown bytes of a record line without
// them, header bytes 6, 7 and 11 without an `unknown` line. Records past the end of `old`, and
// every record without `old`, take what the text leaves out from known tables: unknown bytes
// 0, but for 1 at +5; header bytes 0. A text written from `old` and unchanged gives `old`.
// Widths written `auto` must have been resolved (resolve_auto_widths).
WidthTable patch_width_table(const WidthTable* old, const WidthTableText& text);

// The table's bytes: its header, with the record count of `table.records` (at most
// kTblMaxRecords), and its records.
std::vector<std::uint8_t> width_table_bytes(const WidthTable& table);

#endif  // DEDEVUZ_TBL_TBL_ENCODER_H
