// The drawing routines that painting and printing share.
#include <gtest/gtest.h>

#include "glimra/app/current_image.h"
#include "glimra/app/drawing.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Draws with stretchDib and drawDibRows straight onto the viewer's window and reads the pixels
// back to judge the result. The tests have runViewer open a patterned BMP, draw inside a step, and
// copy what they saw into locals that are checked once the run is over. A step reads its pixels
// before it closes the window, since closing ends the run.
class Drawing : public ViewerSession {};

TEST_F(Drawing, StretchDibScalesTheSourceRectangleCountedFromTheBottom) {
  const TestPicture picture = patternPicture(30, 20, 8);
  const std::string file = bmpFile("stretch.bmp", picture);
  struct Case {
    const char *name;
    int sy, sh;  // source rows, counted from the bottom
    // Equals 20 - sy - sh: the bottom half has sy 0 and sh 10, so it starts at picture row 10.
    int topRow;  // the picture row the source rectangle starts at
  };
  const Case cases[] = {{"whole picture", 0, 20, 0}, {"top half", 10, 10, 0}, {"bottom half", 0, 10, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so that a run whose drawing step never happens fails the check for 0.
    int wrong = -1;
    int lines = 0;
    runViewer(file, {[&] {
                       // Room for the stretched picture.
                       headless::resizeClient(viewer.mainWindow, 200, 100);
                     },
                     [&] {
                       HDC dc = GetDC(viewer.mainWindow);
                       lines = stretchDib(dc, 0, 0, 60, 2 * c.sh, viewer.imageDib, 0, c.sy, 30, c.sh, SRCCOPY);
                       ReleaseDC(viewer.mainWindow, dc);
                       wrong = 0;
                       for (int y = 0; y < 2 * c.sh; ++y) {
                         for (int x = 0; x < 60; ++x) {
                           const uint32_t shown = headless::pixel(viewer.mainWindow, x, y) & 0xFFFFFF;
                           // Both directions are doubled, so halving finds the source pixel: in
                           // the bottom half, y 19 maps to row 10 + 9 = 19.
                           wrong += shown != picture.colourAt(x / 2, c.topRow + y / 2);
                         }
                       }
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_GT(lines, 0);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Drawing, WithoutABlockTheRectangleGetsTheRasterOperation) {
  const TestPicture picture = patternPicture(30, 20, 24);
  const std::string file = bmpFile("rop.bmp", picture);
  uint32_t inverted = 0, stretched = 0, untouched = 0;
  runViewer(file, {[&] {
              HDC dc = GetDC(viewer.mainWindow);
              EXPECT_EQ(drawDibRows(dc, 0, 0, 10, 5, nullptr, DSTINVERT), 1);
              stretchDib(dc, 10, 0, 10, 5, nullptr, 0, 0, 0, 0, BLACKNESS);
              ReleaseDC(viewer.mainWindow, dc);
              inverted = headless::pixel(viewer.mainWindow, 3, 3) & 0xFFFFFF;
              stretched = headless::pixel(viewer.mainWindow, 13, 3) & 0xFFFFFF;
              // Column 25 lies right of both rectangles, which cover columns 0 to 9 and 10 to 19,
              // so the picture must still show there.
              untouched = headless::pixel(viewer.mainWindow, 25, 3) & 0xFFFFFF;
              headless::closeWindow(viewer.mainWindow);
            }});
  // The complement also sets the bits above the 24 colour bits, so it is masked like the pixel
  // read back.
  EXPECT_EQ(inverted, ~picture.colourAt(3, 3) & 0xFFFFFF);
  EXPECT_EQ(stretched, 0u);
  EXPECT_EQ(untouched, picture.colourAt(25, 3));
}

}  // namespace
}  // namespace viewer_test
