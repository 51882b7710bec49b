/*
 * Runs a small windowed program, and some bare message loops, on the headless platform and checks
 * what they log. Tests queue steps with later before calling runProgram; the steps run once the
 * program's loop waits for messages, and programProc and programMain append what they see to the
 * shared events list. The fixture starts the platform and clears that list before each test, then
 * stops the platform.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/headless/headless.h"
#include "glimra/platform/platform.h"

namespace {

constexpr ACCEL kKeys[] = {{FVIRTKEY, static_cast<WORD>(VK_F2), 1018}};

std::vector<std::string> events;
// Set by programMain, so a scripted step may use it only because steps run after the window
// exists.
HWND programWindow = nullptr;

LRESULT programProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      events.push_back("command " + std::to_string(wParam));
      return 0;
    case WM_CHAR:
      events.push_back(std::string("char ") + static_cast<char>(wParam));
      return 0;
    case WM_DESTROY:
      events.push_back("destroy");
      // The exit code is the number of events so far, this one included, which lets a test tell
      // that the quit message's value reached the caller.
      PostQuitMessage(static_cast<int>(events.size()));
      return 0;
    // WM_CLOSE lands here too; the default handling destroys the window, which leads to WM_DESTROY
    // above.
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// A program as the viewer is written: class, window, accelerators and the
// message loop; its exit code is the quit message's.
int programMain(HINSTANCE instance, const char *cmdLine) {
  events.push_back(std::string("command line ") + cmdLine);
  WNDCLASS wc{};
  wc.lpfnWndProc = programProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Program";
  if (!RegisterClass(&wc) || !registerAcceleratorResource(instance, "KEYS", kKeys, 1)) return 100;
  HACCEL keys = LoadAccelerators(instance, "KEYS");
  programWindow =
      CreateWindow("Program", "Program", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, GetSystemMetrics(SM_CXSCREEN) / 2,
                   GetSystemMetrics(SM_CYSCREEN) / 2, nullptr, nullptr, instance, nullptr);
  ShowWindow(programWindow, SW_SHOWNORMAL);
  MSG msg;
  // GetMessage returns zero for WM_QUIT, which ends the loop with the exit code in msg.wParam.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // A key that matched has already become WM_COMMAND, so it must not be translated and
    // dispatched as a key as well.
    if (TranslateAccelerator(programWindow, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

class HeadlessProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::headless::start(640, 480);
    events.clear();
  }
  void TearDown() override { glimra::headless::stop(); }
};

TEST_F(HeadlessProgramTest, ScriptedStepsRunWhenTheProgramWaitsAndCloseEndsIt) {
  glimra::headless::later([] { glimra::headless::pressKey(VK_F2); });
  glimra::headless::later([] { glimra::headless::pressKey('Q'); });
  // The lambda reads programWindow when it runs; at this point the window has not been created.
  glimra::headless::later([] { glimra::headless::closeWindow(programWindow); });
  int code = glimra::headless::runProgram(programMain, "picture.gif");
  EXPECT_EQ(events, (std::vector<std::string>{"command line picture.gif", "command 1018", "char q", "destroy"}));
  EXPECT_EQ(code, 4);
}

TEST_F(HeadlessProgramTest, ScreenSizeIsTheHeadlessSetting) {
  glimra::headless::later([] {
    RECT r{};
    GetWindowRect(programWindow, &r);
    events.push_back("size " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    DestroyWindow(programWindow);
  });
  glimra::headless::runProgram(programMain, "");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  ASSERT_GE(events.size(), 2u);
  // Half of the 640 x 480 screen, logged right after the command line entry at index 0.
  EXPECT_EQ(events[1], "size 320x240");
}

TEST_F(HeadlessProgramTest, ProgramWithNothingLeftToDoEndsWithZero) {
  EXPECT_EQ(glimra::headless::runProgram(programMain, ""), 0);
  // Only the command line was logged: the run ended without the window getting WM_DESTROY.
  EXPECT_EQ(events.size(), 1u);
}

// A drag loop as selection tracking runs it: only mouse messages, until
// the button is released, which the script never does itself.
TEST_F(HeadlessProgramTest, ButtonsStillHeldWhenTheScriptEndsAreReleased) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Drag";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w =
      CreateWindow("Drag", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  // Handles what creating the window left in the queue, so the loop below starts with the button
  // press.
  glimra::headless::runUntilIdle();
  glimra::headless::mouse(w, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
  glimra::headless::later([w] { glimra::headless::mouse(w, WM_MOUSEMOVE, 30, 40, MK_LBUTTON); });
  SetCapture(w);
  std::vector<std::string> seen;
  MSG msg;
  for (bool done = false; !done;) {
    // Waiting gives the queued move its turn and, once no steps are left, brings the release this
    // loop needs to end.
    WaitMessage();
    while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      seen.push_back(std::to_string(msg.message) + "@" + std::to_string(LOWORD(static_cast<uintptr_t>(msg.lParam))));
      done = done || msg.message == WM_LBUTTONUP;
    }
  }
  ReleaseCapture();
  // The release comes at x = 30, where the last move left the mouse, not at the press position of
  // 10.
  EXPECT_EQ(seen,
            (std::vector<std::string>{std::to_string(WM_LBUTTONDOWN) + "@10", std::to_string(WM_MOUSEMOVE) + "@30",
                                      std::to_string(WM_LBUTTONUP) + "@30"}));
}

TEST_F(HeadlessProgramTest, QuitIsReportedAfterThePostedMessages) {
  WNDCLASS wc{};
  wc.lpfnWndProc = programProc;
  wc.lpszClassName = "Program";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("Program", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  PostMessage(w, WM_COMMAND, 1, 0);
  // Quit is held back until the posted messages are used up, so command 2 still arrives although
  // it was posted later.
  PostQuitMessage(9);
  PostMessage(w, WM_COMMAND, 2, 0);
  glimra::headless::runUntilIdle();
  EXPECT_EQ(glimra::headless::quitCode(), 9);
  EXPECT_EQ(events, (std::vector<std::string>{"command 1", "command 2"}));
}

}  // namespace
