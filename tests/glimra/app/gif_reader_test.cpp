// The viewer reading GIF files: the title shows the percentage decoded, and
// a GIF without an image description is refused with the header warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/image_file.h"
#include "glimra/image/support/gif_bytes.h"

using namespace imagetest;

namespace {

class GifReaderTest : public ViewerBlocksTest {
 protected:
  // Loads the bytes as a file, as opening it does.
  HGLOBAL load(const Bytes &file) {
    const std::string path = dir_.file("image.gif");
    writeFile(path, file);
    return keep(loadImage(path.c_str(), !viewer.optDecodeToScreen, viewerWork()));
  }
};

// Values stay below modulo, so they are valid colour indices when modulo is the number of colours.
// The i / 5 term breaks the plain repeat of i * 7: with modulo 4, i = 5 gives (35 + 1) % 4 = 0.
std::vector<uint8_t> ramp(int count, int modulo) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < count; ++i) pixels.push_back(static_cast<uint8_t>((i * 7 + i / 5) % modulo));
  return pixels;
}

// Records every title the main window is given.
std::vector<std::string> titlesSet;

LRESULT recordTitles(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The text pointer belongs to the sender and holds only during the message, so the title is
  // copied. DefWindowProc then still sets it.
  if (message == WM_SETTEXT) titlesSet.push_back(reinterpret_cast<const char *>(lParam));
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(GifReaderTest, TitleShowsEachWholePercentageOnceWhileDecoding) {
  WNDCLASS windowClass = {};
  windowClass.lpfnWndProc = recordTitles;
  windowClass.lpszClassName = "TitleRecorder";
  ASSERT_NE(RegisterClass(&windowClass), 0);
  viewer.mainWindow =
      CreateWindow("TitleRecorder", "Glimra", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(viewer.mainWindow, nullptr);
  titlesSet.clear();
  // With 200 rows each row is half a percent, so a title set per row would repeat numbers. The
  // expected list has 1 to 100 once each and no 0%.
  load(simpleGif({3, 200, 2}, {0, 0, 3, 200}, 2, ramp(600, 4)));
  std::vector<std::string> expected;
  for (int percent = 1; percent <= 100; ++percent) expected.push_back("Glimra (" + std::to_string(percent) + "%)");
  EXPECT_EQ(titlesSet, expected);
  DestroyWindow(viewer.mainWindow);
  // The viewer state is global, so it must not keep the handle of a destroyed window.
  viewer.mainWindow = nullptr;
}

TEST_F(GifReaderTest, BrokenGifFailsToOpenWithTheHeaderWarning) {
  const std::string path = dir_.file("broken.gif");
  // A 1 x 1 screen with two global colours, black and white, and then the trailer 0x3B where an
  // image descriptor should begin.
  writeFile(path, Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x3B});
  setFileName(path.c_str());
  EXPECT_FALSE(openImage(nullptr));
  EXPECT_FALSE(viewer.imageLoaded);
  EXPECT_EQ(warningsShown(), std::vector<std::string>{"Unable to read image description"});
}

}  // namespace
