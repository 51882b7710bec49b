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
    glimra::platform::installHost(&kRecorder);
  }

  // The change bits the window's host was told since the last call.
  unsigned toldAbout(HWND window) {
    unsigned bits = 0;
    for (const Change &c : changes) {
      if (c.window == window) bits |= c.changes;
    }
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
  EXPECT_EQ(created, (std::vector<HWND>{top}));
  toldAbout(top);
  struct Case {
    const char *name;
    std::function<void()> act;
    unsigned expected;
  };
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
    EXPECT_EQ(toldAbout(top) & c.expected, c.expected);
  }
  DestroyWindow(top);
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
    if (wait && ++wakeUps >= 50) PostQuitMessage(0);
    return true;
  };
  return hooks;
}();

TEST_F(WindowTest, WaitingInsideAPaintShowsOnlyWhatWasDrawnAndThenRestsIdle) {
  using namespace glimra::platform;
  HWND top = makeWindow();
  glimra::headless::runUntilIdle();
  presented.clear();
  wakeUps = 0;
  installHost(&kWakingDesktop);
  // Long work inside a paint draws a row, then waits (a message box would).
  InvalidateRect(top, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(top, &ps);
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

}  // namespace
