// The table a text describes, patched onto the old one or made from the text alone, and its
// bytes.
#include "tbl/tbl_encoder.h"

#include <cstddef>

namespace {

// Turns the values of a text into a table, and a table into the bytes of a file. patch_width_table
// starts from a copy of the old table, or from a blank one, and lays the text's values over it, so
// what the text leaves out survives. width_table_bytes then puts each field at its offset, low
// byte first whatever the machine. Widths are copied as they stand, so resolve_auto_widths has to
// run before the patching.
void store_u16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

WidthTableRecord new_record() {
  WidthTableRecord r;
  r.unknown_2 = kTblRecordUnknown2Default;
  r.unknown_5 = kTblRecordUnknown5Default;
  return r;
}

}  // namespace

WidthTable patch_width_table(const WidthTable* old, const WidthTableText& text) {
  WidthTable table;
  if (old != nullptr) {
    table = *old;
  } else {
    table.header.signature = kTblSignature;
    table.header.version = kTblVersion;
  }
  table.header.record_count = text.record_count;
  table.header.line_height = text.line_height;
  if (text.header_unknown_given) {
    table.header.unknown_6 = text.header_unknown_6;
    table.header.unknown_11 = text.header_unknown_11;
  }
  // resize keeps the old records below the new count, cuts those past it and fills only the added
  // ones. With 256 old records, a text of 258 adds records 256 and 257, and one of 200 drops the
  // last 56.
  table.records.resize(text.records.size(), new_record());
  for (std::size_t i = 0; i < text.records.size(); ++i) {
    const WidthTableTextRecord& given = text.records[i];
    WidthTableRecord& r = table.records[i];
    r.code = given.fields.code;
    r.width = given.fields.width;
    r.height = given.fields.height;
    r.frame = given.fields.frame;
    // When the text gives no unknown bytes, those in `given` are just zeros; copying them would
    // wipe what `r` holds from the old table or from new_record.
    if (given.unknown_given) {
      r.unknown_2 = given.fields.unknown_2;
      r.unknown_5 = given.fields.unknown_5;
      r.unknown_6 = given.fields.unknown_6;
      r.unknown_10 = given.fields.unknown_10;
    }
  }
  return table;
}

std::vector<std::uint8_t> width_table_bytes(const WidthTable& table) {
  const WidthTableHeader& h = table.header;
  std::vector<std::uint8_t> bytes(kTblHeaderSize + kTblRecordSize * table.records.size());
  std::uint8_t* p = bytes.data();
  for (std::size_t i = 0; i < 4; ++i) p[kTblSignatureOffset + i] = h.signature[i];
  store_u16(p + kTblVersionOffset, h.version);
  p[kTblHeaderUnknown6Offset] = h.unknown_6[0];
  p[kTblHeaderUnknown6Offset + 1] = h.unknown_6[1];
  // The count is taken from the vector, not from h.record_count, so the header agrees with the
  // records written below. The cast keeps 16 bits, hence the limit of kTblMaxRecords.
  store_u16(p + kTblRecordCountOffset, static_cast<std::uint16_t>(table.records.size()));
  p[kTblLineHeightOffset] = h.line_height;
  p[kTblHeaderUnknown11Offset] = h.unknown_11;
  for (std::size_t n = 0; n < table.records.size(); ++n) {
    const WidthTableRecord& r = table.records[n];
    p = bytes.data() + kTblHeaderSize + n * kTblRecordSize;
    store_u16(p + kTblCodeOffset, r.code);
    p[kTblRecordUnknown2Offset] = r.unknown_2;
    p[kTblWidthOffset] = r.width;
    p[kTblHeightOffset] = r.height;
    p[kTblRecordUnknown5Offset] = r.unknown_5;
    p[kTblRecordUnknown6Offset] = r.unknown_6[0];
    p[kTblRecordUnknown6Offset + 1] = r.unknown_6[1];
    store_u16(p + kTblFrameOffset, r.frame);
    for (std::size_t i = 0; i < 4; ++i) p[kTblRecordUnknown10Offset + i] = r.unknown_10[i];
  }
  return bytes;
}
