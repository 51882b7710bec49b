#include <algorithm>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/dib_decode.h"
#include "glimra/platform/core/dib_format.h"
#include "glimra/platform/core/gdi_raster.h"

using namespace glimra::platform;

// The decoded band as a pixel source: colours as they are, or reduced to
// black and white for a monochrome bitmap.
static PixelSource bandSource(HDC dc, const DecodedBand &band) {
  PixelSource source;
  source.pixels = band.pixels.data();
  source.stride = static_cast<size_t>(band.width);
  source.defined = band.defined.empty() ? nullptr : band.defined.data();
  if (drawsMonochrome(dc)) source.conversion = PixelSource::Conversion::Brightness;
  return source;
}

// Draws the band where SetDIBitsToDevice puts its scans: scan s lands on
// logical row y + (ySrc + h - 1 - s), the band's top row (scan firstScan +
// rows - 1) on row `base`.
static void drawBand(HDC dc, const DecodedBand &band, int x, int y, int w, int h, int xSrc, int ySrc) {
  const int base = y + ySrc + h - band.firstScan - band.rows;
  const int top = std::max(y, base), bottom = std::min(y + h, base + band.rows);
  const int left = x, right = x + w;
  if (top >= bottom || left >= right) return;
  const RECT dest = surfaceRectOf(dc, RECT{left, top, right, bottom});
  const RECT from{xSrc, top - base, xSrc + (right - left), bottom - base};
  transferPixels(dc, dest, bandSource(dc, band), band.width, band.rows, from, SRCCOPY);
}

int SetDIBitsToDevice(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void *bits, const BITMAPINFO *info, UINT colorUse) {
  DibLayout layout;
  if (!isLiveDC(dc) || !readDibLayout(info, layout) || startScan > INT32_MAX || lines > INT32_MAX ||
      !withinCoordinateLimit({x, y, w, h, xSrc, ySrc}))
    return 0;
  const std::vector<uint32_t> colours = dibColours(dc, layout, colorUse);
  const int first = static_cast<int>(startScan), count = static_cast<int>(lines);
  // Decoded and drawn in bands of a few scans: no decoded copy of the whole
  // image is held.
  DibScanReader reader(layout, colours, bits, first);
  return reader.readInBands(first, count, [&](const DecodedBand &band) { drawBand(dc, band, x, y, w, h, xSrc, ySrc); });
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                  const BITMAPINFO *info, UINT colorUse, DWORD rop) {
  DibLayout layout;
  if (!isLiveDC(dc) || !readDibLayout(info, layout) || w == 0 || h == 0 || sw == 0 || sh == 0 ||
      !withinCoordinateLimit({x, y, w, h, sx, sy, sw, sh}))
    return 0;
  DecodedBand band;
  int decoded = decodeDibScans(layout, dibColours(dc, layout, colorUse), bits, 0, layout.height, band);
  if (decoded == 0) return 0;
  // A source rectangle given with a negative extent mirrors like a negative
  // destination extent.
  if (sw < 0) {
    sx += sw;
    sw = -sw;
    x += w;
    w = -w;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
    y += h;
    h = -h;
  }
  RECT dest = surfaceRectOf(dc, RECT{x, y, x + w, y + h});
  RECT from{sx, band.rows - (sy + sh), sx + sw, band.rows - sy};
  transferPixels(dc, dest, bandSource(dc, band), band.width, band.rows, from, rop);
  return std::min(sh, decoded);
}
