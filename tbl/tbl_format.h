// The width table (.tbl) that lies beside a DC6 font: for each character code, how far the pen
// moves after its glyph and which of the font's frames draws it.
#ifndef DEDEVUZ_TBL_TBL_FORMAT_H
#define DEDEVUZ_TBL_TBL_FORMAT_H

// Every number is little-endian and unsigned; offsets count from the first byte of the file.
//
//   offset  size    contents
//   0       12      WidthTableHeader
//   12      14 * n  n WidthTableRecord, to the end of the file (n = record_count)
//
// A table of 256 records, the form a font of 256 frames has, is 12 + 256 * 14 = 3596 bytes.
//
// WidthTableHeader (12 bytes)
//   0   4  signature     "Woo!" (57 6F 6F 21)
//   4   2  version       1
//   6   2  (unknown)     0 in known tables
//   8   2  record_count  the records that follow; 256 for a font of 256 frames
//   10  1  line_height   pixels from one line of text to the next, 1 or more
//   11  1  (unknown)
//
// WidthTableRecord (14 bytes)
//   0   2  code          the character code the record describes
//   2   1  (unknown)     0 in known tables
//   3   1  width         the advance: after the glyph the pen moves right this many pixels
//   4   1  height        the line height in known tables
//   5   1  (unknown)     1 in known tables
//   6   2  (unknown)     0 in known tables
//   8   2  frame         the font's frame drawn for the code, its left edge at the pen; a
//                        frame wider than the advance overlaps the next glyph
//   10  4  (unknown)     0 in known tables
//
// Text is laid out from the width, the frame, the record count and the line height alone.
// The bytes of unknown meaning are held as bytes, in file order, and written back unchanged.
// A table of 256 records is looked up by position: record c describes code c, and a code
// without a record falls back to record 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_order.h"

constexpr std::size_t kTblHeaderSize = 12;
constexpr std::size_t kTblRecordSize = 14;
constexpr std::array<std::uint8_t, 4> kTblSignature = {'W', 'o', 'o', '!'};
constexpr int kTblVersion = 1;
constexpr int kTblMaxRecords = 65535;  // record_count is 16 bits
constexpr int kTblFontFrames = 256;    // a record's frame must be one of the font's 256
// The largest table the header can describe, 917 502 bytes: a larger file is not a table.
constexpr std::size_t kTblMaxFileSize =
    kTblHeaderSize + kTblRecordSize * static_cast<std::size_t>(kTblMaxRecords);

// WidthTableHeader field offsets.
constexpr std::size_t kTblSignatureOffset = 0;
constexpr std::size_t kTblVersionOffset = 4;
constexpr std::size_t kTblHeaderUnknown6Offset = 6;
constexpr std::size_t kTblRecordCountOffset = 8;
constexpr std::size_t kTblLineHeightOffset = 10;
constexpr std::size_t kTblHeaderUnknown11Offset = 11;

// WidthTableRecord field offsets, within the record.
constexpr std::size_t kTblCodeOffset = 0;
constexpr std::size_t kTblRecordUnknown2Offset = 2;
constexpr std::size_t kTblWidthOffset = 3;
constexpr std::size_t kTblHeightOffset = 4;
constexpr std::size_t kTblRecordUnknown5Offset = 5;
constexpr std::size_t kTblRecordUnknown6Offset = 6;
constexpr std::size_t kTblFrameOffset = 8;
constexpr std::size_t kTblRecordUnknown10Offset = 10;

// The values of the bytes of unknown meaning in known tables, for a table made from text alone.
constexpr std::uint8_t kTblRecordUnknown2Default = 0;
constexpr std::uint8_t kTblRecordUnknown5Default = 1;

struct WidthTableHeader {
  std::array<std::uint8_t, 4> signature{};
  std::uint16_t version = 0;
  std::array<std::uint8_t, 2> unknown_6{};  // bytes 6 and 7
  std::uint16_t record_count = 0;
  std::uint8_t line_height = 0;
  std::uint8_t unknown_11 = 0;
};

struct WidthTableRecord {
  std::uint16_t code = 0;
  std::uint8_t unknown_2 = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t unknown_5 = 0;
  std::array<std::uint8_t, 2> unknown_6{};  // bytes +6 and +7
  std::uint16_t frame = 0;
  std::array<std::uint8_t, 4> unknown_10{};  // bytes +10 to +13
};

// The caller has made sure that kTblHeaderSize bytes lie at p.
inline WidthTableHeader read_width_table_header(const std::uint8_t* p) {
  WidthTableHeader h;
  for (std::size_t i = 0; i < 4; ++i) h.signature[i] = p[kTblSignatureOffset + i];
  h.version = static_cast<std::uint16_t>(load_le16(p + kTblVersionOffset));
  h.unknown_6 = {p[kTblHeaderUnknown6Offset], p[kTblHeaderUnknown6Offset + 1]};
  h.record_count = static_cast<std::uint16_t>(load_le16(p + kTblRecordCountOffset));
  h.line_height = p[kTblLineHeightOffset];
  h.unknown_11 = p[kTblHeaderUnknown11Offset];
  return h;
}

// The caller has made sure that kTblRecordSize bytes lie at p.
inline WidthTableRecord read_width_table_record(const std::uint8_t* p) {
  WidthTableRecord r;
  r.code = static_cast<std::uint16_t>(load_le16(p + kTblCodeOffset));
  r.unknown_2 = p[kTblRecordUnknown2Offset];
  r.width = p[kTblWidthOffset];
  r.height = p[kTblHeightOffset];
  r.unknown_5 = p[kTblRecordUnknown5Offset];
  r.unknown_6 = {p[kTblRecordUnknown6Offset], p[kTblRecordUnknown6Offset + 1]};
  r.frame = static_cast<std::uint16_t>(load_le16(p + kTblFrameOffset));
  for (std::size_t i = 0; i < 4; ++i) r.unknown_10[i] = p[kTblRecordUnknown10Offset + i];
  return r;
}

// Every byte of a table: the header and its records, in file order.
struct WidthTable {
  WidthTableHeader header;
  std::vector<WidthTableRecord> records;  // header.record_count of them
};

#endif  // DEDEVUZ_TBL_TBL_FORMAT_H
