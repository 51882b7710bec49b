/*
 * Fills rectangles and copies blocks of pixels between contexts. The entry points check their
 * contexts and arguments, turn logical rectangles into surface coordinates and leave the pixel
 * writing to rasterOperation or transferPixels. BitBlt hands operations that need no source to
 * PatBlt, so its own path can rely on a source surface.
 */
#include <vector>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/gdi_raster.h"

using namespace glimra::platform;

static RECT normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The logical rectangle at (x, y) of w x h (negative extents reaching left or
// up) in surface coordinates, normalised.
static RECT surfaceArea(HDC dc, int x, int y, int w, int h) {
  return normalised(surfaceRectOf(dc, normalised(RECT{x, y, x + w, y + h})));
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!isLiveDC(dc) || ropUsesSource(rop) || !withinCoordinateLimit({x, y, w, h})) return FALSE;
  // A hollow brush paints nothing, so the call succeeds without drawing; rasterOperation would
  // otherwise take black as the pattern.
  if (ropUsesPattern(rop) && dc->brush && dc->brush->hollow) return TRUE;
  rasterOperation(dc, surfaceArea(dc, x, y, w, h), nullptr, rop);
  return TRUE;
}

int FillRect(HDC dc, const RECT *r, HBRUSH brush) {
  BrushObject *fill = asBrush(brush);
  if (!isLiveDC(dc) || !r || !fill) return 0;
  if (fill->hollow) return 1;
  // rasterOperation reads its pattern from dc->brush, so the fill brush stands in for the call and
  // the selected one returns afterwards. Selection counts stay untouched.
  BrushObject *selected = dc->brush;
  dc->brush = fill;
  rasterOperation(dc, normalised(surfaceRectOf(dc, clampedRect(*r))), nullptr, PATCOPY);
  dc->brush = selected;
  return 1;
}

BOOL BitBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  if (!ropUsesSource(rop)) return PatBlt(dc, x, y, w, h, rop);
  if (!isLiveDC(dc) || !isLiveDC(src) || !src->surface || !withinCoordinateLimit({x, y, w, h, sx, sy})) return FALSE;
  if (ropUsesPattern(rop) && dc->brush && dc->brush->hollow) return TRUE;
  // Left unnormalised on purpose: transferPixels reads reversed edges as a request to mirror,
  // while the source rectangle must be normalised.
  RECT dest = surfaceRectOf(dc, RECT{x, y, x + w, y + h});
  RECT from = normalised(surfaceRectOf(src, RECT{sx, sy, sx + w, sy + h}));
  PixelSource source;
  // A transfer within one surface reads from a copy, so overlapping areas
  // move intact.
  std::vector<uint32_t> copy;
  if (src->surface == dc->surface) copy.assign(src->surface->pixels.begin(), src->surface->pixels.end());
  source.pixels = copy.empty() ? src->surface->pixels.data() : copy.data();
  source.stride = static_cast<size_t>(src->surface->width);
  bool fromMonochrome = drawsMonochrome(src), toMonochrome = drawsMonochrome(dc);
  if (fromMonochrome && !toMonochrome) {
    // Black and white pixels take the destination's text and background colours; the opposite
    // conversion compares with the source's background colour.
    source.conversion = PixelSource::Conversion::MonochromeToColour;
    source.zeroColour = pixelOf(dc->textColour);
    source.oneColour = pixelOf(dc->bkColour);
  } else if (!fromMonochrome && toMonochrome) {
    source.conversion = PixelSource::Conversion::ColourToMonochrome;
    source.background = pixelOf(src->bkColour);
  }
  transferPixels(dc, dest, source, src->surface->width, src->surface->height, from, rop);
  return TRUE;
}
