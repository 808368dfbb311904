// The conversion in memory: what it asks of its front end, in which order, and what it says;
// and the command line's reading of a font through the file system.
#include "driver/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "dc6/dc6_decoder.h"
#include "dc6/dc6_format.h"
#include "driver/command_line_run.h"
#include "driver/runs.h"
#include "png/png_format.h"
#include "tests/dc6_file_cases.h"
#include "tests/plain_png.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

// The palette file of the front end below: byte i is i.
Bytes memory_palette_file() {
  Bytes file(768);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
  return file;
}

// A sheet of 1 x 1 cells in the colours the palette file gives a sheet.
Bytes sheet_in_palette_colours() {
  return make_pcx(16, 16, glyph_sheet_pixels(1, 1, 3), sheet_colours_of(memory_palette_file()));
}

// A front end of memory that notes every call.
struct MemoryPlace {
  Bytes input;
  PaletteRead palette = PaletteRead::ok;
  OutputCheck output_check = OutputCheck::ok;
  std::vector<std::string> calls;
  Bytes output;

  ConversionIo io() {
    ConversionIo io;
    io.read_input = [this](std::int64_t, OwnedBytes& bytes, FileSize& size) {
      calls.push_back("read_input");
      size = static_cast<FileSize>(input.size());
      append_bytes(bytes, input.data(), input.size());
      return ReadResult::ok;
    };
    io.read_palette = [this](PaletteFileBytes& bytes, std::string& name_shown) {
      calls.push_back("read_palette");
      const Bytes file = memory_palette_file();
      std::copy(file.begin(), file.end(), bytes.begin());
      name_shown = "act1.dat";
      return palette;
    };
    io.check_output = [this](const std::string& name) {
      calls.push_back("check_output " + name);
      return output_check;
    };
    io.open_output = [this](const std::string& name) {
      calls.push_back("open_output " + name);
      output.clear();
      return true;
    };
    io.write_output = [this](const std::uint8_t* bytes, std::size_t size) {
      output.insert(output.end(), bytes, bytes + size);
      return true;
    };
    io.commit_output = [this]() {
      calls.push_back("commit_output");
      return CommitResult::written;
    };
    return io;
  }
};

using Calls = std::vector<std::string>;

TEST(Conversion, AsksForWhatItNeedsInTheRunsOrder) {
  const struct {
    const char* what;
    const char* name;
    Bytes input;
    PaletteRead palette;
    OutputCheck output_check;
    int status;
    Calls calls;
    std::string out, err;
  } cases[] = {
      {"a font: the palette file first", "a.dc6", font_4x2(), PaletteRead::ok, OutputCheck::ok, 0,
       Calls{"read_palette", "check_output a.pcx", "read_input", "open_output a.pcx",
             "commit_output"},
       font_run_messages(4, 2), ""},
      {"a font without its palette file is not read", "a.dc6", font_4x2(), PaletteRead::cannot_read,
       OutputCheck::ok, 1, Calls{"read_palette"}, "", "can't read palette file \"act1.dat\"\n"},
      {"a font whose sheet would replace it is not read", "a.dc6", font_4x2(), PaletteRead::ok,
       OutputCheck::is_input, 1, Calls{"read_palette", "check_output a.pcx"}, "",
       "can't write a.pcx: it is the input file\n"},
      {"a sheet: the palette file once its own palette is found", "s.pcx",
       sheet_in_palette_colours(), PaletteRead::ok, OutputCheck::ok, 0,
       Calls{"check_output s.dc6", "read_input", "read_palette", "open_output s.dc6",
             "commit_output"},
       sheet_run_messages(1, 1), ""},
      {"a sheet without a palette of its own needs no palette file", "s.pcx", small_sheet(false),
       PaletteRead::cannot_open, OutputCheck::ok, 0,
       Calls{"check_output s.dc6", "read_input", "open_output s.dc6", "commit_output"},
       sheet_run_messages(1, 1), ""},
      {"a sheet whose font would replace it is not read", "s.pcx", small_sheet(), PaletteRead::ok,
       OutputCheck::is_input, 1, Calls{"check_output s.dc6"}, "",
       "can't write s.dc6: it is the input file\n"},
      // In a run of several names: another name's input, or an output of an earlier name.
      {"a font whose sheet would replace another input is not read", "a.dc6", font_4x2(),
       PaletteRead::ok, OutputCheck::other_input, 1, Calls{"read_palette", "check_output a.pcx"},
       "", "can't write a.pcx: it is another input of this run\n"},
      {"a sheet whose font the run already wrote is not read", "s.pcx", small_sheet(),
       PaletteRead::ok, OutputCheck::already_written, 1, Calls{"check_output s.dc6"}, "",
       "can't write s.dc6: this run already wrote it\n"},
  };
  for (const auto& c : cases) {
    MemoryPlace place;
    place.input = c.input;
    place.palette = c.palette;
    place.output_check = c.output_check;
    ConversionIo io = place.io();
    Messages messages;
    EXPECT_EQ(convert(c.name, ConversionOptions(), io, messages), c.status) << c.what;
    EXPECT_EQ(place.calls, c.calls) << c.what;
    EXPECT_EQ(messages.out, c.out) << c.what;
    EXPECT_EQ(messages.err, c.err) << c.what;
    EXPECT_EQ(place.output.empty(), c.status != 0) << c.what;
  }
}

