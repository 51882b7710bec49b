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
  // Edges of a run of pixels, right and bottom exclusive; empty when either
  // extent is not positive.
  struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
  };

  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // What drawing changed since the host was last shown the surface.
  Area changed;

  // Grows changed to take in area.
  void noteChanged(const Area &area);
  // Answers changed and empties it.
  Area takeChanged();

  // Resizes to w x h (negative taken as 0) and fills every pixel with colour.
  void reset(int w, int h, uint32_t colour = 0);
  // The pixel at (x, y); the caller keeps (x, y) inside the surface.
  uint32_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace glimra::platform

#endif
