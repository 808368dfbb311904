// What every run must do, and nothing else: reopens the message files and starts the graphics
// library exactly as the program does and, given an output name and size, writes that many
// bytes as every run writes its output: into a file of no name (or a temporary name), flushed
// to the disk, renamed over the old file, the directory flushed. Whole runs are timed against
// this.
//   baseline_start [OUTPUT SIZE]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pcx/pcx_library.h"
#include "system/files.h"
#include "system/process.h"

int main(int argc, char** argv) {
  ignore_signals_of_failed_writes();
  open_message_files();
  if (!start_graphics_library()) {
    std::puts("Fatal error: unable to activate the Allegro system");
    return 1;
  }
  if (argc == 3) {
    const std::vector<unsigned char> bytes(std::strtoul(argv[2], nullptr, 10), 0x5A);
    if (!write_file_replacing(argv[1], bytes.data(), bytes.size())) return 1;
  }
  return 0;
}