// The front end of memory above with files beside the input, given by name, and every output
// it was given kept by name.
struct MemoryPlaceWithSideFiles : MemoryPlace {
  std::map<std::string, Bytes> side_files;
  std::map<std::string, Bytes> outputs;
  std::string opened;
  bool second_commit_fails = false;

  ConversionIo io() {
    ConversionIo io = MemoryPlace::io();
    io.read_side_file = [this](const std::string& name, std::int64_t max_size, OwnedBytes& bytes,
                               FileSize& size) {
      calls.push_back("read_side_file " + name);
      const auto found = side_files.find(name);
      if (found == side_files.end()) return SideFileRead::missing;
      size = static_cast<FileSize>(found->second.size());
      if (size > max_size) return SideFileRead::too_large;
      append_bytes(bytes, found->second.data(), found->second.size());
      return SideFileRead::ok;
    };
    const auto open = io.open_output;
    io.open_output = [this, open](const std::string& name) {
      opened = name;
      return open(name);
    };
    const auto commit = io.commit_output;
    io.commit_output = [this, commit]() {
      if (commit() != CommitResult::written) return CommitResult::failed;
      if (second_commit_fails && !outputs.empty()) return CommitResult::failed;
      outputs[opened] = output;
      return CommitResult::written;
    };
    return io;
  }
};

TEST(Conversion, AWidthTableComesAndGoesThroughTheFrontEnd) {
  // A front end without a file system (a web page) gives the table and takes its text.
  PlainTable plain = known_table(2);
  for (PlainRecord& r : plain.records) r.width = 1 + r.code % 4;
  const Bytes table = plain_table_bytes(plain);
  MemoryPlaceWithSideFiles to_sheet;
  to_sheet.input = font_4x2();
  to_sheet.side_files["a.tbl"] = table;
  ConversionIo io = to_sheet.io();
  Messages messages;
  EXPECT_EQ(convert("a.dc6", ConversionOptions(), io, messages), 0);
  EXPECT_EQ(to_sheet.calls,
            (Calls{"read_palette", "check_output a.pcx", "read_input", "open_output a.pcx",
                   "commit_output", "check_output a.tbl", "read_side_file a.tbl",
                   "check_output a.tbl.txt", "open_output a.tbl.txt", "commit_output"}));
  EXPECT_EQ(messages.out, font_run_messages(4, 2) + "width table a.tbl written as a.tbl.txt\n");
  EXPECT_EQ(messages.err, "");
  ASSERT_EQ(to_sheet.outputs.count("a.pcx"), 1u);
  ASSERT_EQ(to_sheet.outputs.count("a.tbl.txt"), 1u);

  // And back, with no table beside the font: the text alone gives it.
  MemoryPlaceWithSideFiles to_font;
  to_font.input = to_sheet.outputs["a.pcx"];
  to_font.side_files["a.tbl.txt"] = to_sheet.outputs["a.tbl.txt"];
  io = to_font.io();
  messages = Messages();
  EXPECT_EQ(convert("a.pcx", ConversionOptions(), io, messages), 0);
  EXPECT_EQ(to_font.calls,
            (Calls{"check_output a.dc6", "read_input", "read_palette", "open_output a.dc6",
                   "commit_output", "check_output a.tbl.txt", "read_side_file a.tbl.txt",
                   "check_output a.tbl", "read_side_file a.tbl", "check_output a.tbl",
                   "open_output a.tbl", "commit_output"}));
  EXPECT_EQ(messages.out, sheet_run_messages(4, 2) + "width table a.tbl written from a.tbl.txt\n");
  EXPECT_EQ(messages.err, "");
  EXPECT_EQ(to_font.outputs["a.tbl"], table);

  // A text that cannot be written: the sheet stays written, and the status says so.
  MemoryPlaceWithSideFiles failing;
  failing.input = font_4x2();
  failing.side_files["a.tbl"] = table;
  failing.second_commit_fails = true;
  io = failing.io();
  messages = Messages();
  EXPECT_EQ(convert("a.dc6", ConversionOptions(), io, messages), 1);
  EXPECT_EQ(messages.out, font_run_messages(4, 2));
  EXPECT_EQ(messages.err, "can't write a.tbl.txt\n");
  EXPECT_EQ(failing.outputs.count("a.pcx"), 1u);
  EXPECT_EQ(failing.outputs.count("a.tbl.txt"), 0u);
}

