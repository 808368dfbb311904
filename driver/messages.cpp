#include "driver/messages.h"

#include <cstdio>
#include <cstring>

#include "pcx/pcx_palette.h"

void say_usage() {
  std::puts(
      "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>");
}

void say_library_cannot_start() { std::puts("Fatal error: unable to activate the Allegro system"); }

void say_cannot_open(const std::string& name) { std::printf("can't open %s\n", name.c_str()); }

void say_not_a_good_pcx(const std::string& name) {
  std::printf("%s is not a good .pcx Font\n", name.c_str());
}

void say_colour_picture(const std::string& name, int bits) {
  std::printf("%s is not a good .pcx Font (%i-bit colours; save it with 256 indexed colours)\n",
              name.c_str(), bits);
}

void say_colour_not_in_palette(const std::string& name, int bits, std::uint32_t colour, int x,
                               int y) {
  std::printf(
      "%s is not a good .pcx Font (%i-bit colours: #%06X at %i, %i is not a colour of "
      "act1.dat)\n",
      name.c_str(), bits, static_cast<unsigned>(colour), x, y);
}

void say_good_pcx(int cell_width, int cell_height) {
  std::printf("Good .pcx font, each character is %i * %i pixels\n", cell_width, cell_height);
  std::puts("making_dc6...");
}

void say_not_a_good_dc6(const std::string& name) {
  std::printf("%s is not a good .dc6 Font\n", name.c_str());
}

void say_making_pcx() { std::fputs("making_pcx...", stdout); }

void say_making_pcx_failed() { std::puts("ERROR"); }

void say_making_pcx_done(int cell_width, int cell_height) {
  std::printf("ok : each character is %i * %i pixels\n", cell_width, cell_height);
}

void say_cannot_write(const std::string& output_name) {
  std::fprintf(stderr, "can't write %s\n", output_name.c_str());
}

void say_output_is_input(const std::string& output_name) {
  std::fprintf(stderr, "can't write %s: it is the input file\n", output_name.c_str());
}

void say_cannot_open_dc6(const std::string& name) {
  std::fprintf(stderr, "can't open dc6 file \"%s\"\n", name.c_str());
  std::fflush(stderr);
}

void say_not_enough_memory(long long size, const std::string& name) {
  std::fprintf(stderr, "not enough mem (%lld) for loading \"%s\" in mem", size, name.c_str());
  std::fflush(stderr);
}

void say_cannot_open_palette(const std::string& path) {
  std::fprintf(stderr, "can't open palette file \"%s\"\n", path.c_str());
}

void say_cannot_read_palette(const std::string& path) {
  std::fprintf(stderr, "can't read palette file \"%s\"\n", path.c_str());
}

namespace {

// The differences listed in full; the others are counted.
constexpr std::size_t kDifferencesShown = 4;

}  // namespace

void say_renumbered_palette(const std::string& name, int used,
                            const std::vector<ColourDifference>& differences) {
  const std::size_t n = differences.size();
  std::fprintf(stderr, "warning: %s: ", name.c_str());
  if (used == 1) {
    std::fputs("the one index it uses has another colour", stderr);
  } else {
    std::fprintf(stderr, "%zu of the %i indices it uses %s", n, used,
                 n == 1 ? "has another colour" : "have other colours");
  }
  std::fputs(" than in act1.dat (", stderr);
  for (std::size_t i = 0; i < n && i < kDifferencesShown; ++i) {
    std::fprintf(stderr, "%s%i: #%06X here, #%06X in act1.dat", i == 0 ? "" : "; ",
                 differences[i].index, static_cast<unsigned>(differences[i].here),
                 static_cast<unsigned>(differences[i].expected));
  }
  if (n > kDifferencesShown) std::fprintf(stderr, "; and %zu more", n - kDifferencesShown);
  std::fputs("); an editor may have renumbered the palette, and the glyphs may have changed\n",
             stderr);
}

void say_shared_colour(const std::string& name, std::uint32_t colour,
                       const std::vector<int>& indices) {
  std::fprintf(stderr, "warning: %s: #%06X is the colour of indices ", name.c_str(),
               static_cast<unsigned>(colour));
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const char* before = i == 0 ? "" : i + 1 == indices.size() ? " and " : ", ";
    std::fprintf(stderr, "%s%i", before, indices[i]);
  }
  std::fprintf(stderr, " in act1.dat; its pixels take index %i\n", indices.front());
}

void say_input_is_message_file(const std::string& name, const char* message_file) {
  std::fprintf(stderr, "can't read %s: it is the message file %s, which every run empties first\n",
               name.c_str(), message_file);
  std::fflush(stderr);
}

void say_message_file_unwritable(std::FILE* stream, const char* name, MessageFileObstacle obstacle,
                                 int error) {
  const char* why = std::strerror(error);
  if (obstacle == MessageFileObstacle::symbolic_link) why = "it is a symbolic link";
  if (obstacle == MessageFileObstacle::fifo_without_reader) why = "it is a FIFO that nobody reads";
  std::fprintf(stream, "dedevuz: can't write %s (%s); messages follow here\n", name, why);
}
