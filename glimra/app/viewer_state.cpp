#include "glimra/app/viewer_state.h"

bool optCleanBackground;
bool optMemoryImage = true;
bool optDecodeToScreen = true;
bool optMemoryDibsOnly;
bool optShadowDither = true;
bool optResizeToScale;
bool optAutoMinimize;
bool optAltDitherPalette;
bool optDirectDib;
bool optInterlaceGif;

HINSTANCE appInstance;
HWND mainWindow;
int32_t screenWidth;
int32_t screenHeight;
HMENU busyMenu;
HMENU savedMenu;
bool busy;
bool quitRequested;
bool fullScreenActive;
bool useUpdateColors = true;
uint16_t updateColorsCount;

SelectionRect selection;
int32_t shownWidth;
int32_t shownHeight;

void resetViewerState() {
  optCleanBackground = false;
  optMemoryImage = true;
  optDecodeToScreen = true;
  optMemoryDibsOnly = false;
  optShadowDither = true;
  optResizeToScale = false;
  optAutoMinimize = false;
  optAltDitherPalette = false;
  optDirectDib = false;
  optInterlaceGif = false;
  appInstance = nullptr;
  mainWindow = nullptr;
  screenWidth = 0;
  screenHeight = 0;
  busyMenu = nullptr;
  savedMenu = nullptr;
  busy = false;
  quitRequested = false;
  fullScreenActive = false;
  useUpdateColors = true;
  updateColorsCount = 0;
  clearSelection();
  shownWidth = 0;
  shownHeight = 0;
}

bool selectionIsEmpty() { return selection.left >= selection.right || selection.top >= selection.bottom; }

void clearSelection() { selection = {0, 0, 0, 0}; }