// An indexed PNG of 16 x 16 pixels (cells of 1 x 1) whose PLTE holds, for its index i, the
// colour the memory palette file gives entry `entries[i]`.
Bytes png_sheet_of_entries(const std::vector<int>& entries, const Bytes& indices) {
  const Bytes colours = sheet_colours_of(memory_palette_file());
  PlainPicture p = plain_picture(16, 16, kPngIndexed, 8);
  p.samples.assign(indices.begin(), indices.end());
  for (const int entry : entries) {
    p.plte.insert(p.plte.end(), colours.begin() + 3 * entry, colours.begin() + 3 * entry + 3);
  }
  return plain_png(p);
}

TEST(Conversion, APngSheetIsReadUpToThePngBoundAndByColourWhenAsked) {
  const Bytes indices = [] {
    Bytes b = glyph_sheet_pixels(1, 1, 9);
    for (std::uint8_t& i : b) i = static_cast<std::uint8_t>(i % 4);
    return b;
  }();
  // Its index i has the colour of entry 0, 7, 5 and 9 of the palette file.
  const Bytes renumbered = png_sheet_of_entries({0, 7, 5, 9}, indices);
  Bytes by_colour = indices;
  for (std::uint8_t& i : by_colour)
    i = static_cast<std::uint8_t>(i == 1 ? 7 : i == 2 ? 5 : i == 3 ? 9 : 0);
  const Bytes colours = sheet_colours_of(memory_palette_file());
  Bytes plte;
  for (const int entry : {0, 7, 5, 9}) {
    plte.insert(plte.end(), colours.begin() + 3 * entry, colours.begin() + 3 * entry + 3);
  }
  const std::string renumbering = expected_used_colours_warning("s.png", indices, plte, colours);
  ASSERT_NE(renumbering, "");
  // The palette file's colours cut to six bits repeat: entries 0 and 171 are both black.
  const std::string shared =
      "warning: s.png: #000000 is the colour of indices 0 and 171 in act1.dat; its pixels take "
      "index 0 and become background\nwarning: s.png: #141414 is the colour of indices 7 and 92 in "
      "act1.dat; its "
      "pixels take index 7\n";
  const struct {
    const char* what;
    Bytes input;
    bool by_colour;
    PaletteRead palette;
    int status;
    std::string out;
    std::string err;
    Bytes font;  // the sheet of the font written, if any
  } cases[] = {
      {"as it stands: its indices, the renumbering said", renumbered, false, PaletteRead::ok, 0,
       sheet_run_messages(1, 1, ".png"), renumbering, indices},
      {"by colour: the palette file's indices of its colours", renumbered, true, PaletteRead::ok, 0,
       sheet_run_messages(1, 1, ".png"), shared, by_colour},
      {"by colour without the palette file",
       renumbered,
       true,
       PaletteRead::cannot_read,
       1,
       "",
       "can't read palette file \"act1.dat\"\n",
       {}},
      {"as it stands without the palette file: nothing compared", renumbered, false,
       PaletteRead::cannot_open, 0, sheet_run_messages(1, 1, ".png"), "", indices},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPlace place;
    place.input = c.input;
    place.palette = c.palette;
    std::int64_t bound = 0;
    ConversionIo io = place.io();
    const auto read_input = io.read_input;
    io.read_input = [&](std::int64_t max_size, OwnedBytes& bytes, FileSize& size) {
      bound = max_size;
      return read_input(max_size, bytes, size);
    };
    ConversionOptions options;
    options.by_colour = c.by_colour;
    Messages messages;
    const int status = convert("s.png", options, io, messages);
    // A sheet of any name may be a PNG: its read allows the larger bound.
    EXPECT_EQ(bound, kPngMaxFileSize);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(messages.out, c.out);
    EXPECT_EQ(messages.err, c.err);
    if (!c.font.empty()) {
      EXPECT_EQ(decode_dc6_sheet_for_test(place.output, 1, 1), c.font);
    }
  }
  // A colour of no entry, by colour: the PLTE's entry 3 is a colour the palette file lacks.
  MemoryPlace place;
  {
    PlainPicture p = plain_picture(16, 16, kPngIndexed, 8);
    p.samples.assign(indices.begin(), indices.end());
    p.plte.assign(colours.begin(), colours.begin() + 9);
    p.plte.insert(p.plte.end(), {1, 2, 3});
    place.input = plain_png(p);
  }
  ConversionIo io = place.io();
  ConversionOptions options;
  options.by_colour = true;
  Messages messages;
  EXPECT_EQ(convert("s.png", options, io, messages), 1);
  std::size_t first = 0;
  while (indices[first] != 3) ++first;
  EXPECT_EQ(messages.out, "s.png is not a good .png Font (colours: #010203 at " +
                              std::to_string(first % 16) + ", " + std::to_string(first / 16) +
                              " is not a colour of act1.dat)\n");
  EXPECT_EQ(messages.err, "");
}

