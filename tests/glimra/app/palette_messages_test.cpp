// The main window on a palette display: taking the palette back when it is
// activated, following other windows' palette changes with colour updates,
// and a full repaint after two of them.
#include <gtest/gtest.h>

#include <vector>

#include "glimra/app/command_ids.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/device_context.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Runs the viewer on a device marked as palette based, lets a second window realise a palette of
// its own and checks how the viewer reacts. The fixture switches the device setting, ForeignWindow
// supplies the competing palette, and viewer.updateColorsCount together with the pending update
// area shows whether the viewer adjusted its colours or asked for a repaint. The device setting
// lives outside the fixture object, so TearDown switches it off again for the tests that follow.
class PaletteMessages : public ViewerSession {
 protected:
  void SetUp() override {
    ViewerSession::SetUp();
    glimra::platform::setPaletteDevice(true);
  }
  void TearDown() override {
    glimra::platform::setPaletteDevice(false);
    ViewerSession::TearDown();
  }
};

// Another program's window realising a palette of 230 colours the image
// does not have: with the image's there is room for only one of them.
class ForeignWindow {
 public:
  explicit ForeignWindow(int shade) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetWindowInstance(viewer.mainWindow);
    wc.lpszClassName = "Foreign";
    RegisterClass(&wc);
    window_ = CreateWindow("Foreign", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance, nullptr);
    // LOGPALETTE already holds one PALETTEENTRY, so the buffer has room for one entry more than
    // the 230 that are filled.
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + kColours * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = kColours;
    for (int i = 0; i < kColours; ++i) {
      // Green is the same throughout one window's palette, so windows with different shades, such
      // as 10 and 200, have no colour in common.
      lp->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(shade), static_cast<BYTE>(255 - i), 0};
    }
    palette_ = CreatePalette(lp);
  }
  ~ForeignWindow() {
    DestroyWindow(window_);
    DeleteObject(palette_);
  }
  UINT realize() {
    HDC dc = GetDC(window_);
    HPALETTE previous = SelectPalette(dc, palette_, FALSE);
    const UINT changed = RealizePalette(dc);
    // The palette is selected out of the context again, which leaves the destructor free to delete
    // it.
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(window_, dc);
    return changed;
  }
  HWND window() const { return window_; }

 private:
  static constexpr int kColours = 230;
  HWND window_;
  HPALETTE palette_;
};

TEST_F(PaletteMessages, ForeignChangesUpdateColoursAndTheSecondOneAsksForARepaint) {
  const std::string file = bmpFile("palette.bmp", patternPicture(64, 40, 4));
  std::vector<uint16_t> counts;
  runViewer(file, {[&] {
              // The first paint has realised the image's palette already.
              EXPECT_EQ(SendMessage(viewer.mainWindow, WM_QUERYNEWPALETTE, 0, 0), 0);
              // Each realisation tells every other window (WM_PALETTECHANGED).
              ForeignWindow first(10), second(200);
              ASSERT_GT(first.realize(), 0u);
              counts.push_back(viewer.updateColorsCount);
              ASSERT_GT(second.realize(), 0u);
              counts.push_back(viewer.updateColorsCount);
              // Only a 4 by 4 corner is invalidated, so a pending area of at least 64 by 40 after
              // UpdateWindow comes from the viewer's handling of that paint.
              const RECT corner = {0, 0, 4, 4};
              InvalidateRect(viewer.mainWindow, &corner, FALSE);
              UpdateWindow(viewer.mainWindow);
              counts.push_back(viewer.updateColorsCount);
              RECT pending{};
              GetUpdateRect(viewer.mainWindow, &pending, FALSE);
              EXPECT_GE(pending.right, 64);
              EXPECT_GE(pending.bottom, 40);
              headless::closeWindow(viewer.mainWindow);
            }});
  // The count grows by one with each foreign realisation and is back at 0 once the paint has been
  // handled.
  EXPECT_EQ(counts, (std::vector<uint16_t>{1, 2, 0}));
}

TEST_F(PaletteMessages, CleanBackgroundRepaintsInsteadAndBlackensBeforeChanges) {
  const std::string file = bmpFile("clean.bmp", patternPicture(64, 40, 8));
  // Starts as a value other than black, so the check at the end fails if the step never reads the
  // pixel.
  uint32_t corner = 1;
  runViewer(file, {[&] {
              command(viewer.mainWindow, IDM_CLEAN_BACKGROUND);
              ForeignWindow other(90);
              SendMessage(viewer.mainWindow, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(other.window()), 0);
              corner = headless::pixel(viewer.mainWindow, 3, 3) & 0xFFFFFF;
              // Empties the update area first, so that whatever is pending after realize() was
              // caused by the palette change.
              ValidateRect(viewer.mainWindow, nullptr);
              ASSERT_GT(other.realize(), 0u);
              EXPECT_EQ(viewer.updateColorsCount, 0);
              RECT pending{};
              EXPECT_TRUE(GetUpdateRect(viewer.mainWindow, &pending, FALSE));
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(corner, 0u);
}

}  // namespace
}  // namespace viewer_test
