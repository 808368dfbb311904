// The glyph sheet to DC6 font run: a PCX sheet, or a PNG one.
#include <algorithm>
#include <utility>
#include <vector>

#include "driver/messages.h"
#include "driver/runs.h"
#include "driver/width_tables.h"
#include "pcx/pcx_colour_map.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_format.h"
#include "png/png_decoder.h"
#include "png/png_format.h"

namespace {

// The largest sheet file read, of either format: a file larger than any sheet within the
// limits can need is not read. It is the PNG's bound (2 GiB: 16-bit RGBA samples stored
// uncompressed), four times the PCX's; the format is known only from the file's first bytes,
// and a file of any name below the bound may be a PNG, so every sheet's read allows that much.
// A PCX picture past the limits is refused from its header before anything is decoded.
constexpr std::int64_t kSheetMaxFileSize = std::max(kPcxMaxFileSize, kPngMaxFileSize);

// A sheet's indices as read from a PCX or PNG file, and what is said about its colours once it
// is found a sheet.
struct SheetIndices {
  enum class Outcome {
    read,                   // `picture` holds the indices
    refused,                // not a picture that can be read pixel for pixel
    colour_picture,         // a colour picture, and no palette file to bring it back to indices
    colour_not_in_palette,  // a colour picture with a colour the palette file lacks
    partly_transparent,     // a PNG pixel neither transparent nor opaque
    no_palette_of_its_own,  // by colour: a picture of indices without colours
    palette_unreadable,     // by colour: the palette file cannot be read
  };
  Outcome outcome = Outcome::refused;
  SheetFormat format = SheetFormat::pcx;
  PcxRefusal refusal;                           // refused, a PCX: why
  PngRefusal png_refusal = PngRefusal::header;  // refused, a PNG: why
  GlyphSheetPtr picture;
  int bits = 0;  // a PCX colour picture's: 24 or 32; 0 for a PNG, or indices read by colour
  PaletteRead palette_read = PaletteRead::ok;  // palette_unreadable: why
  // colour_picture, palette_unreadable: the palette file, as a message shows it.
  std::string palette_name;
  // colour_not_in_palette, partly_transparent: the first such pixel, and its colour.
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
      read.png_refusal = PngRefusal::picture;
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

// A picture of indices read by its colours (--by-colour): each index takes the index of the
// palette file's entry of the colour the picture's own palette, `own`, gives it.
void read_indices_by_colour(GlyphSheetPtr indices, const PcxPalette& own, ConversionIo& io,
                            SheetIndices& read) {
  PaletteColours colours{};
  read.palette_read = read_palette(io, colours, read.palette_name);
  if (read.palette_read != PaletteRead::ok) {
    read.outcome = SheetIndices::Outcome::palette_unreadable;
    return;
  }
  ColourMapping mapped = map_indexed_colours(std::move(indices), own, colours);
  take_mapping(mapped, read);
}

// --- PCX sheets ---------------------------------------------------------------------------

// A colour picture holds no indices: each pixel takes the index of the palette file's entry of
// its colour. Without the palette file, or with a colour it lacks, the sheet is refused.
void read_pcx_colour_sheet(const OwnedBytes& file, const PcxForm& form, ConversionIo& io,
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

// Reads a PCX picture as a sheet's indices. The palette of a sheet of indices is taken out
// here, before the file's bytes are dropped, when the palette file can be read to compare.
void read_pcx_sheet(const OwnedBytes& file, const ConversionOptions& options, ConversionIo& io,
                    SheetIndices& read) {
  const std::uint8_t* data = file.data.get();
  const PcxForm form = check_pcx_header(data, file.size);
  if (form.kind == PcxKind::truecolour || form.kind == PcxKind::truecolour_alpha) {
    read_pcx_colour_sheet(file, form, io, read);
    return;
  }
  PcxPicture picture = read_pcx_picture(data, file.size);
  if (picture.kind != PcxKind::indexed) {
    read.refusal = picture.refusal;
    return;
  }
  if (options.by_colour) {
    PcxPalette own;
    if (!pcx_palette(data, file.size, form, own)) {
      read.outcome = SheetIndices::Outcome::no_palette_of_its_own;
      return;
    }
    read_indices_by_colour(std::move(picture.indices), own, io, read);
    return;
  }
  read.outcome = SheetIndices::Outcome::read;
  read.picture = std::move(picture.indices);
  std::string palette_name;
  if (pcx_palette(data, file.size, form, read.palette) &&
      !read_sheet_colours(io, read.expected, palette_name)) {
    read.palette = PcxPalette();
  }
}

// --- PNG sheets ---------------------------------------------------------------------------

// An indexed PNG: its indices as they stand, its PLTE compared with the palette file's
// colours; or, by colour, each index brought to the palette file's entry of its PLTE colour.
void read_png_indexed_sheet(const OwnedBytes& file, const ConversionOptions& options,
                            ConversionIo& io, SheetIndices& read) {
  PngPicture picture = read_png_indices(file.data.get(), file.size);
  if (picture.kind != PngKind::indexed) {
    read.png_refusal = PngRefusal::picture;
    return;
  }
  if (options.by_colour) {
    read_indices_by_colour(std::move(picture.indices), picture.palette, io, read);
    return;
  }
  read.outcome = SheetIndices::Outcome::read;
  read.picture = std::move(picture.indices);
  read.palette = picture.palette;
  std::string palette_name;
  if (!read_sheet_colours(io, read.expected, palette_name)) read.palette = PcxPalette();
}

// A grey or colour PNG holds no indices: each opaque pixel takes the index of the palette
// file's entry of its colour, each transparent one index 0.
void read_png_colour_sheet(const OwnedBytes& file, ConversionIo& io, SheetIndices& read) {
  const std::uint8_t* data = file.data.get();
  read.png_refusal = PngRefusal::picture;
  PaletteColours colours{};
  if (read_palette(io, colours, read.palette_name) != PaletteRead::ok) {
    // Read through any palette all the same: a file that cannot be read whole is refused as
    // such, whatever its colours.
    const bool readable = map_png_colours(data, file.size, PaletteColours{}).outcome !=
                          PngColourMapping::Outcome::refused;
    read.outcome =
        readable ? SheetIndices::Outcome::colour_picture : SheetIndices::Outcome::refused;
    return;
  }
  PngColourMapping mapped = map_png_colours(data, file.size, colours);
  read.x = mapped.x;
  read.y = mapped.y;
  read.colour = mapped.colour;
  switch (mapped.outcome) {
    case PngColourMapping::Outcome::refused:
      read.outcome = SheetIndices::Outcome::refused;
      return;
    case PngColourMapping::Outcome::missing_colour:
      read.outcome = SheetIndices::Outcome::colour_not_in_palette;
      return;
    case PngColourMapping::Outcome::partly_transparent:
      read.outcome = SheetIndices::Outcome::partly_transparent;
      return;
    case PngColourMapping::Outcome::mapped:
      read.outcome = SheetIndices::Outcome::read;
      read.picture = std::move(mapped.indices);
      read.shared = std::move(mapped.shared);
      return;
  }
}

// Reads the picture of `file` as a sheet's indices: a PNG when the file begins with the PNG
// signature, whatever its name, otherwise a PCX.
SheetIndices read_sheet_indices(const OwnedBytes& file, const ConversionOptions& options,
                                ConversionIo& io) {
  SheetIndices read;
  if (!is_png(file.data.get(), file.size)) {
    read_pcx_sheet(file, options, io, read);
    return read;
  }
  read.format = SheetFormat::png;
  // IHDR alone decides the kind, and refuses sides past the limits, before anything is
  // inflated.
  switch (check_png_header(file.data.get(), file.size).kind) {
    case PngKind::refused:
      read.png_refusal = PngRefusal::header;
      break;
    case PngKind::indexed:
      read_png_indexed_sheet(file, options, io, read);
      break;
    case PngKind::colour:
      read_png_colour_sheet(file, io, read);
      break;
  }
  return read;
}

// Says why the sheet was not read; true when it was.
bool report_sheet_read(const SheetIndices& sheet, const std::string& input_name,
                       const ConversionOptions& options, Messages& messages) {
  switch (sheet.outcome) {
    case SheetIndices::Outcome::read:
      return true;
    case SheetIndices::Outcome::refused:
      if (sheet.format == SheetFormat::png) {
        say_cannot_open_png(messages, input_name, sheet.png_refusal);
      } else {
        say_cannot_open_picture(messages, input_name, sheet.refusal);
      }
      return false;
    case SheetIndices::Outcome::colour_picture:
      say_colour_picture(messages, input_name, sheet.format, sheet.bits, sheet.palette_name);
      return false;
    case SheetIndices::Outcome::colour_not_in_palette:
      say_colour_not_in_palette(messages, input_name, sheet.format, sheet.bits, sheet.colour,
                                sheet.x, sheet.y, palette_label(options));
      return false;
    case SheetIndices::Outcome::partly_transparent:
      say_partly_transparent(messages, input_name, sheet.format, sheet.x, sheet.y);
      return false;
    case SheetIndices::Outcome::no_palette_of_its_own:
      say_no_palette_of_its_own(messages, input_name);
      return false;
    case SheetIndices::Outcome::palette_unreadable:
      if (sheet.palette_read == PaletteRead::cannot_open) {
        say_cannot_open_palette(messages, sheet.palette_name);
      } else {
        say_cannot_read_palette(messages, sheet.palette_name);
      }
      return false;
  }
  return false;
}

}  // namespace

int run_sheet_to_font(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages) {
  const std::string output_name = make_output_name(input_name, ".dc6");
  if (refuses_output(io, output_name, messages)) return 1;

  // Read the input. A file larger than any sheet within the limits is not read.
  OwnedBytes file;
  FileSize size = 0;
  const ReadResult read = io.read_input(kSheetMaxFileSize, file, size);

  // Check it.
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
      say_sheet_file_too_large(messages, input_name, size, kSheetMaxFileSize);
      return 1;
  }
  // Convert it in memory: the sheet's picture of indices (each format's reader checks its
  // file as it decodes it), then its cells.
  SheetIndices sheet = read_sheet_indices(file, options, io);
  file = OwnedBytes();
  if (!report_sheet_read(sheet, input_name, options, messages)) return 1;
  const GlyphSheet* picture = sheet.picture.get();
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture, cell_width, cell_height)) {
    say_not_a_good_sheet(messages, input_name, sheet.format, picture->w, picture->h);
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
  say_good_sheet(messages, sheet.format, cell_width, cell_height);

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
