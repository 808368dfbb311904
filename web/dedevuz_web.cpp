// The C interface of dedevuz_web.h over one conversion's results, kept until the next one, and
// the side files handed over for the next.
#include "web/dedevuz_web.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "web/web_conversion.h"

namespace {

WebResult* last_result = nullptr;
std::vector<WebFile> next_side_files;

const WebFile* output_at(size_t index) {
  return last_result && index < last_result->outputs.size() ? &last_result->outputs[index]
                                                            : nullptr;
}

}  // namespace

extern "C" {

void dedevuz_add_side_file(const char* name, uint8_t* bytes, size_t size) {
  WebFile file;
  file.bytes.data.reset(bytes);
  file.bytes.size = bytes != nullptr ? size : 0;
  file.bytes.capacity = file.bytes.size;
  file.name = name != nullptr ? name : "";
  next_side_files.push_back(std::move(file));
}

int dedevuz_convert(const char* name, uint8_t* input, size_t input_size, const char* palette_name,
                    const uint8_t* palette, size_t palette_size, int options) {
  dedevuz_free();
  WebInput in;
  in.file.data.reset(input);
  in.file.size = input != nullptr ? input_size : 0;
  in.file.capacity = in.file.size;
  in.side_files = std::move(next_side_files);
  next_side_files.clear();  // emptied for certain: a vector moved from may hold anything
  last_result = new (std::nothrow) WebResult;
  if (last_result == nullptr) return 1;
  in.name = name != nullptr ? name : "";
  in.palette_name = palette_name != nullptr ? palette_name : "";
  in.palette = palette;
  in.palette_size = palette != nullptr ? palette_size : 0;
  in.options.png = (options & DEDEVUZ_PNG) != 0;
  in.options.by_colour = (options & DEDEVUZ_BY_COLOUR) != 0;
  // The palette the page hands over is named as --palette names its file: the messages about
  // a sheet's colours quote that name (the bundled one's is act1.dat, which they quote without
  // --palette too).
  if (!in.palette_name.empty()) in.options.palette = in.palette_name;
  convert_for_web(in, *last_result);
  return last_result->status;
}

const char* dedevuz_stdout_text(void) {
  return last_result ? last_result->messages.out.c_str() : "";
}
const char* dedevuz_stderr_text(void) {
  return last_result ? last_result->messages.err.c_str() : "";
}
size_t dedevuz_output_count(void) { return last_result ? last_result->outputs.size() : 0; }
const char* dedevuz_output_name(size_t index) {
  const WebFile* output = output_at(index);
  return output ? output->name.c_str() : "";
}
const uint8_t* dedevuz_output_bytes(size_t index) {
  const WebFile* output = output_at(index);
  return output ? output->bytes.data.get() : nullptr;
}
size_t dedevuz_output_size(size_t index) {
  const WebFile* output = output_at(index);
  return output ? output->bytes.size : 0;
}

int dedevuz_sheet_width(void) {
  return last_result && last_result->sheet ? last_result->sheet->w : 0;
}
int dedevuz_sheet_height(void) {
  return last_result && last_result->sheet ? last_result->sheet->h : 0;
}
const uint8_t* dedevuz_sheet_pixels(void) {
  return last_result && last_result->sheet ? last_result->sheet->line[0] : nullptr;
}
const uint8_t* dedevuz_sheet_colours(void) {
  return last_result && last_result->sheet ? last_result->sheet_colours.data() : nullptr;
}

void dedevuz_free(void) {
  delete last_result;
  last_result = nullptr;
}

uint8_t* dedevuz_malloc(size_t size) {
  return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}
void dedevuz_release(uint8_t* bytes) { std::free(bytes); }

const char* dedevuz_version(void) { return DEDEVUZ_VERSION; }
int dedevuz_options(void) { return kWebOptionsActedOn; }

}  // extern "C"
