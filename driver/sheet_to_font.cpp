// The PCX glyph sheet to DC6 font run.
#include <utility>
#include <vector>

#include "driver/messages.h"
#include "driver/output_name.h"
#include "driver/run_steps.h"
#include "driver/runs.h"
#include "driver/width_tables.h"
#include "pcx/pcx_colour_map.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_palette.h"

namespace {

// A sheet's indices as read from a PCX file, and what is said about its colours once it is
// found a sheet.
struct SheetIndices {
  enum class Outcome {
    read,                   // `picture` holds the indices
    refused,                // not a picture that can be read pixel for pixel
    colour_picture,         // a colour picture, and no palette file to bring it back to indices
    colour_not_in_palette,  // a colour picture with a colour the palette file lacks
    no_palette_of_its_own,  // by colour: a picture of indices without colours
    palette_unreadable,     // by colour: the palette file cannot be read
  };
  Outcome outcome = Outcome::refused;
  PcxRefusal refusal;  // refused: why
  GlyphSheetPtr picture;
  int bits = 0;  // a colour picture's: 24 or 32; 0 for indices read by their colours
  PaletteRead palette_read = PaletteRead::ok;  // palette_unreadable: why
  // colour_picture, palette_unreadable: the palette file, as a message shows it.
  std::string palette_name;
  // colour_not_in_palette: the first pixel of such a colour.
  std::uint32_t colour = 0;
  int x = 0;
  int y = 0;
  // The file's own palette (colours 0 when it has none, or the palette file cannot be read)
  // and the palette file's colours, to compare the indices the sheet uses.
  PcxPalette palette;
  PaletteColours expected{};
  std::vector<SharedColour> shared;  // colours read that the palette file repeats
};

// The colours of a sheet made from the palette file, as the library's writer gives them;
// false when the palette file cannot be read: the run goes on without it. `name_shown`
// receives the palette file's name as a message shows it.
bool read_sheet_colours(ConversionIo& io, PaletteColours& colours, std::string& name_shown) {
  return read_palette(io, colours, name_shown) == PaletteRead::ok;
}

// What a mapping of colours to indices gives the sheet.
void take_mapping(ColourMapping& mapped, SheetIndices& read) {
  switch (mapped.outcome) {
    case ColourMapping::Outcome::refused:
      read.outcome = SheetIndices::Outcome::refused;
      read.refusal = mapped.refusal;
      return;
    case ColourMapping::Outcome::missing_colour:
      read.outcome = SheetIndices::Outcome::colour_not_in_palette;
      read.colour = mapped.colour;
      read.x = mapped.x;
      read.y = mapped.y;
      return;
    case ColourMapping::Outcome::mapped:
      read.outcome = SheetIndices::Outcome::read;
      read.picture = std::move(mapped.indices);
      read.shared = std::move(mapped.shared);
      return;
  }
}

// A colour picture holds no indices: each pixel takes the index of the palette file's entry of
// its colour. Without the palette file, or with a colour it lacks, the sheet is refused.
void read_colour_sheet(const OwnedBytes& file, const PcxForm& form, ConversionIo& io,
                       SheetIndices& read) {
  read.bits = form.kind == PcxKind::truecolour ? 24 : 32;
  PaletteColours colours{};
  if (!read_sheet_colours(io, colours, read.palette_name)) {
    // The library's own reduction to 256 colours would renumber the indices, and so would
    // an editor's: the palette file is what the run lacks.
    const PcxPicture picture = read_pcx_picture(file.data.get(), file.size);
    const bool readable = picture.kind != PcxKind::refused;
    read.outcome =
        readable ? SheetIndices::Outcome::colour_picture : SheetIndices::Outcome::refused;
    read.refusal = picture.refusal;
    return;
  }
  ColourMapping mapped = map_pcx_colours(file.data.get(), file.size, form, colours);
  take_mapping(mapped, read);
}

// A picture of indices read by its colours (--by-colour): each index takes the index of the
// palette file's entry of the colour the picture's own palette gives it. It needs both
// palettes.
void read_indices_by_colour(const OwnedBytes& file, const PcxForm& form, GlyphSheetPtr indices,
                            ConversionIo& io, SheetIndices& read) {
  PcxPalette own;
  if (!pcx_palette(file.data.get(), file.size, form, own)) {
    read.outcome = SheetIndices::Outcome::no_palette_of_its_own;
    return;
  }
  PaletteColours colours{};
  read.palette_read = read_palette(io, colours, read.palette_name);
  if (read.palette_read != PaletteRead::ok) {
    read.outcome = SheetIndices::Outcome::palette_unreadable;
    return;
  }
  ColourMapping mapped = map_indexed_colours(std::move(indices), own, colours);
  take_mapping(mapped, read);
}

// Reads the picture of `file` as a sheet's indices. The palette of a sheet of indices is
// taken out here, before the file's bytes are dropped, when the palette file can be read to
// compare.
SheetIndices read_sheet_indices(const OwnedBytes& file, const ConversionOptions& options,
                                ConversionIo& io) {
  SheetIndices read;
  const std::uint8_t* data = file.data.get();
  const PcxForm form = check_pcx_header(data, file.size);
  if (form.kind == PcxKind::truecolour || form.kind == PcxKind::truecolour_alpha) {
    read_colour_sheet(file, form, io, read);
    return read;
  }
  PcxPicture picture = read_pcx_picture(data, file.size);
  if (picture.kind != PcxKind::indexed) {
    read.refusal = picture.refusal;
    return read;
  }
  if (options.by_colour) {
    read_indices_by_colour(file, form, std::move(picture.indices), io, read);
    return read;
  }
  read.outcome = SheetIndices::Outcome::read;
  read.picture = std::move(picture.indices);
  std::string palette_name;
  if (pcx_palette(data, file.size, form, read.palette) &&
      !read_sheet_colours(io, read.expected, palette_name)) {
    read.palette = PcxPalette();
  }
  return read;
}

}  // namespace

