/*
 * Starts the graphics library before the tests; status 2 means it failed.
 */
#include <gtest/gtest.h>

#include "pcx/pcx_library.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!start_graphics_library()) return 2;
  return RUN_ALL_TESTS();
}
