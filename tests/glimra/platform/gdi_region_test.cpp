/*
 * Checks region arithmetic by comparing each result, pixel by pixel, with a predicate that
 * computes the same set directly from the source rectangles. A second test asks a small L-shaped
 * region about containment, overlap, bounds and equality, mostly at edges where rectangles only
 * touch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "glimra/platform/core/region.h"

namespace {

using glimra::platform::rectIntersection;
using glimra::platform::rectIsEmpty;
using glimra::platform::Region;

// Left and top edges are inside, right and bottom edges outside, so rectangles that share an edge
// have no pixel in common.
bool inRect(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every pixel of a 16 x 16 grid is in the region exactly when the model says
// so, and no pixel is covered by two of its rectangles.
void expectMatches(const Region &region, const std::function<bool(int, int)> &model) {
  // Scanning from -2 to 15 also tests points beyond every side of the shapes, whose largest right
  // or bottom edge is 15.
  for (int y = -2; y < 16; ++y)
    for (int x = -2; x < 16; ++x) {
      int covering = 0;
      for (const RECT &r : region.rects()) covering += inRect(r, x, y);
      ASSERT_LE(covering, 1) << x << "," << y;
      ASSERT_EQ(covering == 1, model(x, y)) << x << "," << y;
      ASSERT_EQ(region.containsPoint(x, y), model(x, y)) << x << "," << y;
    }
}

TEST(Region, SetOperationsMatchAPixelModel) {
  const RECT a{1, 1, 9, 7}, b{5, 3, 13, 11}, c{2, 9, 4, 15};
  Region ra = Region::fromRect(a), rb = Region::fromRect(b), rc = Region::fromRect(c);
  struct Case {
    const char *name;
    Region region;
    std::function<bool(int, int)> model;
  };
  // The operations must leave ra, rb and rc unchanged, since later cases reuse them. The offset
  // model shifts the query back instead: pixel (4, 0) asks about (1, 1), the first pixel of a.
  const Case cases[] = {
      {"a|b", ra.united(rb), [&](int x, int y) { return inRect(a, x, y) || inRect(b, x, y); }},
      {"a&b", ra.intersected(rb), [&](int x, int y) { return inRect(a, x, y) && inRect(b, x, y); }},
      {"a-b", ra.subtracted(rb), [&](int x, int y) { return inRect(a, x, y) && !inRect(b, x, y); }},
      {"b-a", rb.subtracted(ra), [&](int x, int y) { return inRect(b, x, y) && !inRect(a, x, y); }},
      {"(a|b|c)-(a&b)", ra.united(rb).united(rc).subtracted(ra.intersected(rb)),
       [&](int x, int y) {
         bool inA = inRect(a, x, y), inB = inRect(b, x, y);
         return (inA || inB || inRect(c, x, y)) && !(inA && inB);
       }},
      {"(a|c)&b", ra.united(rc).intersected(rb),
       [&](int x, int y) { return (inRect(a, x, y) || inRect(c, x, y)) && inRect(b, x, y); }},
      {"a offset", ra.offset(3, -1), [&](int x, int y) { return inRect(a, x - 3, y + 1); }},
      {"a-a", ra.subtracted(ra), [](int, int) { return false; }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    expectMatches(k.region, k.model);
  }
}

TEST(Region, QueriesOnRectangles) {
  Region r = Region::fromRect(RECT{0, 0, 4, 4});
  r.unite(RECT{4, 0, 8, 2});
  EXPECT_TRUE(r.containsRect(RECT{2, 0, 7, 2}));
  EXPECT_FALSE(r.containsRect(RECT{2, 0, 7, 3}));
  EXPECT_TRUE(r.intersectsRect(RECT{7, 1, 20, 20}));
  // This rectangle starts in the notch of the L, touching both parts along edges without sharing a
  // pixel.
  EXPECT_FALSE(r.intersectsRect(RECT{4, 2, 20, 20}));
  RECT box = r.boundingBox();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 4);
  EXPECT_TRUE(Region::fromRect(RECT{3, 3, 3, 9}).empty());
  EXPECT_TRUE(rectIsEmpty(rectIntersection(RECT{0, 0, 2, 2}, RECT{2, 0, 4, 2})));
  // The same L cut into horizontal strips instead: equality has to depend on the covered pixels,
  // not on how the region was put together.
  Region same = Region::fromRect(RECT{0, 0, 8, 2});
  same.unite(RECT{0, 2, 4, 4});
  EXPECT_TRUE(same == r);
}

}  // namespace
