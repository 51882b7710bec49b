/*
 * Checks how update regions grow, shrink and turn into WM_PAINT and WM_ERASEBKGND. The pattern is
 * to settle a new window with runUntilIdle, which leaves it in the black class background, then
 * invalidate parts of it and let a handler paint white. White pixels then show where painting
 * reached and black ones where it was clipped away. The last PAINTSTRUCT is kept so that its
 * rectangle and erase flag can be compared with what was invalidated.
 */
#include "window_test_fixture.h"

namespace {

using glimra::headless::pixel;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Paints the whole update area white through BeginPaint's clipping.
void paintWhite(HWND window, PAINTSTRUCT *out) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  // Far larger than any client area used here, so the edge of the white comes from the clipping
  // and not from this rectangle.
  RECT all{0, 0, 10000, 10000};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  *out = ps;
  EndPaint(window, &ps);
}

class PaintUpdateTest : public WindowTest {
 protected:
  // Every WM_PAINT from now on paints white; *seen keeps the last PAINTSTRUCT.
  void paintWhiteOnPaint(PAINTSTRUCT *seen) {
    // The handler keeps the pointer, so the PAINTSTRUCT must outlive it or the handlers must be
    // cleared first.
    handlers[WM_PAINT] = [seen](HWND window, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      paintWhite(window, seen);
      return 0;
    };
  }
};

TEST_F(PaintUpdateTest, FirstShowErasesWithTheClassBrush) {
  HWND w = makeWindow();
  handlers[WM_PAINT] = [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; };
  glimra::headless::runUntilIdle();
  // One erase is enough for the first show, and the pixel below proves that it used the class
  // brush.
  EXPECT_EQ(received(WM_ERASEBKGND).size(), 1u);
  EXPECT_EQ(pixel(w, 0, 0), kBlack);
}

TEST_F(PaintUpdateTest, EraseFlagDecidesWhetherTheBackgroundIsErased) {
  struct Case {
    const char *name;
    BOOL eraseFirst;
    BOOL eraseSecond;
    bool erased;
  };
  // The erase request adds up over the invalidations: one TRUE among them is enough, and a later
  // FALSE does not take it back.
  const Case cases[] = {
      {"neither", FALSE, FALSE, false},
      {"first", TRUE, FALSE, true},
      {"second", FALSE, TRUE, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = makeWindow();
    glimra::headless::runUntilIdle();
    log.clear();
    PAINTSTRUCT seen{};
    paintWhiteOnPaint(&seen);
    // Answering 0 says that the background was not erased, which is why fErase stays TRUE for the
    // painter.
    handlers[WM_ERASEBKGND] = [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return 0; };
    RECT a{0, 0, 10, 10};
    RECT b{20, 20, 30, 30};
    InvalidateRect(w, &a, c.eraseFirst);
    InvalidateRect(w, &b, c.eraseSecond);
    glimra::headless::runUntilIdle();
    EXPECT_EQ(received(WM_ERASEBKGND).size(), c.erased ? 1u : 0u);
    EXPECT_EQ(seen.fErase, c.erased ? TRUE : FALSE);  // the handler above erased nothing
    // The paint handler points at seen, which ends with this pass of the loop, so it has to go
    // before another paint can run.
    handlers.clear();
    DestroyWindow(w);
  }
}

TEST_F(PaintUpdateTest, PaintRectangleIsTheBoundingBoxAndDrawingIsClippedToTheRegion) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  PAINTSTRUCT seen{};
  paintWhiteOnPaint(&seen);
  RECT a{0, 0, 10, 10};
  RECT b{20, 30, 40, 50};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  glimra::headless::runUntilIdle();
  // The box around (0,0)-(10,10) and (20,30)-(40,50) is (0,0)-(40,50), although the area between
  // them was not invalidated.
  EXPECT_EQ(seen.rcPaint.left, 0);
  EXPECT_EQ(seen.rcPaint.top, 0);
  EXPECT_EQ(seen.rcPaint.right, 40);
  EXPECT_EQ(seen.rcPaint.bottom, 50);
  struct Probe {
    int x, y;
    uint32_t expected;
  };
  // Right and bottom edges are exclusive: 9,9 is white and 10,10 is black. The probes 15,15 and
  // 5,40 lie inside the bounding box but in neither rectangle, so they show that clipping follows
  // the region itself.
  const Probe probes[] = {{0, 0, kWhite},   {9, 9, kWhite},   {10, 10, kBlack}, {15, 15, kBlack},
                          {20, 30, kWhite}, {39, 49, kWhite}, {40, 50, kBlack}, {5, 40, kBlack}};
  for (const Probe &p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(pixel(w, p.x, p.y), p.expected);
  }
}

