#include "driver/palette_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

std::string real_executable_path(const char* program_path) {
  // Linux names the running executable here, already resolved.
  std::string path(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
    return path;
  }
  if (program_path != nullptr) {
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(program_path, nullptr), std::free);
    if (resolved) return resolved.get();
    return program_path;
  }
  return std::string();
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string palette_path_for_program(const char* program_path) {
  const std::string executable = real_executable_path(program_path);
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return kPaletteFileName;
  return executable.substr(0, slash + 1) + kPaletteFileName;
}

int load_palette_file(const std::string& path, PALETTE palette) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    std::fprintf(stderr, "can't open palette file \"%s\"\n", path.c_str());
    return 1;
  }
  unsigned char bytes[kPaletteFileSize];
  if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) {
    // A short file would leave channels unset, and the PCX writer indexes a 64-entry
    // table with each channel.
    std::fprintf(stderr, "can't read palette file \"%s\"\n", path.c_str());
    return 1;
  }
  for (int i = 0; i < PAL_SIZE; ++i) {
    palette[i].b = static_cast<unsigned char>(bytes[3 * i] >> 2);
    palette[i].g = static_cast<unsigned char>(bytes[3 * i + 1] >> 2);
    palette[i].r = static_cast<unsigned char>(bytes[3 * i + 2] >> 2);
    palette[i].filler = 0;
  }
  return 0;
}
