#include "driver/conversion_runs.h"

#include <allegro.h>

#include "dc6/dc6_check.h"
#include "dc6/dc6_renderer.h"
#include "driver/messages.h"
#include "driver/output_name.h"
#include "driver/palette_file.h"
#include "driver/run_files.h"
#include "files/output_file.h"
#include "files/whole_file.h"
#include "pcx/pcx_decoder.h"

namespace {

// True, after saying so on standard error, when writing the output would replace the input:
// a.dc6.pcx names its own sheet, and on a file system that ignores case so does A.DC6.PCX.
bool refuses_to_replace_input(const std::string& input_name, const std::string& output_name) {
  if (!output_is_input(input_name, output_name)) return false;
  say_output_is_input(output_name);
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
  if (refuses_to_replace_input(input_name, output_name)) return 1;

  OwnedBytes file;
  FileSize file_size = 0;
  if (read_whole_file(input_name, file, file_size) != ReadResult::ok) {
    say_cannot_open(input_name);
    return 1;
  }
  const PcxPicture read = read_pcx_picture(file.data.get(), file.size);
  file = OwnedBytes();
  // A colour picture holds no indices to keep: reducing it to 256 colours would renumber them
  // and move the background off index 0.
  switch (read.kind) {
    case PcxKind::refused:
      say_cannot_open(input_name);
      return 1;
    case PcxKind::truecolour:
      say_colour_picture(input_name, 24);
      return 1;
    case PcxKind::truecolour_alpha:
      say_colour_picture(input_name, 32);
      return 1;
    case PcxKind::indexed:
      break;
  }
  const GlyphSheet* picture = read.indices.get();

  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_sheet_font(picture, cell_width, cell_height)) {
    say_not_a_good_pcx(input_name);
    return 1;
  }
  say_good_pcx(cell_width, cell_height);
  if (!write_dc6_font(output_name, picture, cell_width, cell_height)) {
    say_cannot_write(output_name);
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
  if (!image.bytes.data) return 1;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_dc6_font(image, cell_width, cell_height)) {
    say_not_a_good_dc6(input_name);
    return 1;
  }

  say_making_pcx();
  BitmapPtr sheet = dc6_font_to_sheet(image);
  image = Dc6Image();
  if (!sheet) {
    say_making_pcx_failed();
    return 1;
  }
  OutputFile file;
  const bool written = open_output_file(output_name, file) &&
                       write_sheet_pcx(sheet.get(), palette, file) && commit_output_file(file);
  if (!written) {
    say_making_pcx_failed();
    say_cannot_write(output_name);
    return 1;
  }
  say_making_pcx_done(cell_width, cell_height);
  return 0;
}

// Every run that writes no output ends with status 1, so that a script can tell a refusal from
// a conversion; only the usage text ends with 0 without one.
int run_converter(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) {
    say_usage();
    return 0;
  }
  // The name is used as given; only the choice of direction ignores case.
  const std::string& input_name = arguments[1];
  if (names_dc6_font(input_name)) return run_font_to_sheet(input_name, arguments[0].c_str());
  return run_sheet_to_font(input_name);
}
