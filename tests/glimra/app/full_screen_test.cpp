// The full-screen window: opened by F2 (maximised) or Alt+F2 (in place),
// the image at its top-left on black, closed by any key or click.
#include <gtest/gtest.h>

#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Drives the full-screen window through key presses and clicks and compares it with the main
// window and the source picture. The steps given to runViewer run in order, and the viewer handles
// its messages between them, so one step causes a change and the next one checks it. Windows are
// found by their class, "GlimraZ", and the last step closes the main window to end the run.
class FullScreen : public ViewerSession {};

TEST_F(FullScreen, F2ShowsImageOnBlackAndAnyKeyClosesIt) {
  const TestPicture picture = patternPicture(90, 70, 8);
  const std::string file = bmpFile("full.bmp", picture);
  std::vector<HWND> opened, afterSecondF2, afterThirdF2;
  bool maximised = false;
  // These starting values fail the checks at the end, so a step that was cut short by an assertion
  // cannot pass unnoticed.
  std::string mismatches = "not painted";
  uint32_t beyond = 1;
  runViewer(file, {[&] { headless::pressKey(VK_F2); },
                   [&] {
                     opened = windowsOfClass("GlimraZ");
                     ASSERT_EQ(opened.size(), 1u);
                     maximised = IsZoomed(opened[0]);
                     mismatches = clientMismatches(opened[0], picture);
                     // The image covers 90 by 70 pixels, so (95, 75) lies five pixels outside its
                     // bottom right corner, where the background must show.
                     beyond = headless::pixel(opened[0], 95, 75);
                     // While the window is open, F2 counts as any other key: it closes the window
                     // and does not open a second one.
                     headless::pressKey(VK_F2);
                   },
                   [&] {
                     afterSecondF2 = windowsOfClass("GlimraZ");
                     // Uncovered, the main window has repainted: F2 works once more.
                     EXPECT_FALSE(viewer.fullScreenActive);
                     headless::pressKey(VK_F2);
                   },
                   [&] {
                     afterThirdF2 = windowsOfClass("GlimraZ");
                     // This time a mouse click closes the window. The number of windows found is
                     // checked after the run.
                     for (HWND w : afterThirdF2) headless::click(w, 5, 5);
                   },
                   [&] {
                     EXPECT_TRUE(windowsOfClass("GlimraZ").empty());
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_TRUE(maximised);
  EXPECT_EQ(mismatches, "");
  EXPECT_EQ(beyond & 0xFFFFFF, 0u);
  EXPECT_TRUE(afterSecondF2.empty());
  EXPECT_EQ(afterThirdF2.size(), 1u);
}

TEST_F(FullScreen, AltF2OpensAtTheMainWindowsPlace) {
  const std::string file = bmpFile("place.bmp", patternPicture(90, 70, 8));
  RECT main{}, full{};
  // Starts as true, so that the check for false below depends on the window really having been
  // seen.
  bool maximised = true;
  runViewer(file, {[&] { headless::pressKey(VK_F2, true); },
                   [&] {
                     const std::vector<HWND> opened = windowsOfClass("GlimraZ");
                     ASSERT_EQ(opened.size(), 1u);
                     // Both rectangles are read while both windows are still open.
                     GetWindowRect(viewer.mainWindow, &main);
                     GetWindowRect(opened[0], &full);
                     maximised = IsZoomed(opened[0]);
                     headless::pressKey(VK_ESCAPE);
                   },
                   [&] {
                     EXPECT_TRUE(windowsOfClass("GlimraZ").empty());
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_FALSE(maximised);
  EXPECT_EQ(full.left, main.left);
  EXPECT_EQ(full.top, main.top);
  // The full-screen window is one pixel wider and higher than the main window: a main window from
  // 100 to 500 is 400 wide and gives 401.
  EXPECT_EQ(full.right - full.left, main.right - main.left + 1);
  EXPECT_EQ(full.bottom - full.top, main.bottom - main.top + 1);
}

}  // namespace
}  // namespace viewer_test
