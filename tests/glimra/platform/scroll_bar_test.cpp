/*
 * Tests a window's scroll bars and the scrolling of its client area on the headless host. Range
 * changes show or hide a bar, which resizes the client area and sends WM_SIZE; simulated desktop
 * actions come back as scroll messages through the message loop. The ScrollWindow tests look at
 * pixels and at the update region, so they first run the loop until idle to get the initial
 * painting out of the way. Tests that count messages clear the shared log just before the action
 * they examine.
 */
#include "window_test_fixture.h"

namespace {

using ScrollBarTest = WindowTest;
using glimra::headless::pixel;

TEST_F(ScrollBarTest, RangeShowsOrHidesTheBarAndChangesTheClientArea) {
  HWND w = makeWindow();
  RECT base{};
  GetClientRect(w, &base);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    const char *name;
    int which;
    int min, max;
    LONG width, height;
    bool shown;
  };
  // The cases run on one window and build on each other. The vertical bar from the first is still
  // there in the second, so both dimensions shrink, and the third removes only the vertical one. A
  // range counts as empty when both ends are equal, whether 0..0 or 5..5.
  const Case cases[] = {
      {"vertical shown", SB_VERT, 0, 100, base.right - bar, base.bottom, true},
      {"both shown", SB_HORZ, 0, 50, base.right - bar, base.bottom - bar, true},
      {"vertical hidden by 0..0", SB_VERT, 0, 0, base.right, base.bottom - bar, false},
      {"horizontal hidden by an empty range", SB_HORZ, 5, 5, base.right, base.bottom, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SetScrollRange(w, c.which, c.min, c.max, TRUE);
    RECT r{};
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, c.width);
    EXPECT_EQ(r.bottom, c.height);
    EXPECT_EQ(glimra::headless::scrollState(w, c.which).shown, c.shown);
    // The log is read without running the message loop, so the single WM_SIZE has to arrive during
    // SetScrollRange itself.
    ASSERT_EQ(received(WM_SIZE).size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(received(WM_SIZE)[0].lParam)), c.width);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(received(WM_SIZE)[0].lParam)), c.height);
  }
}

TEST_F(ScrollBarTest, PositionIsClampedToTheRange) {
  HWND w = makeWindow();
  SetScrollRange(w, SB_HORZ, 0, 40, TRUE);
  struct Case {
    int set;
    int expected;
  };
  // Both ends of the range are valid positions: 40 stays as it is, 41 is pulled back to 40 and -5
  // up to 0.
  const Case cases[] = {{10, 10}, {-5, 0}, {41, 40}, {40, 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.set);
    SetScrollPos(w, SB_HORZ, c.set, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), c.expected);
  }
  // The last case left the position at 40, so shrinking the range has to pull it to the new
  // maximum of 20.
  SetScrollRange(w, SB_HORZ, 0, 20, TRUE);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 20);
  int min = -1;
  int max = -1;
  GetScrollRange(w, SB_HORZ, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 20);
}

TEST_F(ScrollBarTest, DesktopScrollActionsArriveAsScrollMessages) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  log.clear();
  // The scroll code travels in wParam and the thumb position in the low word of lParam.
  glimra::headless::scroll(w, SB_VERT, SB_THUMBPOSITION, 77);
  glimra::headless::scroll(w, SB_HORZ, SB_LINEDOWN);
  glimra::headless::runUntilIdle();
  ASSERT_EQ(received(WM_VSCROLL).size(), 1u);
  EXPECT_EQ(received(WM_VSCROLL)[0].wParam, SB_THUMBPOSITION);
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(received(WM_VSCROLL)[0].lParam)), 77);
  ASSERT_EQ(received(WM_HSCROLL).size(), 1u);
  EXPECT_EQ(received(WM_HSCROLL)[0].wParam, SB_LINEDOWN);
}

// Column x of the client painted in a colour that tells x apart.
uint32_t stripe(int x) { return static_cast<uint32_t>(x * 0x010203); }

TEST_F(ScrollBarTest, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 150});
  glimra::headless::runUntilIdle();
  HDC dc = GetDC(w);
  RECT client{};
  GetClientRect(w, &client);
  for (int x = 0; x < client.right; ++x) {
    // stripe gives 0xRRGGBB, whereas RGB takes the channels one by one, so the value is taken
    // apart here.
    HBRUSH b = CreateSolidBrush(RGB((stripe(x) >> 16) & 0xFF, (stripe(x) >> 8) & 0xFF, stripe(x) & 0xFF));
    RECT col{x, 0, x + 1, client.bottom};
    FillRect(dc, &col, b);
    DeleteObject(b);
  }
  ReleaseDC(w, dc);
  // Clears the update region, so that whatever GetUpdateRect reports below comes from the scroll
  // alone.
  ValidateRect(w, nullptr);

  ScrollWindow(w, -10, 0, nullptr, nullptr);
  // Moving ten pixels left brings old column 10 to column 0, and the last old column to
  // client.right - 11. The ten columns right of it have no source and become the update area.
  EXPECT_EQ(pixel(w, 0, 5), stripe(10));
  EXPECT_EQ(pixel(w, client.right - 11, 5), stripe(client.right - 1));
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, client.right - 10);
  EXPECT_EQ(update.right, client.right);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, client.bottom);

  log.clear();
  glimra::headless::runUntilIdle();
  EXPECT_EQ(received(WM_ERASEBKGND).size(), 1u);
  EXPECT_EQ(pixel(w, client.right - 5, 5), 0u);  // erased with the black class brush
  // The column next to the uncovered strip keeps its colour, so the erase was confined to the
  // update region.
  EXPECT_EQ(pixel(w, client.right - 11, 5), stripe(client.right - 1));
}

TEST_F(ScrollBarTest, ScrollWindowCarriesThePendingUpdateAlong) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 150});
  glimra::headless::runUntilIdle();
  RECT pending{50, 20, 60, 30};
  InvalidateRect(w, &pending, FALSE);
  ScrollWindow(w, 0, -15, nullptr, nullptr);
  RECT client{};
  GetClientRect(w, &client);
  RECT moved{50, 5, 60, 15};
  // Scrolling up by 15 shifts the pending area from rows 20..30 to 5..15 and uncovers the bottom
  // 15 rows.
  RECT uncovered{0, client.bottom - 15, client.right, client.bottom};
  RECT update{};
  // The call returns one rectangle around the whole region, so it runs from the top of the moved
  // part to the bottom of the uncovered strip.
  GetUpdateRect(w, &update, FALSE);
  EXPECT_EQ(update.top, moved.top);
  EXPECT_EQ(update.bottom, uncovered.bottom);
}

}  // namespace
