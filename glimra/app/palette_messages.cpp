/*
 * Selects the image's palette into a window's device context, realises it and refreshes the screen
 * when colours changed. Both realising functions do nothing without an image, and
 * updateColorsCount links them: each update in place raises it, and a foreground repaint sets it
 * back to zero.
 */
#include "glimra/app/palette_messages.h"

#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"

LRESULT realizePaletteInForeground(HWND window) {
  if (!viewer.imageLoaded) return 0;
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, viewer.imagePalette, FALSE);
  const UINT changed = RealizePalette(dc);
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(window, dc);
  if (changed == 0) return 0;
  InvalidateRect(window, nullptr, TRUE);
  viewer.updateColorsCount = 0;
  return 1;
}

void followPaletteChange(HWND window) {
  if (!viewer.imageLoaded) return;
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, viewer.imagePalette, FALSE);
  if (RealizePalette(dc) != 0) {
    if (viewer.useUpdateColors) {
      // Must run while the palette is still selected and realised in dc, because it remaps the
      // pixels already shown.
      UpdateColors(dc);
      ++viewer.updateColorsCount;
    } else {
      InvalidateRect(window, nullptr, TRUE);
    }
  }
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(window, dc);
}

void prepareForPaletteChange(HWND window) {
  if (!viewer.optCleanBackground) return;
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, dc);
}
