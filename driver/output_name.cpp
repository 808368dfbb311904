#include "driver/output_name.h"

#include <cctype>

#include "files/path_names.h"

namespace {

// The "C" locale's classes: 'A' to 'Z' and 'a' to 'z' only.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool names_dc6_font(const std::string& name) {
  static const char kExtension[] = ".dc6";
  for (std::size_t start = file_name_start(name); start + 4 <= name.size(); ++start) {
    std::size_t i = 0;
    while (i < 4 && std::tolower(static_cast<unsigned char>(name[start + i])) == kExtension[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

std::string make_output_name(const std::string& input_name, const char* extension) {
  const std::size_t base = file_name_start(input_name);
  const bool short_name = input_name.size() - base < 4;
  // The characters the extension replaces, or for a short name those it follows.
  const std::size_t replaced = short_name ? base : input_name.size() - 4;
  const std::size_t kept = short_name ? input_name.size() : replaced;
  // The extension takes their case: upper case when they hold an upper-case letter and no
  // lower-case one, so that FONT.DC6 and FONT.PCX turn into each other.
  bool upper = false;
  bool lower = false;
  for (std::size_t i = replaced; i < input_name.size(); ++i) {
    upper = upper || is_upper(input_name[i]);
    lower = lower || is_lower(input_name[i]);
  }
  std::string output = input_name.substr(0, kept) + extension;
  if (upper && !lower) {
    for (std::size_t i = kept; i < output.size(); ++i) {
      output[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(output[i])));
    }
  }
  return output;
}
