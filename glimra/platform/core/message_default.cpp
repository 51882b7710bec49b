// The default handling of messages that a window procedure passes on.
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

LRESULT eraseBackground(HWND window, WindowObject *w, HDC dc) {
  // Without a brush nothing is drawn, and 0 tells the sender that the background was not erased.
  if (w->cls->background == nullptr || dc == nullptr) return 0;
  RECT r{};
  GetClientRect(window, &r);
  FillRect(dc, &r, w->cls->background);
  return 1;
}

LRESULT systemCommand(HWND window, WPARAM command) {
  // The system uses the low four bits of the command itself, so they are masked off: 0xF062
  // becomes 0xF060, which is SC_CLOSE.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(window, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT copyTitle(const WindowObject *w, WPARAM size, LPARAM out) {
  char *buffer = reinterpret_cast<char *>(out);
  if (buffer == nullptr || size == 0) return 0;
  // Cuts the title to leave room for the terminator, which the returned length doesn't count.
  size_t n = std::min(w->title.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, w->title.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_ERASEBKGND:
      return eraseBackground(window, w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Even with nothing to draw, this pair clears the update region; otherwise the queue would
      // keep producing WM_PAINT for the window.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SYSCOMMAND:
      return systemCommand(window, wParam);
    case WM_SETTEXT:
      w->title = lParam != 0 ? reinterpret_cast<const char *>(lParam) : "";
      notifyHost(window, HOST_TITLE);
      return TRUE;
    case WM_GETTEXT:
      return copyTitle(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->title.size());
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and it then doesn't take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(static_cast<uintptr_t>(lParam)) == 0) SetFocus(window);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 tells that Alt is held. Alt+F4 becomes a posted SC_CLOSE and later WM_CLOSE, so the
      // window's procedure can still decline.
      if (wParam == VK_F4 && ((lParam >> 29) & 1) != 0) {
        PostMessage(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    default:
      return 0;
  }
}
