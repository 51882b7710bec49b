/*
 * Checks the palette messages that windows receive, read from the fixture's log. One test realises
 * a palette through one window's device context and looks at who was told; the other activates a
 * window and follows the order of messages. The palette device switch is outside the fixture, so
 * tear-down turns it off again for the tests that follow.
 */
#include "glimra/platform/core/device_context.h"
#include "window_test_fixture.h"

namespace {

class WindowPaletteTest : public WindowTest {
 protected:
  void TearDown() override {
    glimra::platform::setPaletteDevice(false);
    WindowTest::TearDown();
  }
};

// LOGPALETTE declares room for one entry only, so a local struct with the same layout holds two.
// With red 200 the entries are (200, 1, 2) and (3, 200, 5).
HPALETTE makePalette(BYTE red) {
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[2];
  } lp{0x300, 2, {{red, 1, 2, 0}, {3, red, 5, 0}}};
  return CreatePalette(reinterpret_cast<const LOGPALETTE *>(&lp));
}

TEST_F(WindowPaletteTest, RealisingOnAPaletteDeviceTellsEveryTopLevelWindowWhoDidIt) {
  glimra::platform::setPaletteDevice(true);
  HWND a = makeWindow();
  HWND b = makeWindow();
  glimra::headless::runUntilIdle();
  log.clear();
  HPALETTE palette = makePalette(200);
  HDC dc = GetDC(a);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  ASSERT_GT(RealizePalette(dc), 0u);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(a, dc);
  DeleteObject(palette);
  std::vector<HWND> told;
  for (const LoggedMessage &m : received(WM_PALETTECHANGED)) {
    EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), a);
    told.push_back(m.window);
  }
  EXPECT_EQ(told, (std::vector<HWND>{a, b}));
}

TEST_F(WindowPaletteTest, ActivationAsksTheWindowToRealiseItsPalette) {
  HWND a = makeWindow();
  HWND b = makeWindow();
  // Window b was made last and is the active one, so activating a must first send b its
  // WA_INACTIVE.
  log.clear();
  SetActiveWindow(a);
  EXPECT_EQ(sequence({WM_ACTIVATE, WM_QUERYNEWPALETTE}),
            (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATE, WM_QUERYNEWPALETTE}));
  ASSERT_EQ(received(WM_ACTIVATE).size(), 2u);
  EXPECT_EQ(received(WM_ACTIVATE)[0].window, b);
  EXPECT_EQ(received(WM_ACTIVATE)[0].wParam, WA_INACTIVE);
  EXPECT_EQ(received(WM_ACTIVATE)[1].window, a);
  EXPECT_EQ(received(WM_ACTIVATE)[1].wParam, WA_ACTIVE);
  EXPECT_EQ(received(WM_QUERYNEWPALETTE)[0].window, a);
  EXPECT_EQ(GetFocus(), a);
}

}  // namespace
