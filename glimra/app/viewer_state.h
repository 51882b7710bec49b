// The viewer's option flags, window state and selection: program-wide, read
// and changed directly by every part of the viewer.
#ifndef GLIMRA_APP_VIEWER_STATE_H
#define GLIMRA_APP_VIEWER_STATE_H

#include <cstdint>

#include "glimra/platform/platform.h"

// A rectangle in image pixels, right and bottom exclusive.
struct SelectionRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// Option flags; none is saved between runs.
extern bool optCleanBackground;
extern bool optMemoryImage;
extern bool optDecodeToScreen;
extern bool optMemoryDibsOnly;
extern bool optShadowDither;
extern bool optResizeToScale;
extern bool optAutoMinimize;
extern bool optAltDitherPalette;
extern bool optDirectDib;
extern bool optInterlaceGif;

// Window and program state.
extern HINSTANCE appInstance;
extern HWND mainWindow;
extern int32_t screenWidth;
extern int32_t screenHeight;
extern HMENU busyMenu;
extern HMENU savedMenu;
extern bool busy;
extern bool quitRequested;
extern bool fullScreenActive;
extern bool useUpdateColors;
extern uint16_t updateColorsCount;

// The selection in image pixels; empty when none.
extern SelectionRect selection;
// The image size as last written into the title.
extern int32_t shownWidth;
extern int32_t shownHeight;

// Puts every option, window-state value and the selection back to its start
// value (optMemoryImage on: this system always has the memory for it).
void resetViewerState();

// True when the selection holds no pixel.
bool selectionIsEmpty();
// Empties the selection.
void clearSelection();

#endif
