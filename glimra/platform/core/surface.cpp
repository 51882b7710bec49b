#include "glimra/platform/core/surface.h"

#include <algorithm>

namespace glimra::platform {

void Surface::reset(int w, int h, uint32_t colour) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<size_t>(width) * height, colour);
}

}  // namespace glimra::platform
