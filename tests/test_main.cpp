#include <gtest/gtest.h>

#include "driver/graphics.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!start_graphics_library()) return 2;
  return RUN_ALL_TESTS();
}
