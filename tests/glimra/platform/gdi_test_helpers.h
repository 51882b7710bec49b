// Small fixtures shared by the drawing and DIB tests: a surface with a
// context on it, and device-independent bitmaps built in memory.
#ifndef TESTS_GLIMRA_PLATFORM_GDI_TEST_HELPERS_H
#define TESTS_GLIMRA_PLATFORM_GDI_TEST_HELPERS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/gdi.h"

namespace gdi_test {

using glimra::platform::Region;
using glimra::platform::Surface;

// A w x h surface filled with one colour and a context drawing on all of it
// (or on clip only).
class SurfaceContext {
 public:
  SurfaceContext(int w, int h, uint32_t fill = 0xFFFFFF) {
    surface.reset(w, h, fill);
    dc = glimra::platform::createSurfaceDC(&surface, POINT{0, 0}, Region::fromRect(RECT{0, 0, w, h}));
  }
  SurfaceContext(int w, int h, uint32_t fill, POINT origin, const Region &clip) {
    surface.reset(w, h, fill);
    dc = glimra::platform::createSurfaceDC(&surface, origin, clip);
  }
  ~SurfaceContext() { glimra::platform::destroySurfaceDC(dc); }
  SurfaceContext(const SurfaceContext &) = delete;
  SurfaceContext &operator=(const SurfaceContext &) = delete;

  uint32_t at(int x, int y) const { return surface.at(x, y); }

  Surface surface;
  HDC dc = nullptr;
};

// Checks every pixel of the surface: inside the rectangle the colour
// expected(x, y) gives (surface coordinates), elsewhere outside.
inline void expectOnlyInside(const SurfaceContext &s, RECT inside, const std::function<uint32_t(int, int)> &expected,
                             uint32_t outside) {
  for (int y = 0; y < s.surface.height; ++y)
    for (int x = 0; x < s.surface.width; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
      EXPECT_EQ(s.at(x, y), in ? expected(x, y) : outside);
    }
}

// A device-independent bitmap in one buffer: header, colour table, rows.
struct Dib {
  std::vector<uint8_t> bytes;
  BITMAPINFO *info() { return reinterpret_cast<BITMAPINFO *>(bytes.data()); }
  BITMAPINFOHEADER &header() { return info()->bmiHeader; }
  size_t tableBytes() const { return tableBytes_; }
  uint8_t *bits() { return bytes.data() + sizeof(BITMAPINFOHEADER) + tableBytes_; }
  size_t tableBytes_ = 0;
};

inline size_t stride(int w, int bits) { return (static_cast<size_t>(w) * bits + 31) / 32 * 4; }

// A plain DIB of w x h at bits per pixel; value(x, y) (y counted from the top)
// gives a table index, or 0x00RRGGBB for 24 bits. table holds 0x00RRGGBB
// colours (or, with palIndices, 16-bit palette indices).
inline Dib makeDib(int w, int h, int bits, const std::vector<uint32_t> &table,
                   const std::function<uint32_t(int, int)> &value, bool palIndices = false) {
  Dib dib;
  dib.tableBytes_ = table.size() * (palIndices ? 2 : 4);
  size_t rowBytes = stride(w, bits);
  dib.bytes.assign(sizeof(BITMAPINFOHEADER) + dib.tableBytes_ + rowBytes * h, 0);
  BITMAPINFOHEADER &hd = dib.header();
  hd.biSize = sizeof(BITMAPINFOHEADER);
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = static_cast<WORD>(bits);
  hd.biCompression = BI_RGB;
  hd.biSizeImage = static_cast<DWORD>(rowBytes * h);
  hd.biClrUsed = static_cast<DWORD>(table.size());
  uint8_t *t = dib.bytes.data() + sizeof(BITMAPINFOHEADER);
  for (size_t i = 0; i < table.size(); ++i) {
    if (palIndices) {
      uint16_t index = static_cast<uint16_t>(table[i]);
      std::memcpy(t + 2 * i, &index, 2);
    } else {
      t[4 * i] = static_cast<uint8_t>(table[i]);
      t[4 * i + 1] = static_cast<uint8_t>(table[i] >> 8);
      t[4 * i + 2] = static_cast<uint8_t>(table[i] >> 16);
    }
  }
  for (int y = 0; y < h; ++y) {
    uint8_t *row = dib.bits() + rowBytes * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t v = value(x, y);
      switch (bits) {
        case 1:
          row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
          break;
        case 4:
          row[x / 2] |= static_cast<uint8_t>((x % 2) ? (v & 15) : (v & 15) << 4);
          break;
        case 8:
          row[x] = static_cast<uint8_t>(v);
          break;
        case 24:
          row[3 * x] = static_cast<uint8_t>(v);
          row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
          row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
          break;
      }
    }
  }
  return dib;
}

// A palette of the given 0x00RRGGBB colours.
inline HPALETTE makePalette(const std::vector<uint32_t> &colours) {
  std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY));
  auto *lp = reinterpret_cast<LOGPALETTE *>(bytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
    lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(colours[i] >> 16), static_cast<BYTE>(colours[i] >> 8),
                                      static_cast<BYTE>(colours[i]), 0};
  return CreatePalette(lp);
}

}  // namespace gdi_test

#endif
