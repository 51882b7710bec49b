// A block of pixels that device contexts draw on: a window's client area, a
// device bitmap or a printer page.
#ifndef GLIMRA_PLATFORM_CORE_SURFACE_H
#define GLIMRA_PLATFORM_CORE_SURFACE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimra::platform {

// Pixels are 0x00RRGGBB, rows top first, width * height of them.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  // Resizes to w x h (negative taken as 0) and fills every pixel with colour.
  void reset(int w, int h, uint32_t colour = 0);
  // The pixel at (x, y); the caller keeps (x, y) inside the surface.
  uint32_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace glimra::platform

#endif
