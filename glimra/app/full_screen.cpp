/*
 * Shows the image on black in a popup of its own. openFullScreen records the window in viewer, and
 * fullScreenWndProc answers its messages: painting goes to paintFullScreen, and a key or button
 * press destroys the window, which clears the record.
 */
#include "glimra/app/full_screen.h"

#include "glimra/app/paint.h"
#include "glimra/app/viewer_state.h"

namespace {

void paintFullScreen(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  HDC dc = GetWindowDC(window);
  RECT outer;
  GetWindowRect(window, &outer);
  // A window context counts from the window's own corner, so screen edges 100 and 740 become 0 and
  // 640.
  const RECT whole = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  paintImage(window, dc, 0, 0);
  ReleaseDC(window, dc);
  EndPaint(window, &ps);
  // Destroying waits until both contexts are given back.
  if (viewer.quitRequested) DestroyWindow(window);
}

}  // namespace

void openFullScreen(HWND main, bool maximised) {
  viewer.fullScreenActive = true;
  RECT r;
  GetWindowRect(main, &r);
  // A popup has neither caption nor border to begin with.
  HWND window = CreateWindow("GlimraZ", "", WS_POPUP, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1,
                             nullptr, nullptr, viewer.appInstance, nullptr);
  viewer.fullScreenWindow = window;
  if (window) ShowWindow(window, maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

LRESULT fullScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paintFullScreen(window);
      return 0;
    case WM_DESTROY:
      // A newer window's handle stays when an older one goes.
      if (viewer.fullScreenWindow == window) viewer.fullScreenWindow = nullptr;
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      DestroyWindow(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
