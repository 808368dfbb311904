// A font's width table carried along by the runs: the table beside the font to its text beside
// the sheet, and the text back to a table beside the font.
#include "driver/width_tables.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "driver/messages.h"
#include "tbl/tbl_decoder.h"
#include "tbl/tbl_encoder.h"
#include "tbl/tbl_text.h"

namespace {

// Reads the side file `name`. A front end without side files has none, and neither has a name
// that leads to the input itself (a.dc6.tbl is the name of that font's own table).
SideFileRead read_beside(ConversionIo& io, const std::string& name, std::int64_t max_size,
                         OwnedBytes& bytes, FileSize& size) {
  if (!io.read_side_file) return SideFileRead::missing;
  if (io.check_output(name) == OutputCheck::is_input) return SideFileRead::missing;
  return io.read_side_file(name, max_size, bytes, size);
}

// Why a side file that is there was not read (a table, or a table's text).
void say_not_read(Messages& messages, const std::string& name, SideFileRead read, FileSize size,
                  bool is_text) {
  switch (read) {
    case SideFileRead::ok:
    case SideFileRead::missing:
      return;
    case SideFileRead::cannot_open:
      say_cannot_open(messages, name);
      return;
    case SideFileRead::no_memory:
      say_side_file_no_memory(messages, name, size);
      return;
    case SideFileRead::too_large:
      if (is_text) {
        say_width_table_text_too_large(messages, name, size, kWidthTableTextMaxFileSize);
      } else {
        say_width_table_too_large(messages, name, size);
      }
      return;
  }
}

// Both kinds of warning about a table, in record order (the header's first).
std::vector<WidthTableFinding> table_warnings(const WidthTable& table, const GlyphSheet* sheet,
                                              int cell_width, int cell_height) {
  std::vector<WidthTableFinding> warnings = width_table_warnings(table);
  const std::vector<WidthTableFinding> ink =
      width_table_ink_warnings(table, sheet, cell_width, cell_height);
  warnings.insert(warnings.end(), ink.begin(), ink.end());
  std::stable_sort(
      warnings.begin(), warnings.end(),
      [](const WidthTableFinding& a, const WidthTableFinding& b) { return a.record < b.record; });
  return warnings;
}

// Writes the output `name` whole, all or nothing; false, the message said, when it is not
// written.
bool write_beside(ConversionIo& io, const std::string& name, const std::uint8_t* bytes,
                  std::size_t size, Messages& messages) {
  if (io.check_output(name) == OutputCheck::is_input) {
    say_output_is_input(messages, name);
    return false;
  }
  const CommitResult committed = io.open_output(name) && io.write_output(bytes, size)
                                     ? io.commit_output()
                                     : CommitResult::failed;
  if (committed == CommitResult::failed) {
    say_cannot_write(messages, name);
    return false;
  }
  if (committed == CommitResult::written_old_kept) say_old_output_kept(messages, name);
  return true;
}

}  // namespace

int carry_width_table_to_sheet(ConversionIo& io, const std::string& font_name,
                               const std::string& sheet_name, const GlyphSheet* sheet,
                               std::int32_t cell_width, std::int32_t cell_height,
                               Messages& messages) {
  const std::string table_name = make_output_name(font_name, ".tbl");
  OwnedBytes file;
  FileSize size = 0;
  const SideFileRead read = read_beside(io, table_name, kTblMaxFileSize, file, size);
  if (read == SideFileRead::missing) return 0;
  const std::string text_name = make_output_name(sheet_name, ".tbl.txt");
  if (read != SideFileRead::ok) {
    say_not_read(messages, table_name, read, size, false);
    say_width_table_not_written(messages, text_name);
    return 1;
  }
  const WidthTableReading table = read_width_table(file.data.get(), file.size);
  if (width_table_refused(table)) {
    say_width_table_refused(messages, table_name, table.refusal);
    say_width_table_not_written(messages, text_name);
    return 1;
  }
  for (const WidthTableFinding& w : table_warnings(table.table, sheet, cell_width, cell_height)) {
    say_width_table_warning(messages, table_name, w);
  }
  const std::string text = width_table_text(table.table);
  if (!write_beside(io, text_name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                    messages)) {
    return 1;
  }
  say_width_table_text_written(messages, table_name, text_name);
  return 0;
}

int carry_width_table_to_font(ConversionIo& io, const std::string& sheet_name,
                              const std::string& font_name, const GlyphSheet* sheet,
                              std::int32_t cell_width, std::int32_t cell_height,
                              Messages& messages) {
  const std::string text_name = make_output_name(sheet_name, ".tbl.txt");
  OwnedBytes file;
  FileSize size = 0;
  const SideFileRead text_read = read_beside(io, text_name, kWidthTableTextMaxFileSize, file, size);
  if (text_read == SideFileRead::missing) return 0;
  const std::string table_name = make_output_name(font_name, ".tbl");
  if (text_read != SideFileRead::ok) {
    say_not_read(messages, text_name, text_read, size, true);
    say_width_table_not_written(messages, table_name);
    return 1;
  }
  WidthTableTextReading text = read_width_table_text(
      std::string_view(reinterpret_cast<const char*>(file.data.get()), file.size));
  file = OwnedBytes();
  if (!width_table_text_refused(text)) {
    text.error = resolve_auto_widths(text.text, sheet, cell_width, cell_height);
  }
  if (width_table_text_refused(text)) {
    say_width_table_text_refused(messages, text_name, text.error);
    say_width_table_not_written(messages, table_name);
    return 1;
  }

  // The table the text patches, where one lies beside the font: a refused one is kept as it
  // is, since its bytes could not be kept in a new one.
  const SideFileRead old_read = read_beside(io, table_name, kTblMaxFileSize, file, size);
  WidthTableReading old;
  if (old_read != SideFileRead::missing) {
    if (old_read != SideFileRead::ok) {
      say_not_read(messages, table_name, old_read, size, false);
      say_width_table_not_written(messages, table_name);
      return 1;
    }
    old = read_width_table(file.data.get(), file.size);
    if (width_table_refused(old)) {
      say_width_table_refused(messages, table_name, old.refusal);
      say_width_table_not_written(messages, table_name);
      return 1;
    }
  }
  const WidthTable table =
      patch_width_table(old_read == SideFileRead::ok ? &old.table : nullptr, text.text);
  for (const WidthTableFinding& w : table_warnings(table, sheet, cell_width, cell_height)) {
    const int line = w.record >= 0 ? text.text.records[static_cast<std::size_t>(w.record)].line : 0;
    say_width_table_warning(messages, text_name, w, line);
  }
  const std::vector<std::uint8_t> bytes = width_table_bytes(table);
  if (!write_beside(io, table_name, bytes.data(), bytes.size(), messages)) return 1;
  say_width_table_written(messages, table_name, text_name);
  return 0;
}
