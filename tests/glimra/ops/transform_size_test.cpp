/*
 * Checks how the size of a transformed image is worked out, either from a factor or from a box to
 * fill. The two size arguments go both ways: they bring in the box and take away the result, and a
 * refusal must leave them as they were.
 */
#include "glimra/ops/transform_size.h"

#include <gtest/gtest.h>

namespace {

// A factor of 0 selects the box. Shrinking drops the fraction, so half of 5 is 2. To scale, the
// tighter side decides: 320x100 in 640x480 doubles to 640x200, while 100x320 is held by the height
// and becomes 150x480.
TEST(TransformSizeTest, FactorsBoxesAndProportions) {
  const struct {
    const char *name;
    int32_t width, height;
    int factor;
    bool shrink, keepAspect;
    int32_t boxWidth, boxHeight;
    int32_t expectedWidth, expectedHeight;
  } cases[] = {
      {"half of 5x5", 5, 5, 2, true, false, 0, 0, 2, 2},
      {"third of 10x7", 10, 7, 3, true, false, 0, 0, 3, 2},
      {"x3 of 2x2", 2, 2, 3, false, false, 0, 0, 6, 6},
      {"x2 of 3x1", 3, 1, 2, false, false, 0, 0, 6, 2},
      {"dither keeps the size", 7, 9, 1, false, false, 0, 0, 7, 9},
      {"VGA exactly", 320, 100, 0, false, false, 640, 480, 640, 480},
      {"VGA to scale, wide", 320, 100, 0, false, true, 640, 480, 640, 200},
      {"VGA to scale, tall", 100, 320, 0, false, true, 640, 480, 150, 480},
      {"1024x768 to scale, same shape", 800, 600, 0, false, true, 1024, 768, 1024, 768},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t w = c.boxWidth, h = c.boxHeight;
    ASSERT_TRUE(transformSize(c.width, c.height, c.factor, c.shrink, c.keepAspect, &w, &h));
    EXPECT_EQ(w, c.expectedWidth);
    EXPECT_EQ(h, c.expectedHeight);
  }
}

// At 640 columns, an image of 30000x1 would be 640 / 30000 of a row high, which rounds down to
// nothing.
TEST(TransformSizeTest, SizesThatWouldEmptyOrOverflowTheImageAreRefused) {
  const struct {
    const char *name;
    int32_t width, height;
    int factor;
    bool shrink, keepAspect;
    int32_t boxWidth, boxHeight;
  } cases[] = {
      {"half of one column", 1, 40, 2, true, false, 0, 0},
      {"third of two rows", 40, 2, 3, true, false, 0, 0},
      {"to scale of a very wide image", 30000, 1, 0, false, true, 640, 480},
      {"x3 past the largest side", 12000, 10, 3, false, false, 0, 0},
      {"no pixels", 0, 10, 2, false, false, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t w = c.boxWidth, h = c.boxHeight;
    EXPECT_FALSE(transformSize(c.width, c.height, c.factor, c.shrink, c.keepAspect, &w, &h));
    EXPECT_EQ(w, c.boxWidth);
    EXPECT_EQ(h, c.boxHeight);
  }
}

}  // namespace