int run_sheet_to_font(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages) {
  const std::string output_name = make_output_name(input_name, ".dc6");
  if (refuses_output(io, output_name, messages)) return 1;

  // Read the input. A file larger than any sheet within the limits is not read: "can't open"
  // as for any file that cannot be read pixel for pixel.
  OwnedBytes file;
  FileSize size = 0;
  const ReadResult read = io.read_input(kPcxMaxFileSize, file, size);

  // Check it, and convert it in memory: the picture's indices.
  switch (read) {
    case ReadResult::ok:
      break;
    case ReadResult::cannot_open:
      say_cannot_open(messages, input_name);
      return 1;
    case ReadResult::no_memory:
      say_no_memory_for_sheet_file(messages, input_name, size);
      return 1;
    case ReadResult::too_large:
      say_sheet_file_too_large(messages, input_name, size);
      return 1;
  }
  SheetIndices sheet = read_sheet_indices(file, options, io);
  file = OwnedBytes();
  switch (sheet.outcome) {
    case SheetIndices::Outcome::read:
      break;
    case SheetIndices::Outcome::refused:
      say_cannot_open_picture(messages, input_name, sheet.refusal);
      return 1;
    case SheetIndices::Outcome::colour_picture:
      say_colour_picture(messages, input_name, sheet.bits, sheet.palette_name);
      return 1;
    case SheetIndices::Outcome::colour_not_in_palette:
      say_colour_not_in_palette(messages, input_name, sheet.bits, sheet.colour, sheet.x, sheet.y,
                                palette_label(options));
      return 1;
    case SheetIndices::Outcome::no_palette_of_its_own:
      say_no_palette_of_its_own(messages, input_name);
      return 1;
    case SheetIndices::Outcome::palette_unreadable:
      if (sheet.palette_read == PaletteRead::cannot_open) {
        say_cannot_open_palette(messages, sheet.palette_name);
      } else {
        say_cannot_read_palette(messages, sheet.palette_name);
      }
      return 1;
  }
  const GlyphSheet* picture = sheet.picture.get();
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture, cell_width, cell_height)) {
    say_not_a_good_pcx(messages, input_name, picture->w, picture->h);
    return 1;
  }
  for (const SharedColour& shared : sheet.shared) {
    say_shared_colour(messages, input_name, shared.colour, shared.indices, palette_label(options));
  }
  if (sheet.palette.colours != 0) {
    const UsedColours used = compare_used_colours(picture, sheet.palette, sheet.expected);
    if (!used.differences.empty()) {
      say_renumbered_palette(messages, input_name, used.used, used.differences,
                             palette_label(options));
    }
  }
  say_good_pcx(messages, cell_width, cell_height);

  // Write the output.
  const CommitResult written = write_font(io, output_name, picture, cell_width, cell_height);

  // Report.
  if (written == CommitResult::failed) {
    say_cannot_write(messages, output_name);
    return 1;
  }
  if (written == CommitResult::written_old_kept) say_old_output_kept(messages, output_name);
  return carry_width_table_to_font(io, input_name, output_name, picture, cell_width, cell_height,
                                   messages);
}
