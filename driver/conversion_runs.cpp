#include "driver/conversion_runs.h"

#include <allegro.h>

#include <cstdio>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "driver/output_name.h"
#include "driver/palette_file.h"
#include "driver/pcx_form.h"
#include "driver/pcx_reader.h"
#include "driver/pcx_writer.h"
#include "files/output_file.h"
#include "files/whole_file.h"

namespace {

constexpr const char* kUsage =
    "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>";

// True, after saying so on standard error, when writing the output would replace the input:
// a.dc6.pcx names its own sheet, and on a file system that ignores case so does A.DC6.PCX.
bool refuses_to_replace_input(const std::string& input_name, const std::string& output_name) {
  if (!output_is_input(input_name, output_name)) return false;
  std::fprintf(stderr, "can't write %s: it is the input file\n", output_name.c_str());
  return true;
}

}  // namespace

bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height) {
  cell_width = picture->w / kSheetCells;
  cell_height = picture->h / kSheetCells;
  return picture->w % kSheetCells == 0 && picture->h % kSheetCells == 0;
}

int run_sheet_to_font(const std::string& input_name) {
  const std::string output_name = make_output_name(input_name, ".dc6");
  const char* input = input_name.c_str();
  if (refuses_to_replace_input(input_name, output_name)) return 1;

  OwnedBytes file;
  long file_size = 0;
  if (read_whole_file(input_name, file, file_size) != ReadResult::ok) {
    std::printf("can't open %s\n", input);
    return 1;
  }
  const PcxForm form = check_pcx_bytes(file.data.get(), file.size);
  // A colour picture holds no indices to keep: reducing it to 256 colours would renumber them
  // and move the background off index 0.
  switch (form.kind) {
    case PcxKind::refused:
      std::printf("can't open %s\n", input);
      return 1;
    case PcxKind::truecolour:
      std::printf("%s is not a good .pcx Font (24-bit colours; save it with 256 indexed colours)\n",
                  input);
      return 0;
    case PcxKind::truecolour_alpha:
      std::printf("%s is not a good .pcx Font (32-bit colours; save it with 256 indexed colours)\n",
                  input);
      return 0;
    case PcxKind::indexed:
      break;
  }
  BitmapPtr picture = decode_pcx_bytes(file.data.get(), file.size, form);
  file = OwnedBytes();
  if (!picture) {
    std::printf("can't open %s\n", input);
    return 1;
  }

  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture.get(), cell_width, cell_height)) {
    std::printf("%s is not a good .pcx Font\n", input);
    return 0;
  }
  std::printf("Good .pcx font, each character is %i * %i pixels\n", cell_width, cell_height);
  std::puts("making_dc6...");
  if (!write_dc6_font(output_name, picture.get(), cell_width, cell_height)) {
    std::fprintf(stderr, "can't write %s\n", output_name.c_str());
    return 1;
  }
  return 0;
}

int run_font_to_sheet(const std::string& input_name, const char* program_path) {
  PALETTE palette;
  if (load_palette_file(palette_path_for_program(program_path), palette) != 0) return 1;

  const std::string output_name = make_output_name(input_name, ".pcx");
  if (refuses_to_replace_input(input_name, output_name)) return 1;

  Dc6Image image = load_dc6_file(input_name);
  if (!image.bytes.data) return 0;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_dc6_font(image, cell_width, cell_height)) {
    std::printf("%s is not a good .dc6 Font\n", input_name.c_str());
    return 0;
  }

  std::fputs("making_pcx...", stdout);
  BitmapPtr sheet = dc6_font_to_sheet(image);
  image = Dc6Image();
  if (!sheet) {
    std::puts("ERROR");
    return 0;
  }
  OutputFile file;
  const bool written = open_output_file(output_name, file) &&
                       write_sheet_pcx(sheet.get(), palette, file) && commit_output_file(file);
  if (!written) {
    std::puts("ERROR");
    std::fprintf(stderr, "can't write %s\n", output_name.c_str());
    return 1;
  }
  std::printf("ok : each character is %i * %i pixels\n", cell_width, cell_height);
  return 0;
}

int run_converter(int argc, char** argv) {
  if (argc != 2) {
    std::puts(kUsage);
    return 0;
  }
  // The name is used as given; only the choice of direction ignores case.
  const std::string input_name = argv[1];
  if (names_dc6_font(input_name)) return run_font_to_sheet(input_name, argv[0]);
  return run_sheet_to_font(input_name);
}
