// The one place where pixels are written: every fill, transfer and stretch
// combines pattern, source and destination here, inside what the context may
// draw on.
#ifndef GLIMRA_PLATFORM_CORE_GDI_RASTER_H
#define GLIMRA_PLATFORM_CORE_GDI_RASTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glimra/platform/core/gdi.h"

namespace glimra::platform {

// Pixels to transfer: rows of 0x00RRGGBB, and for every destination column
// and row the source column and row it shows.
struct PixelSource {
  enum class Conversion {
    None,
    MonochromeToColour,  // black becomes zeroColour, white oneColour
    ColourToMonochrome,  // background becomes white, all else black
    Brightness,          // the nearer of black and white
  };
  const uint32_t *pixels = nullptr;
  size_t stride = 0;
  // When set, a zero marks a source pixel that leaves the destination alone.
  const uint8_t *defined = nullptr;
  std::vector<int> columns;
  std::vector<int> rows;
  Conversion conversion = Conversion::None;
  uint32_t zeroColour = 0;
  uint32_t oneColour = 0;
  uint32_t background = 0;
};

bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);

// Source positions for a destination span of length n showing the source
// span [start, start + length), nearest pixel; mirrored runs it backwards.
std::vector<int> spanMap(int n, int start, int length, bool mirrored);

// Applies rop over dest (surface coordinates, normalised) within dc's
// drawable area; source may be null when rop does not use it.
void rasterOperation(HDC dc, const RECT &dest, const PixelSource *source, DWORD rop);

// Shows the part sourceRect (top-down, normalised) of an image of
// imageWidth x imageHeight pixels in surfaceDest, stretched nearest pixel and
// mirrored along an axis whose destination edges come reversed; source parts
// outside the image are left out. source gives pixels, stride, mask and
// conversion; its maps are filled in here.
void transferPixels(HDC dc, const RECT &surfaceDest, PixelSource source, int imageWidth, int imageHeight,
                    const RECT &sourceRect, DWORD rop);

}  // namespace glimra::platform

#endif
