/*
 * Makes logical palettes and carries their colours to the emulated palette display. SelectPalette
 * ties a palette to a context, RealizePalette then puts its entries into the shared system
 * palette, and UpdateColors remaps pixels already drawn to the colours now there. Realising does
 * nothing unless a palette is selected and the palette display is on.
 */
#include <new>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/palette_device.h"

using namespace glimra::platform;

HPALETTE CreatePalette(const LOGPALETTE *lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0 || lp->palNumEntries > 256) return nullptr;
  auto *palette = new (std::nothrow) PaletteObject;
  if (!palette) return nullptr;
  palette->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return registerObject(palette);
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY *out) {
  PaletteObject *palette = asPalette(handle);
  if (!palette) return 0;
  UINT size = static_cast<UINT>(palette->entries.size());
  // A null out asks only for the number of entries.
  if (!out) return size;
  if (start >= size) return 0;
  // Cuts the request at the end: from 16 entries, start 10 and count 20 give 6. The check above
  // keeps the subtraction from wrapping.
  UINT n = count < size - start ? count : size - start;
  for (UINT i = 0; i < n; ++i) out[i] = palette->entries[start + i];
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE handle, BOOL forceBackground) {
  PaletteObject *palette = asPalette(handle);
  if (!isLiveDC(dc) || !palette) return nullptr;
  PaletteObject *old = dc->palette;
  dc->palette = palette;
  dc->paletteBackground = forceBackground != FALSE;
  // Counted up before the old one is counted down, so selecting the same palette again never takes
  // its count through zero.
  ++palette->selections;
  if (old) --old->selections;
  return old;
}

UINT RealizePalette(HDC dc) {
  if (!isLiveDC(dc) || !dc->palette || !isPaletteDevice() || !drawsOnDisplay(dc)) return 0;
  // A background palette makes do with the colours already there.
  if (dc->paletteBackground) return 0;
  UINT changed = realizeOnSystemPalette(dc->palette->entries);
  if (changed) notifySystemPaletteChanged(dc->owner);
  return changed;
}

int UpdateColors(HDC dc) {
  if (!isLiveDC(dc)) return 0;
  // Having nothing to remap counts as success.
  if (!isPaletteDevice() || !drawsOnDisplay(dc) || !dc->surface) return 1;
  const Region drawable = drawableRegion(dc);
  for (const RECT &r : drawable.rects()) {
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) dc->surface->at(x, y) = nearestSystemColour(dc->surface->at(x, y));
    dc->surface->noteChanged({r.left, r.top, r.right, r.bottom});
  }
  return 1;
}
