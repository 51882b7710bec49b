/*
 * Takes the viewer from start-up to its exit code. The shared viewer state is cleared before
 * anything is stored in it, and resources and window classes come before the window, which names
 * them. Control then stays in the message loop until a quit message, whose value becomes the
 * result once the window and the busy menu are gone.
 */
#include "glimra/app/program_entry.h"

#include "glimra/app/current_image.h"
#include "glimra/app/file_types.h"
#include "glimra/app/full_screen.h"
#include "glimra/app/image_release.h"
#include "glimra/app/main_window.h"
#include "glimra/app/resources.h"
#include "glimra/app/viewer_state.h"

namespace {

bool registerWindowClasses(HINSTANCE instance) {
  WNDCLASS main = {};
  // Without this style the window procedure would get a second plain press instead of a
  // double-click message.
  main.style = CS_DBLCLKS;
  main.lpfnWndProc = mainWindowProc;
  main.hInstance = instance;
  main.hIcon = LoadIcon(instance, "SHOWICON");
  main.hCursor = LoadCursor(nullptr, IDC_ARROW);
  main.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The window is created with a null menu, so it takes this one from its class.
  main.lpszMenuName = "Glimra";
  main.lpszClassName = "Glimra";
  if (!RegisterClass(&main)) return false;

  // The zeroed record leaves this class without a menu or an icon of its own.
  WNDCLASS fullScreen = {};
  fullScreen.style = CS_DBLCLKS;
  fullScreen.lpfnWndProc = fullScreenWndProc;
  fullScreen.hInstance = instance;
  fullScreen.hCursor = LoadCursor(nullptr, IDC_ARROW);
  fullScreen.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  fullScreen.lpszClassName = "GlimraZ";
  return RegisterClass(&fullScreen) != 0;
}

int runMessageLoop(HACCEL accelerators) {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // A key that matches the table becomes a command for the main window and is not dispatched
    // again as a key. In full screen the table is passed over, so the same keys arrive as ordinary
    // key messages.
    if (!viewer.fullScreenActive && TranslateAccelerator(viewer.mainWindow, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // GetMessage answers 0 for WM_QUIT, whose wParam carries the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

}  // namespace

int runViewer(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int showState) {
  resetViewerState();
  viewer.appInstance = instance;
  if (!registerViewerResources(instance)) return 0;
  // Classes are registered only when there is no previous instance, while the resources above are
  // registered at every start.
  if (!previous && !registerWindowClasses(instance)) return 0;
  registerFileTypes();
  // Stored before CreateWindow, which sends the creation messages before it returns, so their
  // handlers can already read the name.
  setFileName(commandLine);
  viewer.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  viewer.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  viewer.busyMenu = LoadMenu(instance, "bgMenu");
  HACCEL accelerators = LoadAccelerators(instance, "glimra");

  // With CW_USEDEFAULT as x the system picks the position. A 1024 by 768 screen gives a 512 by 384
  // window.
  HWND window = CreateWindow("Glimra", "Glimra", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, viewer.screenWidth / 2,
                             viewer.screenHeight / 2, nullptr, nullptr, instance, nullptr);
  if (!window) {
    DestroyMenu(viewer.busyMenu);
    return 0;
  }
  // Messages sent during creation are handled before this assignment.
  viewer.mainWindow = window;
  ShowWindow(window, showState);
  const int exitCode = runMessageLoop(accelerators);
  // A quit posted at creation leaves the window standing; it goes now.
  if (IsWindow(window)) DestroyWindow(window);
  DestroyMenu(viewer.busyMenu);
  viewer.busyMenu = nullptr;
  viewer.mainWindow = nullptr;
  return exitCode;
}

int glimraMain(HINSTANCE instance, const char *commandLine) {
  return runViewer(instance, nullptr, commandLine, SW_SHOWNORMAL);
}
