#include "driver/run_steps.h"

#include "dc6/dc6_encoder.h"
#include "driver/messages.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_format.h"
#include "png/png_encoder.h"

PaletteRead read_palette(ConversionIo& io, PaletteColours& colours, std::string& name_shown) {
  PaletteFileBytes bytes{};
  const PaletteRead read = io.read_palette(bytes, name_shown);
  if (read != PaletteRead::ok) return read;
  // The file holds blue, green and red; a picture red, green and blue.
  for (std::size_t i = 0; i < kPaletteBytes; i += 3) {
    colours[i] = pcx_channel_of(static_cast<unsigned>(bytes[i + 2] >> 2));
    colours[i + 1] = pcx_channel_of(static_cast<unsigned>(bytes[i + 1] >> 2));
    colours[i + 2] = pcx_channel_of(static_cast<unsigned>(bytes[i] >> 2));
  }
  return PaletteRead::ok;
}

bool refuses_output(ConversionIo& io, const std::string& output_name, Messages& messages) {
  switch (io.check_output(output_name)) {
    case OutputCheck::ok:
      return false;
    case OutputCheck::is_input:
      say_output_is_input(messages, output_name);
      return true;
    case OutputCheck::other_input:
      say_output_is_other_input(messages, output_name);
      return true;
    case OutputCheck::already_written:
      say_output_already_written(messages, output_name);
      return true;
  }
  return true;
}

namespace {

bool deliver_to_output(void* target, const std::uint8_t* bytes, std::size_t size) {
  return static_cast<ConversionIo*>(target)->write_output(bytes, size);
}

}  // namespace

CommitResult write_sheet(ConversionIo& io, const std::string& output_name, SheetFormat format,
                         const GlyphSheet* sheet, const PaletteColours& colours) {
  if (!io.open_output(output_name)) return CommitResult::failed;
  // Both coders hand their bytes to one sink, and give the sheet the same colours.
  const bool streamed = format == SheetFormat::png
                            ? stream_sheet_png(sheet, colours, deliver_to_output, &io)
                            : stream_sheet_pcx(sheet, colours, deliver_to_output, &io);
  if (!streamed) return CommitResult::failed;
  return io.commit_output();
}

CommitResult write_font(ConversionIo& io, const std::string& output_name, const GlyphSheet* sheet,
                        std::int32_t cell_width, std::int32_t cell_height) {
  const Dc6Image dc6 = build_dc6_font(sheet, cell_width, cell_height);
  if (!dc6.bytes.data || !io.open_output(output_name) ||
      !io.write_output(dc6.bytes.data.get(), dc6.bytes.size)) {
    return CommitResult::failed;
  }
  return io.commit_output();
}
