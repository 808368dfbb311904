// The DC6 font to glyph sheet run: a PCX sheet, or a PNG one.
#include <utility>

#include "dc6/dc6_decoder.h"
#include "driver/messages.h"
#include "driver/runs.h"
#include "driver/width_tables.h"

int run_font_to_sheet(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages) {
  const SheetFormat format = options.png ? SheetFormat::png : SheetFormat::pcx;
  PaletteColours colours{};
  std::string palette_name;
  switch (read_palette(io, colours, palette_name)) {
    case PaletteRead::ok:
      break;
    case PaletteRead::cannot_open:
      say_cannot_open_palette(messages, palette_name);
      return 1;
    case PaletteRead::cannot_read:
      say_cannot_read_palette(messages, palette_name);
      return 1;
  }
  const std::string output_name = make_output_name(input_name, sheet_extension(format));
  if (refuses_output(io, output_name, messages)) return 1;

  // Read the input.
  Dc6Image image;
  FileSize size = 0;
  const ReadResult read = io.read_input(kDc6MaxFileSize, image.bytes, size);

  // Check it.
  switch (read) {
    case ReadResult::ok:
      break;
    case ReadResult::too_large:  // larger than any font within the limits
      say_font_file_too_large(messages, input_name, size);
      return 1;
    case ReadResult::cannot_open:
      say_cannot_open_dc6(messages, input_name);
      return 1;
    case ReadResult::no_memory:
      say_not_enough_memory(messages, size, input_name);
      return 1;
  }
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  const Dc6FontCheck check = check_dc6_font(image, cell_width, cell_height);
  if (!check.is_font()) {
    say_not_a_good_dc6(messages, input_name, check);
    return 1;
  }

  // Convert it in memory.
  say_making_sheet(messages, format);
  GlyphSheetPtr sheet = dc6_font_to_sheet(image);
  image = Dc6Image();
  if (!sheet) {  // the check has kept the sheet within the limits: there is no memory for it
    say_no_memory_for_sheet(messages, cell_width * kSheetCells, cell_height * kSheetCells);
    return 1;
  }

  // Write the output.
  const CommitResult written = write_sheet(io, output_name, format, sheet.get(), colours);

  // Report.
  if (written == CommitResult::failed) {
    say_making_sheet_failed(messages);
    say_cannot_write(messages, output_name);
    return 1;
  }
  say_making_sheet_done(messages, cell_width, cell_height);
  if (written == CommitResult::written_old_kept) say_old_output_kept(messages, output_name);
  const int status = carry_width_table_to_sheet(io, input_name, output_name, sheet.get(),
                                                cell_width, cell_height, messages);
  if (io.show_sheet) io.show_sheet(std::move(sheet), colours);
  return status;
}
