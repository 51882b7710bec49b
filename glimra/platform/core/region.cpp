/*
 * Does set arithmetic on areas held as lists of rectangles that are not empty and do not overlap.
 * Subtraction is the base operation: it cuts each rectangle into strips around the part removed,
 * and union, containment and equality are built on it. Right and bottom edges are exclusive
 * throughout, so rectangles that merely touch share nothing. One area can be split in several
 * ways, so the lists themselves say nothing about equality.
 */
#include "glimra/platform/core/region.h"

#include <algorithm>

namespace glimra::platform {

bool rectIsEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

RECT rectIntersection(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give crossed edges, such as left 6 and right 4, which are turned
  // into plain zeros.
  if (rectIsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

// Appends the parts of r outside cut (at most four) to out.
static void appendDifference(const RECT &r, const RECT &cut, std::vector<RECT> &out) {
  RECT common = rectIntersection(r, cut);
  if (rectIsEmpty(common)) {
    out.push_back(r);
    return;
  }
  // The strips above and below take the full width, and those at the sides only the shared rows,
  // so no two overlap. Cutting {4, 4, 6, 6} from {0, 0, 10, 10} leaves {0, 0, 10, 4}, {0, 6, 10,
  // 10}, {0, 4, 4, 6} and {6, 4, 10, 6}.
  if (r.top < common.top) out.push_back(RECT{r.left, r.top, r.right, common.top});
  if (common.bottom < r.bottom) out.push_back(RECT{r.left, common.bottom, r.right, r.bottom});
  if (r.left < common.left) out.push_back(RECT{r.left, common.top, common.left, common.bottom});
  if (common.right < r.right) out.push_back(RECT{common.right, common.top, r.right, common.bottom});
}

Region Region::fromRect(const RECT &r) {
  Region region;
  if (!rectIsEmpty(r)) region.rects_.push_back(r);
  return region;
}

RECT Region::boundingBox() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT box = rects_.front();
  for (const RECT &r : rects_) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

Region Region::subtracted(const Region &other) const {
  std::vector<RECT> pieces = rects_;
  // Each cut works on what the earlier cuts left, so a piece remains only if it lies outside all
  // of them.
  for (const RECT &cut : other.rects_) {
    std::vector<RECT> next;
    next.reserve(pieces.size());
    for (const RECT &r : pieces) appendDifference(r, cut, next);
    pieces.swap(next);
  }
  Region result;
  result.rects_ = std::move(pieces);
  return result;
}

Region Region::united(const Region &other) const {
  // Only the part of other outside this area is added, which keeps the rectangles from
  // overlapping.
  Region result = other.subtracted(*this);
  result.rects_.insert(result.rects_.begin(), rects_.begin(), rects_.end());
  return result;
}

Region Region::intersected(const Region &other) const {
  Region result;
  // Each result lies inside one rectangle from either side, so the results cannot overlap when the
  // inputs do not.
  for (const RECT &a : rects_) {
    for (const RECT &b : other.rects_) {
      RECT common = rectIntersection(a, b);
      if (!rectIsEmpty(common)) result.rects_.push_back(common);
    }
  }
  return result;
}

Region Region::offset(int dx, int dy) const {
  Region result = *this;
  for (RECT &r : result.rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return result;
}

bool Region::containsPoint(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT &r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

bool Region::intersectsRect(const RECT &r) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT &own) { return !rectIsEmpty(rectIntersection(own, r)); });
}

// Subtracting the whole area handles an r that is covered only by several rectangles together.
bool Region::containsRect(const RECT &r) const { return fromRect(r).subtracted(*this).empty(); }

bool Region::operator==(const Region &other) const {
  // Compares the pixels covered: {0, 0, 10, 10} equals the pair {0, 0, 5, 10} and {5, 0, 10, 10}.
  // Both directions are needed, as one alone would accept a subset.
  return subtracted(other).empty() && other.subtracted(*this).empty();
}

}  // namespace glimra::platform