TEST_F(PaintUpdateTest, ValidatedPartsAreNotPaintedAgain) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  PAINTSTRUCT seen{};
  paintWhiteOnPaint(&seen);
  RECT all{0, 0, 100, 100};
  RECT left{0, 0, 50, 100};
  InvalidateRect(w, &all, FALSE);
  // Taking the left half out of 0-100 leaves 50-100, so column 49 keeps its black and column 50
  // turns white.
  ValidateRect(w, &left);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 50);
  glimra::headless::runUntilIdle();
  EXPECT_EQ(pixel(w, 49, 10), kBlack);
  EXPECT_EQ(pixel(w, 50, 10), kWhite);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(PaintUpdateTest, HiddenAndMinimisedWindowsGetNoPaint) {
  // Created without WS_VISIBLE, so this window stays hidden throughout.
  HWND hidden = makeWindow(WS_OVERLAPPEDWINDOW);
  HWND minimised = makeWindow();
  ShowWindow(minimised, SW_MINIMIZE);
  glimra::headless::runUntilIdle();
  log.clear();
  InvalidateRect(hidden, nullptr, TRUE);
  InvalidateRect(minimised, nullptr, TRUE);
  glimra::headless::runUntilIdle();
  EXPECT_TRUE(received(WM_PAINT).empty());
  ShowWindow(minimised, SW_RESTORE);
  glimra::headless::runUntilIdle();
  // Restoring brings one paint, for the restored window alone; the hidden one still gets none.
  ASSERT_EQ(received(WM_PAINT).size(), 1u);
  EXPECT_EQ(received(WM_PAINT)[0].window, minimised);
}

// A top-level window that goes away leaves what it covered of the client
// areas beneath to be erased and painted, and nothing more.
TEST_F(PaintUpdateTest, WhatAVanishedWindowCoveredIsRepaintedBeneath) {
  enum class Gone { destroyed, hidden, minimised };
  struct Case {
    const char *name;
    bool minimisedFirst;
    Gone how;
    bool repainted;
  };
  const Case cases[] = {
      {"destroyed", false, Gone::destroyed, true},
      {"hidden", false, Gone::hidden, true},
      {"minimised", false, Gone::minimised, true},
      {"destroyed while minimised", true, Gone::destroyed, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND beneath = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 310, 210});
    // Lies clear of the popup, so it must receive no paint in any of the cases.
    HWND aside = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {400, 300, 500, 400});
    // Covers columns 100 to 200 of the window beneath and reaches below its bottom edge, 400
    // against 210.
    HWND popup = makeWindow(WS_POPUP | WS_VISIBLE, {100, 50, 200, 400});
    // Minimised before the queue is drained, so what it covered has already been repainted when
    // the log is cleared. Destroying it afterwards uncovers nothing more.
    if (c.minimisedFirst) ShowWindow(popup, SW_MINIMIZE);
    glimra::headless::runUntilIdle();
    log.clear();
    std::vector<HWND> painted;
    PAINTSTRUCT seen{};
    handlers[WM_PAINT] = [&](HWND window, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      painted.push_back(window);
      paintWhite(window, &seen);
      return 0;
    };
    if (c.how == Gone::destroyed) DestroyWindow(popup);
    if (c.how == Gone::hidden) ShowWindow(popup, SW_HIDE);
    if (c.how == Gone::minimised) ShowWindow(popup, SW_MINIMIZE);
    glimra::headless::runUntilIdle();
    if (c.repainted) {
      ASSERT_EQ(painted, std::vector<HWND>{beneath});
      POINT origin{0, 0};
      ClientToScreen(beneath, &origin);
      RECT client{};
      GetClientRect(beneath, &client);
      // The popup is placed in screen coordinates and rcPaint is in client ones, so the client
      // origin is subtracted. The bottom is the client's own, because the popup reaches past it.
      EXPECT_EQ(seen.rcPaint.left, 100 - origin.x);
      EXPECT_EQ(seen.rcPaint.top, 50 - origin.y);
      EXPECT_EQ(seen.rcPaint.right, 200 - origin.x);
      EXPECT_EQ(seen.rcPaint.bottom, client.bottom);
      ASSERT_EQ(received(WM_ERASEBKGND).size(), 1u);
      EXPECT_EQ(received(WM_ERASEBKGND)[0].window, beneath);
      EXPECT_EQ(pixel(beneath, seen.rcPaint.left, seen.rcPaint.top), kWhite);
      // The column just left of the popup was never covered and keeps the black background.
      EXPECT_EQ(pixel(beneath, seen.rcPaint.left - 1, seen.rcPaint.top), kBlack);
    } else {
      EXPECT_TRUE(painted.empty());
      EXPECT_TRUE(received(WM_ERASEBKGND).empty());
    }
    // The handler refers to locals of this pass, so it is removed before the windows are destroyed
    // and can cause further paints.
    handlers.clear();
    DestroyWindow(popup);
    DestroyWindow(aside);
    DestroyWindow(beneath);
  }
}

TEST_F(PaintUpdateTest, UpdateWindowPaintsAtOnce) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  log.clear();
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  // The paint is counted before any message has been fetched, so it went straight to the
  // procedure; the empty queue below shows that it was not queued as well.
  EXPECT_EQ(received(WM_PAINT).size(), 1u);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PaintUpdateTest, GetDcDrawsOnTheClientAndNotOutsideIt) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), w);
  // Starts outside the client area on purpose: only the part from 0,0 to 4,4 may be drawn.
  RECT r{-50, -50, 5, 5};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  // A context can be given back only once; 0 reports that it is no longer held.
  EXPECT_EQ(ReleaseDC(w, dc), 0);
  EXPECT_EQ(pixel(w, 4, 4), kWhite);
  EXPECT_EQ(pixel(w, 5, 5), kBlack);
}

}  // namespace
