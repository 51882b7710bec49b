/*
 * Creates bitmap objects, each a pixel surface plus a monochrome flag, and registers them as
 * handles. Both public calls go through one function that limits the size and turns failed
 * allocation into null. Pixels are stored as red-green-blue integers at any source depth.
 */
#include "glimra/platform/core/bitmap.h"

#include <cstring>
#include <new>

#include "glimra/platform/core/device_context_state.h"

namespace glimra::platform {

BitmapObject *newBitmap(int w, int h, bool monochrome) {
  // The product is taken in 64 bits: 65536 x 65536 would not fit in 32.
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxBitmapPixels) return nullptr;
  auto *bitmap = new (std::nothrow) BitmapObject;
  if (!bitmap) return nullptr;
  try {
    bitmap->surface.reset(w, h, kBlack);
  } catch (const std::bad_alloc &) {
    // Registration comes later, so deleting the object is all the undoing needed.
    delete bitmap;
    return nullptr;
  }
  bitmap->monochrome = monochrome;
  registerObject(bitmap);
  return bitmap;
}

}  // namespace glimra::platform

using namespace glimra::platform;

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
  // A null dc is accepted and gives a colour bitmap.
  if (dc && !isLiveDC(dc)) return nullptr;
  return newBitmap(w, h, dc && drawsMonochrome(dc));
}

// Rows top first, each padded to 16 bits: one bit per pixel (set is white)
// for monochrome, blue-green-red triples or blue-green-red-unused quads for
// colour.
static void fillFromBits(BitmapObject *bitmap, UINT bitsPerPixel, const BYTE *bits) {
  Surface &s = bitmap->surface;
  // Three 24-bit pixels take 72 bits: (72 + 15) / 16 * 2 = 10 bytes, one of them padding.
  size_t rowBytes = (static_cast<size_t>(s.width) * bitsPerPixel + 15) / 16 * 2;
  for (int y = 0; y < s.height; ++y) {
    const BYTE *row = bits + rowBytes * static_cast<size_t>(y);
    for (int x = 0; x < s.width; ++x) {
      if (bitsPerPixel == 1) {
        s.at(x, y) = (row[x / 8] >> (7 - x % 8)) & 1 ? kWhite : kBlack;
      } else {
        const BYTE *p = row + static_cast<size_t>(x) * (bitsPerPixel / 8);
        s.at(x, y) = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
      }
    }
  }
  s.noteWritten({0, 0, s.width, s.height});
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void *bits) {
  UINT depth = planes * bitCount;
  if (depth == 0) return nullptr;
  // Other depths pass only without bits, leaving the surface black.
  if (bits && depth != 1 && depth != 24 && depth != 32) return nullptr;
  BitmapObject *bitmap = newBitmap(w, h, depth == 1);
  if (bitmap && bits) fillFromBits(bitmap, depth, static_cast<const BYTE *>(bits));
  return bitmap;
}
