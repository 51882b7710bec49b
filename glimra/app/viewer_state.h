// The viewer's whole state in one record: option flags, window state, the
// selection and the current image. Program-wide (one `viewer`), read and
// changed directly by every part of the viewer.
#ifndef GLIMRA_APP_VIEWER_STATE_H
#define GLIMRA_APP_VIEWER_STATE_H

#include <cstdint>

#include "glimra/ops/selection_rect.h"
#include "glimra/platform/platform.h"

// Room for any path of this system.
constexpr int kFileNameSize = OFS_MAXPATHNAME;

struct Playback;

// A dither put off to the next paint; colourCount 0 means none.
struct PendingDither {
  int16_t colourCount;
  const RGBQUAD *palette;
  int32_t width;  // 32 bits: an opened picture may pass 32767 pixels a side
  int32_t height;
};

struct ViewerState {
  // Option flags; none is saved between runs. optMemoryImage starts on: this
  // system always has the memory for it.
  bool optCleanBackground = false;
  bool optMemoryImage = true;
  bool optDecodeToScreen = true;
  bool optMemoryDibsOnly = false;
  bool optShadowDither = true;
  bool optResizeToScale = false;
  bool optAutoMinimize = false;
  bool optAltDitherPalette = false;
  bool optDirectDib = false;
  bool optInterlaceGif = false;

  // Window and program state.
  HINSTANCE appInstance = nullptr;
  HWND mainWindow = nullptr;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  HMENU busyMenu = nullptr;
  HMENU savedMenu = nullptr;
  bool busy = false;
  bool quitRequested = false;
  bool fullScreenActive = false;
  bool useUpdateColors = true;
  uint16_t updateColorsCount = 0;
  // Files dropped while busy, to be opened once the work ends.
  HDROP droppedDuringWork = nullptr;

  // The selection in image pixels; empty when none.
  SelectionRect selection = {0, 0, 0, 0};
  // The image size as last written into the title.
  int32_t shownWidth = 0;
  int32_t shownHeight = 0;

  // The current image: its blocks, palette, device bitmap and the flags that
  // say how it is held.
  char fileName[kFileNameSize] = {};
  HGLOBAL imageHeader = nullptr;
  HGLOBAL imageDib = nullptr;
  HBITMAP imageBitmap = nullptr;
  HPALETTE imagePalette = nullptr;
  HGLOBAL workDib = nullptr;
  bool paletteIndexed = false;
  bool imageLoaded = false;
  bool imageIsGif = false;
  bool gifDecodePending = false;
  uint32_t fileDataOffset = 0;
  PendingDither pendingDither = {};
  // The transparent colour of imageDib (an index of its table; -1: none),
  // and the picture as it is shown, its transparent pixels on the
  // checkerboard (a 24-bit block; null for a picture without them).
  int16_t transparentIndex = -1;
  HGLOBAL checkerView = nullptr;
  // The frames of the GIF being played; null for a still picture.
  Playback *playback = nullptr;
  HWND fullScreenWindow = nullptr;
};

extern ViewerState viewer;

// True when the selection holds no pixel.
bool selectionIsEmpty();
// Empties the selection.
void clearSelection();

#endif
