// Work put off to the next paint ("Decode to Screen"): a GIF decoded onto the
// window row by row and a dither drawn while it runs, and closing the window
// in the middle of long work.
#include <gtest/gtest.h>

#include <string>

#include "glimra/app/command_ids.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/open_image.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

class DeferredWork : public ViewerSession {
 protected:
  // Top rows of the one-row areas shown in the main window, in order.
  std::vector<int> rowsShown(size_t from = 0) const {
    std::vector<int> rows;
    for (size_t i = from; i < presented.size(); ++i) {
      const Presented &p = presented[i];
      if (p.window == mainWindow && p.area.bottom - p.area.top == 1) rows.push_back(p.area.top);
    }
    return rows;
  }

  // The titles from the first progress title on, up to the next plain one.
  std::vector<std::string> progressTitles() const {
    std::vector<std::string> progress;
    for (const std::string &t : titles) {
      if (t.find('%') != std::string::npos) progress.push_back(t);
    }
    return progress;
  }
};

const std::string kSampleGif = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif";

// Rows of an interlaced picture in the order they are decoded.
std::vector<int> interlaceOrder(int height) {
  std::vector<int> order;
  const int first[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = first[pass]; y < height; y += step[pass]) order.push_back(y);
  }
  return order;
}

std::vector<std::string> percentTitles(int from, int to) {
  std::vector<std::string> out;
  for (int p = from; p <= to; ++p) out.push_back("Glimra (" + std::to_string(p) + "%)");
  return out;
}

std::vector<uint32_t> clientCopy(int width, int height) {
  const auto &surface = headless::clientPixels(mainWindow);
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(surface.at(x, y) & 0xFFFFFF);
  }
  return out;
}

TEST_F(DeferredWork, GifDecodesOntoTheWindowInInterlaceOrderWithProgressInTitle) {
  std::vector<uint32_t> deferred, atOnce;
  std::string finalTitle;
  runViewer(kSampleGif, {[&] {
              finalTitle = headless::title(mainWindow);
              deferred = clientCopy(320, 200);
              EXPECT_FALSE(gifDecodePending);
              EXPECT_NE(imageBitmap, nullptr);
              headless::closeWindow(mainWindow);
            }});
  EXPECT_EQ(finalTitle, "Glimra (sample.gif 320x200x8 RGB)");
  EXPECT_EQ(progressTitles(), percentTitles(1, 100));
  std::vector<int> rows = rowsShown();
  ASSERT_GE(rows.size(), 200u);
  rows.resize(200);
  EXPECT_EQ(rows, interlaceOrder(200));

  // The same file decoded at open, as Open does with the option off.
  runViewer("", {[&] {
              optDecodeToScreen = false;
              setFileName(kSampleGif.c_str());
              ASSERT_TRUE(openImage(mainWindow));
            },
            [&] {
              EXPECT_FALSE(gifDecodePending);
              atOnce = clientCopy(320, 200);
              headless::closeWindow(mainWindow);
            }});
  EXPECT_EQ(deferred, atOnce);
}

TEST_F(DeferredWork, DitherRunsAtNextPaintDrawingRowsFromTheBottomUp) {
  const TestPicture picture = patternPicture(40, 30, 24);
  const std::string file = bmpFile("dither.bmp", picture);
  size_t presentsBefore = 0;
  size_t titlesBefore = 0;
  std::vector<uint32_t> shown;
  runViewer(file, {[&] {
                     presentsBefore = presented.size();
                     titlesBefore = titles.size();
                     command(mainWindow, IDM_MONO_DITHER);
                     BITMAPINFOHEADER info{};
                     readDibInfo(imageDib, &info);
                     EXPECT_EQ(pendingDither.colourCount, 2);
                     EXPECT_EQ(info.biBitCount, 24);
                   },
                   [&] {
                     BITMAPINFOHEADER info{};
                     readDibInfo(imageDib, &info);
                     EXPECT_EQ(info.biBitCount, 1);
                     EXPECT_EQ(pendingDither.colourCount, 0);
                     shown = clientCopy(40, 30);
                     headless::closeWindow(mainWindow);
                   }});
  std::vector<int> rows = rowsShown(presentsBefore);
  std::vector<int> bottomUp;
  for (int y = 29; y >= 0; --y) bottomUp.push_back(y);
  ASSERT_GE(rows.size(), 30u);
  rows.resize(30);
  EXPECT_EQ(rows, bottomUp);
  std::vector<std::string> progress;
  for (size_t i = titlesBefore; i < titles.size(); ++i) {
    if (titles[i].find('%') != std::string::npos) progress.push_back(titles[i]);
  }
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "Glimra (100%)");
  for (uint32_t colour : shown) {
    EXPECT_TRUE(colour == 0 || colour == 0xFFFFFF) << std::hex << colour;
  }
}

TEST_F(DeferredWork, ClosingDuringDeferredDitherReleasesImageAndEndsWithZero) {
  const std::string file = bmpFile("close.bmp", patternPicture(100, 60, 24));
  bool windowLeft = true;
  bool imageLeft = true;
  size_t presentsBefore = 0;
  const int code = runViewer(file, {[&] {
    presentsBefore = presented.size();
    command(mainWindow, IDM_MONO_DITHER);
    headless::closeWindow(mainWindow);
    UpdateWindow(mainWindow);
    imageLeft = imageDib != nullptr || imageLoaded;
    windowLeft = IsWindow(mainWindow);
  }});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(imageLeft);
  EXPECT_FALSE(windowLeft);
  EXPECT_LT(rowsShown(presentsBefore).size(), 60u);
}

TEST_F(DeferredWork, ClosingDuringResizeReleasesImageAndDestroysWindowAtNextPaint) {
  const std::string file = bmpFile("resize.bmp", patternPicture(100, 60, 24));
  bool imageLeft = true;
  bool windowAfterResize = false;
  const int code = runViewer(file, {[&] {
    command(mainWindow, IDM_DECODE_TO_SCREEN);
    headless::closeWindow(mainWindow);
    command(mainWindow, IDM_VGA_DITHER);
    imageLeft = imageDib != nullptr || imageLoaded;
    windowAfterResize = IsWindow(mainWindow);
  }});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(imageLeft);
  EXPECT_TRUE(windowAfterResize);
  EXPECT_TRUE(quitRequested);
}

}  // namespace
}  // namespace viewer_test
