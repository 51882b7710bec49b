// What happens around the pixels while a GIF decodes: window messages run
// every 321 pixels, a close request or a quit message ends the work, and
// finished rows are drawn on a window in the palette's colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glimra/app/current_image.h"
#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/image_file.h"
#include "glimra/image/dib_model.h"
#include "glimra/app/gif_reader.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/image_files.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Watches what a GIF decode does besides storing pixels. PumpTest installs a host that posts one
// probe message per pump, and the window procedure notes the pump at which each arrives, which
// shows when messages ran and where the decode stopped. These counters are shared by the hooks and
// the tests, so decode resets them before each run. DrawingTest instead calls the reader's steps
// itself on a window's device context and reads the window's pixels back.
constexpr UINT kProbe = WM_USER + 7;

HWND probeWindow;
// The pump that last got its message. While it equals pumps nothing is posted, so neither a
// repeated look for input nor one before the first pump adds a message.
int lastPosted;
std::vector<int> seenAt;
bool closeOnFirstMessage;

// Pumps of the decode under way.
int pumps;

bool pumpCounting() {
  // Counted before the real pump runs, so the first message is noted as 1, not 0.
  ++pumps;
  return viewerWork().pump();
}

const WorkHooks kNotingWork = {pumpCounting, nullptr, nullptr};

// One message arrives at each pump (the pump looks for input more than once).
bool feedOneMessage(bool) {
  if (probeWindow && pumps != lastPosted) {
    lastPosted = pumps;
    PostMessage(probeWindow, kProbe, 0, 0);
  }
  return false;
}

LRESULT probeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    seenAt.push_back(pumps);
    // Raised from inside the pump, as a close request would be, so the decode can notice it only
    // once the pump returns.
    if (closeOnFirstMessage) viewer.quitRequested = true;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

const glimra::platform::HostHooks kFeedingHost = {
    .processEvents = feedOneMessage,
};

class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::platform::resetWindowSystem();
    glimra::platform::installHost(&kFeedingHost);
    decodeAtLoad();
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = probeProcedure;
    windowClass.lpszClassName = "Probe";
    RegisterClass(&windowClass);
    lastPosted = 0;
    seenAt.clear();
    closeOnFirstMessage = false;
    probeWindow = CreateWindow("Probe", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Cleared first so that feedOneMessage posts nothing while the window system is reset.
    probeWindow = nullptr;
    glimra::platform::resetWindowSystem();
  }

  // A 50 x 30 image of one pixel per code on a screen 4 rows taller, of 4
  // or 8 bits per pixel.
  IndexedImage decode(int colourBits) {
    lastPosted = 0;
    pumps = 0;
    seenAt.clear();
    // The close test leaves this set after its first depth, and the second decode would otherwise
    // start with a request to stop.
    viewer.quitRequested = false;
    const std::string path = dir_.file("probe.gif");
    // The image is all index 1 and the background index 3, so a 0 in the result is a pixel the
    // decode never reached.
    writeFile(path, simpleGif({50, 34, colourBits, 3}, {0, 0, 50, 30}, colourBits, std::vector<uint8_t>(1500, 1)));
    HGLOBAL block = loadImage(path.c_str(), true, kNotingWork);
    EXPECT_NE(block, nullptr);
    const IndexedImage image = indexedPixels(block);
    GlobalFree(block);
    return image;
  }

  TempFolder dir_;
};

TEST_F(PumpTest, MessagesRunAfterEvery321Pixels) {
  for (int colourBits : {2, 8}) {
    SCOPED_TRACE(colourBits);
    const IndexedImage image = decode(colourBits);
    // The background below the image counts as well: 1700 pixels in all,
    // a pump after each 321.
    EXPECT_EQ(seenAt, (std::vector<int>{1, 2, 3, 4, 5}));
    // The last 200 pixels are the 4 screen rows of 50 below the image.
    EXPECT_EQ(std::vector<uint8_t>(image.indices.end() - 200, image.indices.end()), std::vector<uint8_t>(200, 3));
  }
}

TEST_F(PumpTest, CloseRequestEndsTheDecodeAfterTheCurrentCode) {
  closeOnFirstMessage = true;
  for (int colourBits : {2, 8}) {
    SCOPED_TRACE(colourBits);
    const IndexedImage image = decode(colourBits);
    EXPECT_EQ(seenAt, std::vector<int>{1});
    std::vector<uint8_t> expected(50 * 34, 0);
    // The 321 pixels before the first pump are kept. The rest stays 0, the background rows too, so
    // stopping also skips their fill.
    std::fill(expected.begin(), expected.begin() + 321, 1);
    EXPECT_EQ(image.indices, expected);
  }
}