TEST(FileSystemInput, ReadsTheWholeFontOrSaysWhyNot) {
  ScratchDir dir;
  const Bytes good = font_4x2();
  write_file(dir.file("font.dc6"), good);
  Dc6Image image;
  FileSize size = 0;
  ASSERT_EQ(read_whole_file(dir.file("font.dc6"), kDc6MaxFileSize, image.bytes, size),
            ReadResult::ok);
  ASSERT_TRUE(image.bytes.data);
  EXPECT_EQ(Bytes(image.bytes.data.get(), image.bytes.data.get() + image.bytes.size), good);

  write_file(dir.file("empty.dc6"), Bytes());
  Dc6Image empty;
  ASSERT_EQ(read_whole_file(dir.file("empty.dc6"), kDc6MaxFileSize, empty.bytes, size),
            ReadResult::ok);
  ASSERT_TRUE(empty.bytes.data);
  EXPECT_EQ(empty.bytes.size, 0u);
  std::int32_t w = 0, h = 0;
  EXPECT_EQ(check_dc6_font(empty, w, h).flaw, Dc6Flaw::shorter_than_table);

  // The font run over the file system, with a palette of memory.
  Messages messages;
  for (const std::string& name : {dir.file("missing.dc6"), dir.path}) {
    FileSystemPlace place{name, "", nullptr, std::nullopt, nullptr};
    ConversionIo io = file_system_io(place);
    io.read_palette = [](PaletteFileBytes&, std::string&) { return PaletteRead::ok; };
    EXPECT_EQ(run_font_to_sheet(name, ConversionOptions(), io, messages), 1) << name;
  }
  EXPECT_EQ(messages.out, "");
  EXPECT_EQ(messages.err, "can't open dc6 file \"" + dir.file("missing.dc6") +
                              "\"\ncan't open dc6 file \"" + dir.path + "\"\n");
}

}  // namespace
