/*
 * Routes the main window's messages to the viewer's modules. mainWindowProc tests viewer.busy
 * first: while it is set, whileBusy alone answers, holding back closing, drops and painting, so
 * that work which lets messages run is not entered again by a command. Otherwise the switch hands
 * each message on. A close request is kept as quitRequested, and onPaint destroys the window after
 * painting when it finds that set.
 */
#include "glimra/app/main_window.h"

#include <cstdint>

#include "glimra/app/clipboard_commands.h"
#include "glimra/app/commands.h"
#include "glimra/app/current_image.h"
#include "glimra/app/dropped_files.h"
#include "glimra/app/image_release.h"
#include "glimra/app/menu_states.h"
#include "glimra/app/open_image.h"
#include "glimra/app/paint.h"
#include "glimra/app/palette_messages.h"
#include "glimra/app/playback.h"
#include "glimra/app/scroll_ranges.h"
#include "glimra/app/scrolling.h"
#include "glimra/app/selection.h"
#include "glimra/app/viewer_state.h"

namespace {

constexpr int kExitCantOpen = 3;

// Commands and keys fall through to DefWindowProc, so they start no new viewer work over the one
// in progress.
LRESULT whileBusy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    viewer.quitRequested = true;
    return 0;
  }
  if (message == WM_DROPFILES) {
    keepDropForLater(reinterpret_cast<HDROP>(wParam));
    return 0;
  }
  if (message == WM_PAINT) {
    // Nothing may draw meanwhile, but the paint must end or it comes back.
    ValidateRect(window, nullptr);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void onCreate(HWND window) {
  // The long work of opening already shows progress in this window's title.
  viewer.mainWindow = window;
  DragAcceptFiles(window, TRUE);
  // An empty fileName means there is nothing to open, and the window starts empty.
  if (viewer.fileName[0] != '\0' && !openImage(window)) PostQuitMessage(kExitCantOpen);
}

void onPaint(HWND window) {
  // At two or more colour updates the count goes back to 0 and the whole window is invalidated, so
  // the next WM_PAINT takes the normal path below and draws.
  if (viewer.updateColorsCount >= 2) {
    ValidateRect(window, nullptr);
    viewer.updateColorsCount = 0;
    InvalidateRect(window, nullptr, TRUE);
    return;
  }
  viewer.fullScreenActive = false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  paintImage(window, dc, GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT));
  EndPaint(window, &ps);
  // A close request noted while busy waits until the paint has ended.
  if (viewer.quitRequested) DestroyWindow(window);
}

// The cast keeps the sign: a low word of 0xFFFF gives -1, not 65535, for a point just left of the
// client area.
int16_t signedLow(LPARAM lParam) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))); }
int16_t signedHigh(LPARAM lParam) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))); }

}  // namespace

LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (viewer.busy) return whileBusy(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      onCreate(window);
      return 0;
    case WM_DESTROY:
      releaseImage();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      updateScrollRanges(window);
      return 0;
    case WM_ACTIVATE:
      if (wParam == WA_INACTIVE) return 0;
      SetFocus(window);
      return realizePaletteInForeground(window);
    case WM_QUERYNEWPALETTE:
      return realizePaletteInForeground(window);
    case WM_PALETTEISCHANGING:
      if (reinterpret_cast<HWND>(wParam) != window) prepareForPaletteChange(window);
      return 0;
    case WM_PALETTECHANGED:
      // Answering the window's own change by realising again could go on without end.
      if (reinterpret_cast<HWND>(wParam) != window) followPaletteChange(window);
      return 0;
    case WM_PAINT:
      onPaint(window);
      return 0;
    case WM_ERASEBKGND:
      // The old picture stays under a dither drawn row by row.
      if (viewer.pendingDither.colourCount != 0 && !viewer.optCleanBackground) return 0;
      return DefWindowProc(window, message, wParam, lParam);
    case WM_KEYDOWN:
      // Playback has first claim on a key; only a key it leaves can scroll.
      if (!playbackKey(window, static_cast<UINT>(wParam))) postScrollForKey(window, static_cast<UINT>(wParam), false);
      return 0;
    case WM_TIMER:
      if (wParam == kPlaybackTimer) advancePlayback(window);
      return 0;
    case WM_KEYUP:
      postScrollForKey(window, static_cast<UINT>(wParam), true);
      return 0;
    case WM_HSCROLL:
      // The scroll code is all of wParam here, and the thumb position is the low word of lParam.
      scrollMainWindow(window, SB_HORZ, static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_VSCROLL:
      scrollMainWindow(window, SB_VERT, static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      trackSelection(window, signedLow(lParam), signedHigh(lParam));
      return 0;
    // The second press of a double click starts no selection.
    case WM_LBUTTONDBLCLK:
      return 0;
    case WM_INITMENU:
      setMenuStates(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_COMMAND:
      return doCommand(window, static_cast<UINT>(wParam));
    case WM_DROPFILES:
      openDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_RENDERFORMAT:
      renderFormat(static_cast<UINT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS:
      renderAllFormats();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
