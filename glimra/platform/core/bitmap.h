// Making device bitmaps, shared by the bitmap calls and the DIB transfers.
#ifndef GLIMRA_PLATFORM_CORE_BITMAP_H
#define GLIMRA_PLATFORM_CORE_BITMAP_H

#include "glimra/platform/core/gdi_object.h"

namespace glimra::platform {

// Largest pixel count of one bitmap (1 GiB of pixels).
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// A new black bitmap of w x h; null when a side is not positive, the size is
// past kMaxBitmapPixels or memory runs out.
BitmapObject *newBitmap(int w, int h, bool monochrome);

}  // namespace glimra::platform

#endif
