#include "glimra/platform/core/surface.h"

#include <algorithm>

namespace glimra::platform {

void Surface::reset(int w, int h, uint32_t colour) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<size_t>(width) * height, colour);
}

void Surface::noteChanged(const Area &area) {
  if (area.empty()) return;
  if (changed.empty()) {
    changed = area;
    return;
  }
  changed = {std::min(changed.left, area.left), std::min(changed.top, area.top), std::max(changed.right, area.right),
             std::max(changed.bottom, area.bottom)};
}

Surface::Area Surface::takeChanged() {
  Area taken = changed;
  changed = {};
  return taken;
}

}  // namespace glimra::platform
