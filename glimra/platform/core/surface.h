// A block of pixels that device contexts draw on: a window's client area, a
// device bitmap or a printer page.
#ifndef GLIMRA_PLATFORM_CORE_SURFACE_H
#define GLIMRA_PLATFORM_CORE_SURFACE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace glimra::platform {

// Pixel storage taken from calloc and not cleared again by the vector: a
// fresh black surface costs no page until something draws on it.
template <class T>
struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U> &) {}
  T *allocate(size_t n) {
    void *p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T *>(p);
  }
  void deallocate(T *p, size_t) { std::free(p); }
  // Value-initialised pixels stay as calloc left them: zero.
  template <class U>
  void construct(U *) {}
  template <class U, class... Args>
  void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(static_cast<Args &&>(args)...);
  }
  template <class U>
  bool operator==(const ZeroPageAllocator<U> &) const {
    return true;
  }
};

using PixelVector = std::vector<uint32_t, ZeroPageAllocator<uint32_t>>;

// Pixels compare with plain vectors of them.
inline bool operator==(const PixelVector &a, const std::vector<uint32_t> &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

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
  PixelVector pixels;
  // What drawing changed since the host was last shown the surface.
  Area changed;
  // What was written since the last reset: outside it every pixel is still
  // the reset's colour, blank.
  Area written;
  uint32_t blank = 0;

  // Grows changed and written to take in area.
  void noteChanged(const Area &area);
  // Grows written to take in area.
  void noteWritten(const Area &area);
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
