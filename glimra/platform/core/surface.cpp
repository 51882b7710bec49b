/*
 * Refills a surface's pixels and keeps two bounding rectangles: written, which grows until the
 * next reset, and changed, which grows until taken.
 */
#include "glimra/platform/core/surface.h"

#include <algorithm>

namespace glimra::platform {

void Surface::reset(int w, int h, uint32_t colour) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  const size_t count = static_cast<size_t>(width) * height;
  // Fresh zeroed pages for black; other colours are written out.
  decltype(pixels)().swap(pixels);
  written = {};
  blank = colour;
  if (colour == 0) {
    // Relies on the swap above: in reused storage the allocator's empty construct would leave old
    // pixels in place.
    pixels.resize(count);
  } else {
    pixels.assign(count, colour);
  }
}

namespace {

// The smallest area taking in both.
Surface::Area united(const Surface::Area &a, const Surface::Area &b) {
  // Empty areas are skipped, as {0, 0, 0, 0} would stretch {5, 5, 9, 9} to {0, 0, 9, 9}.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

void Surface::noteChanged(const Area &area) {
  changed = united(changed, area);
  noteWritten(area);
}

void Surface::noteWritten(const Area &area) { written = united(written, area); }

// Leaves written alone, since that counts from the reset.
Surface::Area Surface::takeChanged() {
  Area taken = changed;
  changed = {};
  return taken;
}

}  // namespace glimra::platform
