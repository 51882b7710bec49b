/*
 * Checks the geometry, show states, titles and mouse and keyboard input of the window layer, on a
 * screen that the expected values put at 800 by 600. Each test makes windows, drives them with
 * Win32 calls or with the glimra::headless helpers, and compares the rectangles, pixels or queued
 * messages that result. Tests that inspect an update area or the input queue first run the loop
 * until idle, so that nothing left over from creation mixes with what they look for.
 */
#include "window_test_fixture.h"

namespace {

using WindowGeometryTest = WindowTest;

TEST_F(WindowGeometryTest, AdjustWindowRectGivesTheOuterSizeOfAClientSize) {
  struct Case {
    const char *name;
    DWORD style;
    BOOL menu;
  };
  const Case cases[] = {
      {"overlapped with menu", WS_OVERLAPPEDWINDOW, TRUE},
      {"overlapped without menu", WS_OVERLAPPEDWINDOW, FALSE},
      {"popup with caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE},
      {"bare popup", WS_POPUP, FALSE},
  };
  // MF_END closes each level: &File is the last entry of the menu bar, E&xit the last of its
  // popup.
  constexpr MenuTemplateItem menuItems[] = {{MF_POPUP | MF_END, 0, "&File"}, {MF_END, 1, "E&xit"}};
  registerMenuResource(instance, "M", menuItems, 1 + 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RECT r{0, 0, 320, 200};
    ASSERT_TRUE(AdjustWindowRect(&r, c.style, c.menu));
    // AdjustWindowRect moves the left and top edges outwards too, below zero where there is a
    // frame, so the outer size is the difference of the edges and not right and bottom alone.
    HWND w = CreateWindow("TestWindow", "", c.style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                          c.menu ? LoadMenu(instance, "M") : nullptr, instance, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    DestroyWindow(w);
  }
}

TEST_F(WindowGeometryTest, ShowStatesChangeStyleBitsAndClientSize) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW, {40, 30, 340, 230});
  RECT normal{};
  GetWindowRect(w, &normal);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_MAXIMIZE, 0);
  RECT r{};
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 800);  // the frame lies outside the screen, the caption inside
  EXPECT_EQ(r.bottom, 600 - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(received(WM_SIZE).back().wParam, SIZE_MAXIMIZED);

  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_MINIMIZE, 0);
  EXPECT_EQ(received(WM_SIZE).back().wParam, SIZE_MINIMIZED);

  // The window went from maximised straight to minimised, yet this single restore is expected to
  // give the rectangle read before either, not the maximised one.
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, normal.left);
  EXPECT_EQ(r.top, normal.top);
  EXPECT_EQ(r.right, normal.right);
  EXPECT_EQ(r.bottom, normal.bottom);
}

TEST_F(WindowGeometryTest, RemovingTheCaptionMaximisedCoversTheScreenWithTheClient) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
  // With the caption gone, a maximised client gains the rows that the test above subtracts: 600
  // high, not 600 less SM_CYCAPTION.
  SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION));
  ShowWindow(w, SW_SHOWMAXIMIZED);
  RECT r{};
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  // The size alone would also fit a client that is shifted, so its top left corner must be at the
  // screen's origin as well.
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST_F(WindowGeometryTest, SetWindowPosFlagsKeepWhatTheySay) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW, {10, 20, 110, 220});
  struct Case {
    const char *name;
    int x, y, cx, cy;
    UINT flags;
    RECT expected;
  };
  // The cases share one window and build on each other, so their order matters: "size only"
  // expects the corner 50, 60 that "move only" left, and 50 + 300, 60 + 100 give 350, 160. The
  // zeros are the values that the flags say to ignore.
  const Case cases[] = {
      {"move only", 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER, {50, 60, 150, 260}},
      {"size only", 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER, {50, 60, 350, 160}},
      {"both", 5, 6, 70, 80, SWP_NOZORDER, {5, 6, 75, 86}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(w, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(WindowGeometryTest, GrowingInvalidatesOnlyTheNewArea) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 150});
  // The update area must be empty before the window grows; otherwise it would still hold the whole
  // client and update.left would be 0.
  glimra::headless::runUntilIdle();
  RECT before{};
  GetClientRect(w, &before);
  MoveWindow(w, 0, 0, 260, 150, TRUE);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  // The frame keeps its thickness, so 60 more outside (200 to 260) is 60 more client, starting at
  // the old right edge.
  EXPECT_EQ(update.left, before.right);
  EXPECT_EQ(update.right, before.right + 60);
}