TEST_F(PumpTest, QuitMessageEndsTheDecodeAndStaysForTheMainLoop) {
  // Posted before the decode starts, so the first pump, after pixel 320, is the first to meet it.
  PostQuitMessage(7);
  const IndexedImage image = decode(8);
  EXPECT_TRUE(viewer.quitRequested);
  EXPECT_EQ(image.indices[320], 1);
  EXPECT_EQ(image.indices[321], 0);
  MSG msg;
  // The pump must not swallow the message: the main loop still needs it, with its exit code, to
  // end the program.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::headless::start();
    decodeAtLoad();
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "Canvas";
    RegisterClass(&windowClass);
    viewer.mainWindow =
        CreateWindow("Canvas", "Glimra", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(viewer.mainWindow, SW_SHOWNORMAL);
  }
  void TearDown() override {
    releaseImage();
    glimra::headless::stop();
  }

  // Decodes a 6 x 4 image of colours (i, 255 - i, 3i) straight onto the
  // window, as painting does: pixels into a packed image, drawn through the
  // indexed header and the image's palette.
  void decodeOntoWindow() {
    const std::string path = dir_.file("draw.gif");
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 24; ++i) pixels.push_back(static_cast<uint8_t>(i * 5));
    writeFile(path, simpleGif({6, 4, 8}, {0, 0, 6, 4}, 8, pixels));
    OFSTRUCT info;
    HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    HGLOBAL header = readGifHeader(file);
    ASSERT_NE(header, nullptr);
    const DWORD size = GlobalSize(header);
    HGLOBAL image = GlobalAlloc(GHND, size + headerOf(header).biSizeImage);
    // Copied before setImageHeader turns the table into palette indices, so this block keeps real
    // colours while viewer.imageHeader serves for drawing.
    std::memcpy(GlobalLock(image), GlobalLock(header), size);
    GlobalUnlock(header);
    ASSERT_TRUE(setImageHeader(header));
    HDC dc = GetDC(viewer.mainWindow);
    // The indexed header names entries of the palette selected in the device context, so the
    // image's palette must be in place before any row is drawn.
    HPALETTE previous = SelectPalette(dc, viewer.imagePalette, FALSE);
    RealizePalette(dc);
    auto *target = static_cast<BITMAPINFO *>(GlobalLock(image));
    decodeGif(file, dibPixels(&target->bmiHeader), false, dc,
              static_cast<const BITMAPINFO *>(GlobalLock(viewer.imageHeader)), viewerWork());
    GlobalUnlock(viewer.imageHeader);
    GlobalUnlock(image);
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(viewer.mainWindow, dc);
    _lclose(file);
    // Stored in the viewer so that the tests can read the pixels and releaseImage finds the block.
    viewer.imageDib = image;
  }

  TempFolder dir_;
};

TEST_F(DrawingTest, FinishedRowsAreDrawnInThePalettesColours) {
  decodeOntoWindow();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The pixel's palette index: at x 2, y 1 it is 40, so red 40, green 215 and blue 120 are
      // expected, or 0x28D778.
      const int i = (y * 6 + x) * 5;
      const uint32_t expected =
          (static_cast<uint32_t>(i) << 16) | ((255u - i) << 8) | static_cast<uint32_t>(3 * i % 256);
      EXPECT_EQ(glimra::headless::pixel(viewer.mainWindow, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(DrawingTest, NothingIsDrawnWhileTheWindowIsMinimised) {
  const uint32_t before = glimra::headless::pixel(viewer.mainWindow, 2, 2);
  ShowWindow(viewer.mainWindow, SW_MINIMIZE);
  decodeOntoWindow();
  ShowWindow(viewer.mainWindow, SW_RESTORE);
  EXPECT_EQ(glimra::headless::pixel(viewer.mainWindow, 2, 2), before);
  // Only the drawing is left out; the pixels are still decoded, and index (2 * 6 + 2) * 5 = 70
  // proves it.
  EXPECT_EQ(indexedPixels(viewer.imageDib).indices[2 * 6 + 2], 70);
}

}  // namespace
