// A width table read from its bytes, its refusals and its warnings, and a glyph's ink width.
#include "tbl/tbl_decoder.h"

namespace {

// Checks a width table at two levels. read_width_table stops at its first refusal and hands back
// an empty table beside it, while the two warning functions take a table already read and gather
// what they find without stopping. All of them report through WidthTableFinding, which the helper
// below fills. The ink warnings rest on glyph_ink_width, which scans one cell of the glyph sheet;
// resolve_auto_widths measures with it too, so `auto` widths and the warnings agree on what counts
// as ink.
WidthTableFinding finding(WidthTableIssue issue, int record, std::int64_t value,
                          std::int64_t limit = 0) {
  return WidthTableFinding{issue, record, value, limit};
}

}  // namespace

WidthTableReading read_width_table(const std::uint8_t* data, std::size_t size) {
  WidthTableReading reading;
  const auto size_value = static_cast<std::int64_t>(size);
  // The header is read without a length check of its own, so this test comes first. Its `<` half
  // also keeps the unsigned subtraction from wrapping. 40 bytes pass as two records (40 - 12 =
  // 28), and 12 bytes pass as none.
  if (size < kTblHeaderSize || (size - kTblHeaderSize) % kTblRecordSize != 0) {
    reading.refusal = finding(WidthTableIssue::bad_size, -1, size_value);
    return reading;
  }
  const WidthTableHeader header = read_width_table_header(data);
  if (header.signature != kTblSignature) {
    reading.refusal = finding(WidthTableIssue::bad_signature, -1, load_le32(data));
    return reading;
  }
  if (header.version != kTblVersion) {
    reading.refusal = finding(WidthTableIssue::bad_version, -1, header.version);
    return reading;
  }
  const std::size_t held = (size - kTblHeaderSize) / kTblRecordSize;
  // The header's count is 16 bits, so a file that holds more than 65535 records is refused here as
  // well.
  if (header.record_count != held) {
    reading.refusal = finding(WidthTableIssue::count_disagrees, -1, header.record_count,
                              static_cast<std::int64_t>(held));
    return reading;
  }
  if (header.line_height == 0) {
    reading.refusal = finding(WidthTableIssue::zero_line_height, -1, 0);
    return reading;
  }
  // Records gather in a local vector and move into the reading once the last one has passed, so a
  // refused reading never carries half a table.
  std::vector<WidthTableRecord> records(held);
  for (std::size_t i = 0; i < held; ++i) {
    records[i] = read_width_table_record(data + kTblHeaderSize + i * kTblRecordSize);
    if (records[i].frame >= kTblFontFrames) {
      reading.refusal = finding(WidthTableIssue::frame_past_font, static_cast<int>(i),
                                records[i].frame, kTblFontFrames);
      return reading;
    }
  }
  reading.table.header = header;
  reading.table.records = std::move(records);
  return reading;
}

std::vector<WidthTableFinding> width_table_warnings(const WidthTable& table) {
  std::vector<WidthTableFinding> warnings;
  if (table.records.empty()) {
    warnings.push_back(finding(WidthTableIssue::empty_record_0, -1, 0));
  } else if (table.records[0].width == 0) {
    warnings.push_back(finding(WidthTableIssue::empty_record_0, 0, 0));
  }
  const int line_height = table.header.line_height;
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const WidthTableRecord& r = table.records[i];
    const int index = static_cast<int>(i);
    if (r.code != i) warnings.push_back(finding(WidthTableIssue::code_not_index, index, r.code));
    if (r.height != line_height)
      warnings.push_back(
          finding(WidthTableIssue::height_not_line_height, index, r.height, line_height));
  }
  return warnings;
}

std::vector<WidthTableFinding> width_table_ink_warnings(const WidthTable& table,
                                                        const GlyphSheet* sheet, int cell_width,
                                                        int cell_height) {
  std::vector<WidthTableFinding> warnings;
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const WidthTableRecord& r = table.records[i];
    const int index = static_cast<int>(i);
    if (r.width > cell_width) {
      // A record gets at most one of these two findings, and the sheet is scanned for widths of 0
      // alone.
      warnings.push_back(
          finding(WidthTableIssue::width_wider_than_cell, index, r.width, cell_width));
    } else if (r.width == 0 && glyph_ink_width(sheet, cell_width, cell_height, r.frame) > 0) {
      warnings.push_back(finding(WidthTableIssue::zero_width_with_ink, index, r.frame));
    }
  }
  return warnings;
}

int glyph_ink_width(const GlyphSheet* sheet, int cell_width, int cell_height, int cell) {
  if (sheet == nullptr || cell < 0 || cell >= kSheetCells * kSheetCells) return 0;
  if (cell_width <= 0 || cell_height <= 0) return 0;
  // Cells run left to right, then down: cell 35 is column 3 of row 2, so with cells of 10 x 12 it
  // starts at (30, 24). The products are 64 bits wide so that the bounds test below sees the true
  // edges before they are narrowed to int.
  const std::int64_t left = std::int64_t{cell_width} * (cell % kSheetCells);
  const std::int64_t top = std::int64_t{cell_height} * (cell / kSheetCells);
  if (left + cell_width > sheet->w || top + cell_height > sheet->h) return 0;
  const int x0 = static_cast<int>(left);
  const int y0 = static_cast<int>(top);
  // Going from the right, the first column with ink is the last one of the glyph: ink in columns 2
  // to 6 gives 7.
  for (int x = cell_width - 1; x >= 0; --x) {
    for (int y = 0; y < cell_height; ++y) {
      if (sheet->line[y0 + y][x0 + x] != 0) return x + 1;
    }
  }
  return 0;
}
