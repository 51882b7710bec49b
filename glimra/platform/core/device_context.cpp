/*
 * Creates, tracks and destroys device contexts, and answers questions about their colours and the
 * capabilities of the device. A new context starts with stock objects selected and is entered in a
 * set of live contexts; the public calls look handles up there before touching them. Surface,
 * memory and printer contexts share one structure but end differently: destroySurfaceDC takes the
 * first kind, DeleteDC the other two, and both finish in destroyContext. The screen is a single
 * surface that also supplies the sizes reported for contexts without a printer.
 */
#include "glimra/platform/core/device_context.h"

#include <new>
#include <unordered_set>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/printer_state.h"

namespace glimra::platform {

namespace {

// Membership here is what makes a handle valid. A stale handle is looked up by address only, so
// testing it never reads freed memory.
std::unordered_set<DeviceContextObject *> &liveContexts() {
  static std::unordered_set<DeviceContextObject *> contexts;
  return contexts;
}

// Counts the new selection but does not uncount what the slot held before, so the slot must be
// empty, as it is in a fresh context.
template <typename T>
void selectInto(T *&slot, T *object) {
  slot = object;
  ++object->selections;
}

template <typename T>
void release(T *&slot) {
  if (slot) --slot->selections;
  slot = nullptr;
}

// The printer is released first, while the context it is given still exists. Each selected object
// then loses the count that selectInto added, and the handle leaves the live set before its memory
// is freed.
void destroyContext(DeviceContextObject *dc) {
  if (dc->printer) releasePrinter(dc, dc->printer);
  release(dc->bitmap);
  release(dc->brush);
  release(dc->font);
  release(dc->palette);
  liveContexts().erase(dc);
  delete dc;
}

}  // namespace

DeviceContextObject *newDeviceContext() {
  auto *dc = new (std::nothrow) DeviceContextObject;
  if (!dc) return nullptr;
  selectInto(dc->brush, stockBrush(WHITE_BRUSH));
  selectInto(dc->font, systemFont());
  selectInto(dc->palette, defaultPalette());
  liveContexts().insert(dc);
  return dc;
}

bool isLiveDC(HDC dc) { return dc && liveContexts().count(dc) != 0; }

// Reads the context directly, so the caller must already know that dc is live. The same holds for
// drawsMonochrome.
bool drawsOnDisplay(HDC dc) { return !dc->memory && !dc->printer; }

bool drawsMonochrome(HDC dc) { return dc->memory && dc->bitmap && dc->bitmap->monochrome; }

HDC createSurfaceDC(Surface *surface, POINT surfaceOrigin, const Region &clip, HWND owner) {
  if (!surface) return nullptr;
  DeviceContextObject *dc = newDeviceContext();
  if (!dc) return nullptr;
  dc->surface = surface;
  dc->origin = surfaceOrigin;
  dc->clip = clip;
  dc->owner = owner;
  return dc;
}

void destroySurfaceDC(HDC dc) {
  if (isLiveDC(dc) && !dc->memory && !dc->printer) destroyContext(dc);
}

void setSurfaceDCClip(HDC dc, const Region &clip) {
  if (isLiveDC(dc) && !dc->memory && !dc->printer) dc->clip = clip;
}

HWND surfaceDCOwner(HDC dc) { return isLiveDC(dc) ? dc->owner : nullptr; }

Surface &screenSurface() {
  static Surface screen = [] {
    Surface s;
    s.reset(1024, 768, kBlack);
    return s;
  }();
  return screen;
}

// The surface object is reset in place, so contexts that point at it keep a valid pointer.
void setScreenSize(int width, int height) { screenSurface().reset(width, height, kBlack); }

}  // namespace glimra::platform

using namespace glimra::platform;

HDC CreateCompatibleDC(HDC dc) {
  // Null is accepted, but a handle that is no longer live is refused. Nothing else is taken from
  // dc.
  if (dc && !isLiveDC(dc)) return nullptr;
  DeviceContextObject *memory = newDeviceContext();
  if (!memory) return nullptr;
  memory->memory = true;
  BitmapObject *bitmap = defaultBitmap();
  selectInto(memory->bitmap, bitmap);
  memory->surface = &bitmap->surface;
  // Until another bitmap is selected, drawing is limited to the single pixel at (0, 0).
  memory->clip = Region::fromRect(RECT{0, 0, 1, 1});
  return memory;
}

BOOL DeleteDC(HDC dc) {
  // Surface contexts are refused here; they belong to the window services and end through
  // destroySurfaceDC.
  if (!isLiveDC(dc) || (!dc->memory && !dc->printer)) return FALSE;
  // While the abort procedure runs, the printing code further up the call stack still uses this
  // context.
  if (dc->printer && dc->printer->inAbortProc) return FALSE;
  destroyContext(dc);
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (!isLiveDC(dc)) return 0;
  COLORREF old = dc->textColour;
  // Only the three colour bytes are kept: 0x02FF8040 is stored as 0xFF8040.
  dc->textColour = colour & 0xFFFFFF;
  return old;
}

COLORREF GetTextColor(HDC dc) { return isLiveDC(dc) ? dc->textColour : 0; }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  if (!isLiveDC(dc)) return 0;
  COLORREF old = dc->bkColour;
  dc->bkColour = colour & 0xFFFFFF;
  return old;
}

COLORREF GetBkColor(HDC dc) { return isLiveDC(dc) ? dc->bkColour : 0; }

int SetBkMode(HDC dc, int mode) {
  if (!isLiveDC(dc) || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int GetDeviceCaps(HDC dc, int index) {
  // A null handle asks about the screen. Memory contexts get the screen's answers too, since only
  // a printer is treated apart.
  if (dc && !isLiveDC(dc)) return 0;
  if (dc && dc->printer) return printerDeviceCaps(*dc->printer, index);
  const Surface &screen = screenSurface();
  const bool palette = isPaletteDevice();
  const int dpi = 96;
  switch (index) {
    case DRIVERVERSION:
      return 0x300;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Whole millimetres at 25.4 mm per inch, with both sides multiplied by ten to stay in
      // integers: 1024 * 254 / 960 gives 270, the fraction being dropped.
      return screen.width * 254 / (dpi * 10);
    case VERTSIZE:
      return screen.height * 254 / (dpi * 10);
    case HORZRES:
      return screen.width;
    case VERTRES:
      return screen.height;
    case BITSPIXEL:
      return palette ? 8 : 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return palette ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB |
             (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dpi;
    case SIZEPALETTE:
      return palette ? 256 : 0;
    case NUMRESERVED:
      return palette ? 20 : 0;
    case COLORRES:
      return palette ? 18 : 24;
    default:
      return 0;
  }
}
