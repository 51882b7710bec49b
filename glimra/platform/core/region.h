// An area of a surface as a set of non-overlapping rectangles, used for update
// regions and clipping.
#ifndef GLIMRA_PLATFORM_CORE_REGION_H
#define GLIMRA_PLATFORM_CORE_REGION_H

#include <vector>

#include "glimra/platform/core/types.h"

namespace glimra::platform {

// True when r covers no pixel (right <= left or bottom <= top).
bool rectIsEmpty(const RECT &r);
// The common part of a and b; an empty rectangle when they do not meet.
RECT rectIntersection(const RECT &a, const RECT &b);

class Region {
 public:
  Region() = default;
  // The area of r; empty when r is empty.
  static Region fromRect(const RECT &r);

  bool empty() const { return rects_.empty(); }
  // The non-overlapping rectangles that make up the area, none empty.
  const std::vector<RECT> &rects() const { return rects_; }
  // The smallest rectangle holding the whole area; all zero when empty.
  RECT boundingBox() const;

  Region united(const Region &other) const;
  Region intersected(const Region &other) const;
  Region subtracted(const Region &other) const;
  Region offset(int dx, int dy) const;

  void unite(const RECT &r) { *this = united(fromRect(r)); }
  void subtract(const RECT &r) { *this = subtracted(fromRect(r)); }

  bool containsPoint(int x, int y) const;
  // True when some pixel of r lies in the area.
  bool intersectsRect(const RECT &r) const;
  // True when every pixel of r lies in the area (an empty r is contained).
  bool containsRect(const RECT &r) const;

  bool operator==(const Region &other) const;

 private:
  std::vector<RECT> rects_;
};

}  // namespace glimra::platform

#endif
