#include <deque>

#include "window_test_fixture.h"

namespace {

struct Change {
  HWND window;
  unsigned changes;
};

std::vector<Change> changes;
std::vector<HWND> created;
std::vector<HWND> destroyed;

const glimra::platform::HostHooks kRecorder{
    .windowCreated = [](HWND w) { created.push_back(w); },
    .windowDestroyed = [](HWND w) { destroyed.push_back(w); },
    .windowChanged =
        [](HWND w, unsigned c) {
          changes.push_back({w, c});
        },
};

class WindowHostTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    changes.clear();
    created.clear();
    destroyed.clear();
    // The recorder goes in only after the vectors are emptied, so a test's records begin with its
    // own windows.
    glimra::platform::installHost(&kRecorder);
  }

  // The change bits the window's host was told since the last call.
  unsigned toldAbout(HWND window) {
    unsigned bits = 0;
    for (const Change &c : changes) {
      if (c.window == window) bits |= c.changes;
    }
    // This drops the entries of other windows too, so look at the changes vector before calling
    // here.
    changes.clear();
    return bits;
  }
};

TEST_F(WindowHostTest, EachChangeReachesTheHostOfItsTopLevelWindow) {
  using namespace glimra::platform;
  HWND top = makeWindow();
  HWND button = CreateWindow(BUTTON_CLASS, "Ok", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, top, reinterpret_cast<HMENU>(1),
                             instance, nullptr);
  ASSERT_NE(button, nullptr);
  // The button exists by now as well, but making a child window must not reach the created hook.
  EXPECT_EQ(created, (std::vector<HWND>{top}));
  // Throws away the bits told while the windows were made, so that the first case sees only its
  // own.
  toldAbout(top);
  struct Case {
    const char *name;
    std::function<void()> act;
    unsigned expected;
  };
  // The cases share both windows and run in this order. The range 0 to 10 is set before position 3
  // is asked for, and the button is destroyed last because the cases before it still use it.
  const Case cases[] = {
      {"title", [&] { SetWindowText(top, "New"); }, HOST_TITLE},
      {"scroll range", [&] { SetScrollRange(top, SB_VERT, 0, 10, TRUE); }, HOST_SCROLLBARS | HOST_GEOMETRY},
      {"scroll position", [&] { SetScrollPos(top, SB_VERT, 3, TRUE); }, HOST_SCROLLBARS},
      {"disabled", [&] { EnableWindow(top, FALSE); }, HOST_ENABLED},
      {"maximised", [&] { ShowWindow(top, SW_SHOWMAXIMIZED); }, HOST_VISIBILITY | HOST_GEOMETRY},
      {"child text", [&] { SetWindowText(button, "Cancel"); }, HOST_CONTROLS},
      {"child check", [&] { SendMessage(button, BM_SETCHECK, 1, 0); }, HOST_CONTROLS},
      {"child moved", [&] { MoveWindow(button, 9, 9, 40, 20, TRUE); }, HOST_CONTROLS},
      {"child gone", [&] { DestroyWindow(button); }, HOST_CONTROLS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    for (const Change &change : changes) EXPECT_NE(change.window, button);  // hosts see top-level windows only
    // Only the expected bits are compared, so a call may report more: a title change that also
    // told HOST_GEOMETRY would still pass.
    EXPECT_EQ(toldAbout(top) & c.expected, c.expected);
  }
  DestroyWindow(top);
  // The button was destroyed in the last case, so a list with top alone shows that a child's end
  // is not reported through this hook.
  EXPECT_EQ(destroyed, (std::vector<HWND>{top}));
}

// A desktop that wakes the loop after every showing, as a real one does
// with its repaint; it gives up after a fixed number of wake-ups.
std::vector<RECT> presented;
int wakeUps;

const glimra::platform::HostHooks kWakingDesktop = [] {
  glimra::platform::HostHooks hooks{};
  hooks.present = [](HWND, const RECT &area) { presented.push_back(area); };
  hooks.processEvents = [](bool wait) {
    // Only waiting calls count. The fiftieth posts the quit message, which makes GetMessage return
    // 0 and ends the test's loop even if nothing else ever arrives.
    if (wait && ++wakeUps >= 50) PostQuitMessage(0);
    return true;
  };
  return hooks;
}();

TEST_F(WindowTest, WaitingInsideAPaintShowsOnlyWhatWasDrawnAndThenRestsIdle) {
  using namespace glimra::platform;
  HWND top = makeWindow();
  // Lets the new window finish its first painting under the earlier host, so that those showings
  // are not counted below.
  glimra::headless::runUntilIdle();
  presented.clear();
  wakeUps = 0;
  installHost(&kWakingDesktop);
  // Long work inside a paint draws a row, then waits (a message box would).
  InvalidateRect(top, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(top, &ps);
  // Right and bottom are exclusive: the row is 40 pixels wide and one high, at y 7. The presented
  // area must match it and not the whole invalidated window.
  RECT row{0, 7, 40, 8};
  FillRect(dc, &row, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(wakeUps, 50);
  ASSERT_EQ(presented.size(), 1u) << "the loop showed the window again at every wake-up";
  EXPECT_EQ(presented[0].top, 7);
  EXPECT_EQ(presented[0].bottom, 8);
  EXPECT_EQ(presented[0].right, 40);
  EndPaint(top, &ps);
  glimra::headless::stop();
}


// A desktop that carries out each activation the layer asks for at its next
// wake-up and reports it back, as a window manager does; once nothing is
// left to do the user presses Enter.
std::deque<HWND> activationsAsked;
HWND desktopActive;
int activationsReported;
bool boxActiveWhenQuiet;

const glimra::platform::HostHooks kActivatingDesktop = [] {
  glimra::platform::HostHooks hooks{};
  hooks.windowChanged = [](HWND window, unsigned told) {
    if (told & glimra::platform::HOST_ACTIVE) activationsAsked.push_back(window);
  };
  hooks.processEvents = [](bool wait) {
    if (!wait) return true;
    if (activationsAsked.empty()) {
      boxActiveWhenQuiet = glimra::platform::messageBoxType(GetActiveWindow()) != 0;
      glimra::platform::reportKey(VK_RETURN, true, 0);
      glimra::platform::reportKey(VK_RETURN, false, 0);
      return true;
    }
    if (++activationsReported > 50) {
      PostQuitMessage(0);
      return true;
    }
    const HWND window = activationsAsked.front();
    activationsAsked.pop_front();
    if (desktopActive != nullptr && desktopActive != window) glimra::platform::reportActivated(desktopActive, false);
    desktopActive = window;
    glimra::platform::reportActivated(window, true);
    return true;
  };
  return hooks;
}();

constexpr DialogItemTemplate kOkItems[] = {
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 32, 14, IDOK, "Ok"},
};
constexpr DialogTemplate kClosingDialog{
    WS_POPUP | WS_CAPTION, 20, 20, 80, 40, "Select", nullptr, 0, kOkItems, std::size(kOkItems)};

// Ends as soon as it is shown, as a dialog whose Enter was already typed.
BOOL closingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, IDOK);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A dialog closing asks the desktop to activate its owner again, and a box
// shown at once asks for itself: the desktop's two reports must settle with
// the box active, not each ask for its window again for ever.
TEST_F(WindowTest, ActivationsTheDesktopReportsAreNotAskedForAgain) {
  using namespace glimra::platform;
  ASSERT_TRUE(registerDialogResource(instance, "CLOSING", &kClosingDialog));
  HWND owner = makeWindow();
  glimra::headless::runUntilIdle();
  activationsAsked.clear();
  desktopActive = owner;
  activationsReported = 0;
  boxActiveWhenQuiet = false;
  installHost(&kActivatingDesktop);
  EXPECT_EQ(DialogBox(instance, "CLOSING", owner, closingDialogProc), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "Unable to read image description", nullptr, MB_ICONEXCLAMATION), IDOK);
  // Once each: the dialog as it showed, its owner as it closed, the box.
  EXPECT_EQ(activationsReported, 3) << "the desktop and the layer keep asking each other to activate windows";
  EXPECT_TRUE(boxActiveWhenQuiet) << "the box was not active once the desktop was quiet";
  glimra::headless::stop();
}

}  // namespace
