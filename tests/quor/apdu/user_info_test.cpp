/*
 * Checks that the Init user information takes no bytes: writing leaves position and free space
 * unchanged, and reading consumes nothing and sets the result to null.
 */
#include "quor/apdu/user_info.h"

#include <gtest/gtest.h>

#include "quor/apdu/apdu_init.h"

namespace {

TEST(InitInfo, CarriesNothing) {
  InitAPDU *init = makeInitAPDU(1, 0, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  char buffer[4];
  int32_t free = 4;
  EXPECT_EQ(writeInitInfo(init, buffer, &free), buffer);
  EXPECT_EQ(free, 4);
  void *info = buffer;
  EXPECT_EQ(readInitInfo(&info, buffer, buffer + 4), buffer);
  EXPECT_EQ(info, nullptr);
  freeInitAPDU(init);
}

}  // namespace
