// dedevuz: converts DC6 fonts into PCX or PNG glyph sheets and glyph sheets into DC6 fonts,
// each name of the command line in turn.
#include "driver/command_line_run.h"
#include "system/process.h"

int main(int argc, char** argv) {
  ignore_signals_of_failed_writes();
  return run_command_line(program_arguments(argc, argv));
}
