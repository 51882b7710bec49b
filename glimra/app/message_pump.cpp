#include "glimra/app/message_pump.h"

#include "glimra/app/viewer_state.h"
#include "glimra/platform/platform.h"

bool pumpMessages() {
  MSG msg;
  while (!viewer.quitRequested && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The main loop must still see it; the work stops here.
      PostQuitMessage(static_cast<int>(msg.wParam));
      viewer.quitRequested = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return viewer.quitRequested;
}
