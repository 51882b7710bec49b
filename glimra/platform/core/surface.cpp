/*
 * Allocates and fills a surface's pixels, and merges drawn areas into one bounding box that is
 * emptied when taken.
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
  if (colour == 0) {
    // The swap left no old elements, so resize keeps calloc's zeros throughout.
    pixels.resize(count);
  } else {
    pixels.assign(count, colour);
  }
}

void Surface::noteChanged(const Area &area) {
  if (area.empty()) return;
  if (changed.empty()) {
    changed = area;
    return;
  }
  // Areas (0,0,10,10) and (20,20,30,30) merge into (0,0,30,30), undrawn pixels between them
  // included.
  changed = {std::min(changed.left, area.left), std::min(changed.top, area.top), std::max(changed.right, area.right),
             std::max(changed.bottom, area.bottom)};
}

Surface::Area Surface::takeChanged() {
  Area taken = changed;
  changed = {};
  return taken;
}

}  // namespace glimra::platform
