#include "driver/output_name.h"

#include <cctype>

bool names_dc6_font(const std::string& name) {
  static const char kExtension[] = ".dc6";
  for (std::size_t start = 0; start + 4 <= name.size(); ++start) {
    std::size_t i = 0;
    // The program keeps the "C" locale, where tolower changes 'A' to 'Z' only.
    while (i < 4 && std::tolower(static_cast<unsigned char>(name[start + i])) == kExtension[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

std::string make_output_name(const std::string& input_name, const char* extension) {
  const std::size_t slash = input_name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (input_name.size() - base < 4) return input_name + extension;
  return input_name.substr(0, input_name.size() - 4) + extension;
}
