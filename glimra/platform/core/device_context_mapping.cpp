/*
 * Converts between logical, device and surface coordinates and keeps the mapping and clip state of
 * a context. A logical point is moved by the window origin, scaled if the mode scales, moved by
 * the viewport origin, and finally moved by the surface origin. The clip is held in surface
 * coordinates, so rectangles from callers pass through surfaceRectOf before they meet it, and
 * GetClipBox runs the same steps backwards. The setters check the handle and the coordinate limit
 * first, which keeps the later sums within range.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "glimra/platform/core/device_context_state.h"

namespace glimra::platform {

namespace {

// The viewport extents in use: as set for MM_ANISOTROPIC; for MM_ISOTROPIC
// the larger scale is shrunk to the smaller so both axes scale alike.
SIZE effectiveViewportExt(HDC dc) {
  SIZE v = dc->viewportExt;
  if (dc->mapMode != MM_ISOTROPIC) return v;
  // With a window extent of 100 x 100 and a viewport extent of 200 x -50 the scales are 2 and 0.5.
  // The smaller one wins, so the extents in use become 50 x -50, and y still runs upwards.
  double sx = std::fabs(static_cast<double>(v.cx) / dc->windowExt.cx);
  double sy = std::fabs(static_cast<double>(v.cy) / dc->windowExt.cy);
  double s = sx < sy ? sx : sy;
  v.cx = static_cast<LONG>(std::lround(s * dc->windowExt.cx)) * (v.cx < 0 ? -1 : 1);
  v.cy = static_cast<LONG>(std::lround(s * dc->windowExt.cy)) * (v.cy < 0 ? -1 : 1);
  return v;
}

// In the other modes the extents are ignored and the mapping is a plain shift.
bool scales(HDC dc) { return dc->mapMode == MM_ANISOTROPIC || dc->mapMode == MM_ISOTROPIC; }

// Works in double, because the product of two coordinates can exceed a LONG. The result is held
// within 4 * 2^27 = 2^29, which leaves room to add origins afterwards. The denominator must not be
// zero, which SetWindowExt ensures.
LONG scaled(LONG value, LONG numerator, LONG denominator) {
  double result = static_cast<double>(value) * numerator / static_cast<double>(denominator);
  const double limit = 4.0 * kCoordinateLimit;
  return static_cast<LONG>(std::lround(result < -limit ? -limit : result > limit ? limit : result));
}

}  // namespace

RECT clampedRect(const RECT &r) {
  auto clamp = [](LONG v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
  return RECT{clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

bool withinCoordinateLimit(std::initializer_list<LONG> values) {
  for (LONG v : values)
    if (v < -kCoordinateLimit || v > kCoordinateLimit) return false;
  return true;
}

LONG deviceWidth(HDC dc, LONG w) { return scales(dc) ? scaled(w, effectiveViewportExt(dc).cx, dc->windowExt.cx) : w; }

LONG deviceHeight(HDC dc, LONG h) { return scales(dc) ? scaled(h, effectiveViewportExt(dc).cy, dc->windowExt.cy) : h; }

// With window origin 10, window extent 100, viewport extent 200 and viewport origin 5 in
// MM_ANISOTROPIC, x = 30 gives (30 - 10) * 2 + 5 = 45.
LONG deviceX(HDC dc, LONG x) { return deviceWidth(dc, x - dc->windowOrg.x) + dc->viewportOrg.x; }

LONG deviceY(HDC dc, LONG y) { return deviceHeight(dc, y - dc->windowOrg.y) + dc->viewportOrg.y; }

RECT surfaceRectOf(HDC dc, const RECT &r) {
  return RECT{deviceX(dc, r.left) + dc->origin.x, deviceY(dc, r.top) + dc->origin.y,
              deviceX(dc, r.right) + dc->origin.x, deviceY(dc, r.bottom) + dc->origin.y};
}

Region drawableRegion(HDC dc) {
  // A context without a surface has nothing to draw on, so its region is empty.
  if (!dc->surface) return Region();
  return dc->clip.intersected(Region::fromRect(RECT{0, 0, dc->surface->width, dc->surface->height}));
}

}  // namespace glimra::platform

using namespace glimra::platform;

// Each value is cut to 16 bits in the answer, although the context stores it in full: -1 comes
// back as 0xFFFF and 70000 as 4464.
static DWORD packed(LONG x, LONG y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }

int SetMapMode(HDC dc, int mode) {
  // The range test relies on the mode constants being consecutive. Origins and extents survive a
  // change of mode, and the extents take effect once a scaling mode is set.
  if (!isLiveDC(dc) || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->mapMode;
  dc->mapMode = mode;
  return old;
}

int GetMapMode(HDC dc) { return isLiveDC(dc) ? dc->mapMode : 0; }

DWORD SetWindowOrg(HDC dc, int x, int y) {
  // A result of 0 does not tell failure from a previous origin of (0, 0). The same is true of
  // SetViewportOrg.
  if (!isLiveDC(dc) || !withinCoordinateLimit({x, y})) return 0;
  DWORD old = packed(dc->windowOrg.x, dc->windowOrg.y);
  dc->windowOrg = POINT{x, y};
  return old;
}

DWORD GetWindowOrg(HDC dc) { return isLiveDC(dc) ? packed(dc->windowOrg.x, dc->windowOrg.y) : 0; }

DWORD SetViewportOrg(HDC dc, int x, int y) {
  if (!isLiveDC(dc) || !withinCoordinateLimit({x, y})) return 0;
  DWORD old = packed(dc->viewportOrg.x, dc->viewportOrg.y);
  dc->viewportOrg = POINT{x, y};
  return old;
}

DWORD GetViewportOrg(HDC dc) { return isLiveDC(dc) ? packed(dc->viewportOrg.x, dc->viewportOrg.y) : 0; }

// Extents of zero would divide by zero and are refused, as is any change
// outside the scaling modes.
DWORD SetWindowExt(HDC dc, int x, int y) {
  if (!isLiveDC(dc) || !withinCoordinateLimit({x, y})) return 0;
  DWORD old = packed(dc->windowExt.cx, dc->windowExt.cy);
  if ((dc->mapMode == MM_ANISOTROPIC || dc->mapMode == MM_ISOTROPIC) && x != 0 && y != 0) dc->windowExt = SIZE{x, y};
  return old;
}

DWORD SetViewportExt(HDC dc, int x, int y) {
  if (!isLiveDC(dc) || !withinCoordinateLimit({x, y})) return 0;
  DWORD old = packed(dc->viewportExt.cx, dc->viewportExt.cy);
  if ((dc->mapMode == MM_ANISOTROPIC || dc->mapMode == MM_ISOTROPIC) && x != 0 && y != 0) dc->viewportExt = SIZE{x, y};
  return old;
}

static RECT normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

BOOL RectVisible(HDC dc, const RECT *r) {
  if (!isLiveDC(dc) || !r) return FALSE;
  // The rectangle is ordered again after the mapping, since a negative scale swaps its edges and a
  // reversed rectangle would not count as covering its pixels.
  RECT target = normalised(surfaceRectOf(dc, normalised(clampedRect(*r))));
  return drawableRegion(dc).intersectsRect(target) ? TRUE : FALSE;
}

int GetClipBox(HDC dc, RECT *r) {
  if (!isLiveDC(dc) || !r) return ERROR;
  Region area = drawableRegion(dc);
  if (area.empty()) {
    *r = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT box = area.boundingBox();
  // Back from surface to logical coordinates, through the inverse mapping.
  LONG spanX = deviceWidth(dc, dc->windowExt.cx), spanY = deviceHeight(dc, dc->windowExt.cy);
  // The window extent maps to span device units, so a distance goes back by ext / span: with
  // extent 100 and span 200, 50 device units are 25 logical ones. A span that has rounded to zero
  // cannot be inverted, and the distance is then returned as it is.
  auto back = [&](LONG d, LONG ext, LONG span) {
    if (dc->mapMode == MM_TEXT || span == 0) return d;
    return static_cast<LONG>(std::lround(static_cast<double>(d) * ext / span));
  };
  // The shifts are undone in reverse order: surface origin, viewport origin, then the scale, then
  // the window origin.
  auto logicalX = [&](LONG sx) {
    return back(sx - dc->origin.x - dc->viewportOrg.x, dc->windowExt.cx, spanX) + dc->windowOrg.x;
  };
  auto logicalY = [&](LONG sy) {
    return back(sy - dc->origin.y - dc->viewportOrg.y, dc->windowExt.cy, spanY) + dc->windowOrg.y;
  };
  *r = normalised(RECT{logicalX(box.left), logicalY(box.top), logicalX(box.right), logicalY(box.bottom)});
  return area.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!isLiveDC(dc)) return ERROR;
  RECT area = normalised(surfaceRectOf(dc, normalised(clampedRect(RECT{left, top, right, bottom}))));
  // The clip can only shrink here. It is stored in surface coordinates, so a later change of the
  // mapping does not move it.
  dc->clip = dc->clip.intersected(Region::fromRect(area));
  const Region kept = drawableRegion(dc);
  if (kept.empty()) return NULLREGION;
  return kept.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
