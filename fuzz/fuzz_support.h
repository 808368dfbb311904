// What the fuzz targets share: starting the graphics library once, and turning a broken
// invariant into an abort, which libFuzzer reports as a finding and saves the input of.
#ifndef DEDEVUZ_FUZZ_FUZZ_SUPPORT_H
#define DEDEVUZ_FUZZ_FUZZ_SUPPORT_H

// Starts the display-less graphics library with 8-bit pixels; aborts when it cannot start.
void start_graphics_for_fuzzing();

// Prints the broken invariant and aborts, unless `broken` is null.
void report_if_broken(const char* broken);

#endif  // DEDEVUZ_FUZZ_FUZZ_SUPPORT_H
