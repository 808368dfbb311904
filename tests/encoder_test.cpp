/*
 * Registers one test whose empty body passes whenever it is run.
 */
#include <gtest/gtest.h>
TEST(S,S){}
