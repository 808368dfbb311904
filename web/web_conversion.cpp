// The conversion over memory: the input and the palette file are the bytes the page was given,
// the output is kept in memory, and a font's sheet is kept to be drawn.
#include "web/web_conversion.h"

#include <cstring>
#include <utility>

#include "web/dedevuz_web.h"

// The options of dedevuz_web.h that the runs act on: the page offers only these, and the
// module test compares each with the command line's word for it.
const int kWebOptionsActedOn = DEDEVUZ_PNG | DEDEVUZ_BY_COLOUR;

namespace {

// Where a conversion in the page reads and writes, and what it leaves.
struct MemoryPlace {
  WebInput* input;
  WebResult* result;
  std::string output_name;  // the output in the making
  OwnedBytes output;
};

ConversionIo memory_io(MemoryPlace& place) {
  ConversionIo io;
  io.read_input = [&place](std::int64_t max_size, OwnedBytes& bytes, FileSize& size) {
    OwnedBytes& file = place.input->file;
    size = static_cast<FileSize>(file.size);
    if (size > max_size) return ReadResult::too_large;
    bytes = std::move(file);
    file = OwnedBytes();
    return ReadResult::ok;
  };
  io.read_palette = [&place](PaletteFileBytes& bytes, std::string& name_shown) {
    const WebInput& in = *place.input;
    name_shown = in.palette_name;
    if (in.palette == nullptr) return PaletteRead::cannot_open;
    if (in.palette_size < bytes.size()) return PaletteRead::cannot_read;
    std::memcpy(bytes.data(), in.palette, bytes.size());
    return PaletteRead::ok;
  };
  io.check_output = [&place](const std::string& output_name) {
    // Names are all there is in memory: an output under the input's own name would replace it.
    return output_name == place.input->name ? OutputCheck::is_input : OutputCheck::ok;
  };
  io.open_output = [&place](const std::string& output_name) {
    place.output_name = output_name;
    place.output = OwnedBytes();
    return true;
  };
  io.write_output = [&place](const std::uint8_t* bytes, std::size_t size) {
    return append_bytes(place.output, bytes, size);
  };
  io.commit_output = [&place]() {
    place.result->output_name = std::move(place.output_name);
    place.result->output = std::move(place.output);
    place.output = OwnedBytes();
    return CommitResult::written;
  };
  io.show_sheet = [&place](GlyphSheetPtr sheet, const PaletteColours& colours) {
    // The page reads the pixels as one block, from the first row on.
    const std::size_t row = static_cast<std::size_t>(sheet->w);
    if (sheet->line[sheet->h - 1] !=
        sheet->line[0] + row * static_cast<std::size_t>(sheet->h - 1)) {
      return;
    }
    place.result->sheet = std::move(sheet);
    place.result->sheet_colours = colours;
  };
  return io;
}

}  // namespace

void convert_for_web(WebInput& input, WebResult& result) {
  MemoryPlace place{&input, &result, std::string(), OwnedBytes()};
  ConversionIo io = memory_io(place);
  result.status = convert(input.name, input.options, io, result.messages);
}
