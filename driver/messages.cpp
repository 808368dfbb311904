#include "driver/messages.h"

#include <cstdio>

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

void say_message_file_unwritable(const std::string& file, MessageFileProblem why) {
  const char* reason = "it cannot be created or replaced here";
  if (why == MessageFileProblem::directory) reason = "a directory has that name";
  if (why == MessageFileProblem::link) reason = "a link has that name";
  std::fprintf(file == "stdout.txt" ? stdout : stderr,
               "can't write %s (%s): its messages follow here\n", file.c_str(), reason);
}
