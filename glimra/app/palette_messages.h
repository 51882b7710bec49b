// The main window's answers to the palette messages.
#ifndef GLIMRA_APP_PALETTE_MESSAGES_H
#define GLIMRA_APP_PALETTE_MESSAGES_H

#include "glimra/platform/platform.h"

// On activation and WM_QUERYNEWPALETTE: realises the image's palette in the
// foreground; when that changed system colours, repaints everything and
// answers 1, else 0.
LRESULT realizePaletteInForeground(HWND window);

// On WM_PALETTECHANGED from another window: realises the image's palette
// again and, when colours changed, updates the pixels in place (a repaint
// when useUpdateColors is off).
void followPaletteChange(HWND window);

// On WM_PALETTEISCHANGING from another window: blackens the client area when
// optCleanBackground is on.
void prepareForPaletteChange(HWND window);

#endif
