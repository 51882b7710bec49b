// Layer-internal state of a device context and the coordinate mapping that
// every drawing call goes through.
#ifndef GLIMRA_PLATFORM_CORE_DEVICE_CONTEXT_STATE_H
#define GLIMRA_PLATFORM_CORE_DEVICE_CONTEXT_STATE_H

#include <initializer_list>

#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/region.h"
#include "glimra/platform/core/surface.h"

namespace glimra::platform {
struct PrinterState;
}

struct DeviceContextObject {
  // A surface context draws on a window client or the screen; a memory
  // context on the bitmap selected into it.
  bool memory = false;
  glimra::platform::Surface *surface = nullptr;
  POINT origin{0, 0};
  glimra::platform::Region clip;
  HWND owner = nullptr;
  // Set for a printer context, which draws on its page.
  glimra::platform::PrinterState *printer = nullptr;

  glimra::platform::BitmapObject *bitmap = nullptr;
  glimra::platform::BrushObject *brush = nullptr;
  glimra::platform::FontObject *font = nullptr;
  glimra::platform::PaletteObject *palette = nullptr;
  bool paletteBackground = false;

  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;

  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
};

namespace glimra::platform {

// Coordinates and extents beyond this are refused by the drawing calls, so
// that no sum or mapping of them can overflow.
constexpr LONG kCoordinateLimit = LONG{1} << 27;
// True when every value lies within kCoordinateLimit either way.
bool withinCoordinateLimit(std::initializer_list<LONG> values);
// r with every edge brought within kCoordinateLimit; far larger than any
// surface, so what r covers on a surface stays the same.
RECT clampedRect(const RECT &r);

// True for a context that exists.
bool isLiveDC(HDC dc);
// A new context with the stock objects selected, or null; the caller sets
// where it draws.
HDC newDeviceContext();
// True when drawing on dc lands on the display (not a bitmap or a page).
bool drawsOnDisplay(HDC dc);
// True when dc draws into a monochrome bitmap.
bool drawsMonochrome(HDC dc);

// Device x and y of a logical point, before the surface origin is added.
LONG deviceX(HDC dc, LONG x);
LONG deviceY(HDC dc, LONG y);
// Device width of a logical width (the sign kept).
LONG deviceWidth(HDC dc, LONG w);
LONG deviceHeight(HDC dc, LONG h);
// The logical rectangle r in surface coordinates, corners in the order the
// mapping gives them (left > right when the mapping mirrors).
RECT surfaceRectOf(HDC dc, const RECT &r);
// The surface pixels dc may draw on: its clip within the surface bounds.
Region drawableRegion(HDC dc);

}  // namespace glimra::platform

#endif
