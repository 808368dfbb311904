// The conversion over memory: the input, the palette file and the files beside the input are
// the bytes the page was given, the outputs are kept in memory, and a font's sheet is kept to be
// drawn.
#include "web/web_conversion.h"

#include <cstring>
#include <utility>

#include "web/dedevuz_web.h"

// The options of dedevuz_web.h that the runs act on: the page offers only these, and the
// module test compares each with the command line's word for it.
const int kWebOptionsActedOn = DEDEVUZ_PNG | DEDEVUZ_BY_COLOUR;

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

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
  io.read_side_file = [&place](const std::string& name, std::int64_t max_size, OwnedBytes& bytes,
                               FileSize& size) {
    const WebFile* file = find_side_file(place.input->side_files, name);
    if (file == nullptr) return SideFileRead::missing;
    size = static_cast<FileSize>(file->bytes.size);
    if (size > max_size) return SideFileRead::too_large;
    // A copy: the page's file stays as it was given, whatever the run does with its bytes.
    OwnedBytes copy;
    if (!reserve_bytes(copy, file->bytes.size)) return SideFileRead::no_memory;
    if (file->bytes.size != 0)
      std::memcpy(copy.data.get(), file->bytes.data.get(), file->bytes.size);
    copy.size = file->bytes.size;
    bytes = std::move(copy);
    return SideFileRead::ok;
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
    // Every output is new here: no older file of its name is kept as a .bak, since the page's
    // files are copies of the user's, who keeps the originals.
    place.result->outputs.push_back(WebFile{std::move(place.output_name), std::move(place.output)});
    place.output_name = std::string();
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

const WebFile* find_side_file(const std::vector<WebFile>& side_files, const std::string& name) {
  for (const WebFile& file : side_files) {
    if (file.name == name) return &file;
  }
  for (const WebFile& file : side_files) {
    if (equal_ignoring_ascii_case(file.name, name)) return &file;
  }
  return nullptr;
}

void convert_for_web(WebInput& input, WebResult& result) {
  MemoryPlace place{&input, &result, std::string(), OwnedBytes()};
  ConversionIo io = memory_io(place);
  result.status = convert(input.name, input.options, io, result.messages);
}