// What was drawn survives a resize that keeps it inside, wherever it lies and
// however it got there; what was never drawn is black.
TEST_F(WindowGeometryTest, ResizingKeepsTheDrawnPixelsThatStillFit) {
  using glimra::headless::pixel;
  struct Case {
    const char *name;
    int scrollRight;  // after drawing
    int newWidth;
  };
  // The patch ends at x = 70, or at 110 once scrolled by 40, so it lies inside each new width,
  // even the shrunk one of 120.
  const Case cases[] = {{"grown", 0, 260}, {"shrunk", 0, 120}, {"scrolled, then grown", 40, 260}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Not painted yet: nothing but the patch was ever drawn.
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 150});
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT patch{30, 40, 70, 60};
    FillRect(dc, &patch, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    ValidateRect(w, nullptr);
    if (c.scrollRight != 0) ScrollWindow(w, c.scrollRight, 0, nullptr, nullptr);
    MoveWindow(w, 0, 0, c.newWidth, 150, FALSE);
    const int left = patch.left + c.scrollRight;
    // The four probes sit on the patch's edges. It is 40 by 20 with right and bottom exclusive, so
    // scrolled by 40 it runs from column 70 to 109 and from row 40 to 59; column 69 and row 60
    // must be black. Pixels read as 0xRRGGBB, whereas RGB() keeps red in the low byte.
    EXPECT_EQ(pixel(w, left, 40), 0xFF0000u);
    EXPECT_EQ(pixel(w, left + 39, 59), 0xFF0000u);
    EXPECT_EQ(pixel(w, left - 1, 40), 0u);
    EXPECT_EQ(pixel(w, left, 60), 0u);
    DestroyWindow(w);
  }
}

TEST_F(WindowGeometryTest, CreationSendsCreateSizeAndShowsWithWsVisible) {
  HWND w = makeWindow();
  EXPECT_EQ(sequence({WM_CREATE, WM_SIZE}), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  // Answering WM_CREATE with -1 refuses the window, so creation must return null. The last check
  // gets null for another reason, a class nobody registered.
  handlers[WM_CREATE] = [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return -1; };
  EXPECT_EQ(makeWindow(), nullptr);
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr), nullptr);
}

TEST_F(WindowGeometryTest, TitleIsReadBackAndCut) {
  HWND w = makeWindow();
  SetWindowText(w, "Glimra (PIC.GIF 640x480x8 RGB)");
  EXPECT_EQ(glimra::headless::title(w), "Glimra (PIC.GIF 640x480x8 RGB)");
  // Seven bytes hold "Glimra" and the terminating null. The returned 6 counts only the characters
  // copied, while GetWindowTextLength still gives all 30.
  char shortBuffer[7];
  EXPECT_EQ(GetWindowText(w, shortBuffer, sizeof shortBuffer), 6);
  EXPECT_STREQ(shortBuffer, "Glimra");
  EXPECT_EQ(GetWindowTextLength(w), 30);
}

TEST_F(WindowGeometryTest, DoubleClicksNeedTheClassStyleAndCloseTiming) {
  struct Case {
    const char *name;
    bool classWantsThem;
    DWORD pause;
    int dx;
    bool doubleClick;
  };
  // The first case meets every condition; each later one breaks just one of them: the time, the
  // distance or the class style.
  const Case cases[] = {
      {"quick and still", true, 0, 0, true},
      {"too slow", true, 600, 0, false},
      {"moved away", true, 0, 10, false},
      {"class without CS_DBLCLKS", false, 0, 0, false},
  };
  // The zeroed style leaves out CS_DBLCLKS. The class is registered once, before the loop, because
  // registering the same name again would fail.
  WNDCLASS plain{};
  plain.lpfnWndProc = DefWindowProc;
  plain.hInstance = instance;
  plain.lpszClassName = "Plain";
  ASSERT_NE(RegisterClass(&plain), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = CreateWindow(c.classWantsThem ? "TestWindow" : "Plain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                          200, nullptr, nullptr, instance, nullptr);
    glimra::headless::runUntilIdle();
    glimra::headless::click(w, 20, 20);
    glimra::headless::advanceClock(c.pause);
    glimra::headless::click(w, 20 + c.dx, 20);
    MSG msg;
    std::vector<UINT> presses;
    while (PeekMessage(&msg, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // Only releases are dropped, so any other stray mouse message would also upset the
      // comparison.
      if (msg.message != WM_LBUTTONUP) presses.push_back(msg.message);
    }
    // A double click replaces the second press instead of following it, so two messages are
    // expected either way.
    std::vector<UINT> expected{WM_LBUTTONDOWN, c.doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN};
    EXPECT_EQ(presses, expected);
    DestroyWindow(w);
  }
}

TEST_F(WindowGeometryTest, CaptureGetsMouseMessagesOutsideTheWindow) {
  HWND a = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200});
  HWND b = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 0, 500, 200});
  glimra::headless::runUntilIdle();
  SetCapture(a);
  glimra::headless::mouse(b, WM_MOUSEMOVE, 10, 10);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  // Starts as the point in b's client and is turned into a's by way of the screen. Both windows
  // have the same frame and b lies 300 further right, so a should be told 310, 10.
  POINT inA{10, 10};
  ClientToScreen(b, &inA);
  ScreenToClient(a, &inA);
  // Client coordinates are signed 16-bit halves of lParam, as a captured position may lie left of
  // or above the window.
  EXPECT_EQ(static_cast<short>(LOWORD(static_cast<uintptr_t>(msg.lParam))), inA.x);
  EXPECT_EQ(static_cast<short>(HIWORD(static_cast<uintptr_t>(msg.lParam))), inA.y);
  ReleaseCapture();
  glimra::headless::mouse(b, WM_MOUSEMOVE, 10, 10);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
}

TEST_F(WindowGeometryTest, DisabledWindowsGetNoInput) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  EnableWindow(w, FALSE);
  glimra::headless::click(w, 5, 5);
  glimra::headless::pressKey('A');
  MSG msg;
  // This range runs from the first keyboard message to the last mouse message, so one peek covers
  // both the click and the key.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_FALSE(IsWindowEnabled(w));
}

}  // namespace
