// What the main window shows: the image's own pixels whichever way it is
// drawn (device bitmap, image in memory, bands read from the file).
#include <gtest/gtest.h>

#include <filesystem>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Shows pictures in the main window and compares the client area with known pixels or with a
// second rendering. chooseWay sets the options in one step of runViewer. The repaint happens
// between steps, and the next step calls expectWayHolds and reads the pixels. Where the expected
// pixels are not known beforehand, two runs that must look alike are collected and compared.
class Paint : public ViewerSession {};

enum class Way { deviceBitmap, directDib, memoryDibsOnly, fromFile, directFromFile };

const char *wayName(Way way) {
  switch (way) {
    case Way::deviceBitmap:
      return "device bitmap";
    case Way::directDib:
      return "direct DIB";
    case Way::memoryDibsOnly:
      return "memory DIBs only";
    case Way::fromFile:
      return "from file through band bitmaps";
    default:
      return "from file straight to the window";
  }
}

// Reopens the command-line file with the options of the way, as Open does.
void chooseWay(Way way) {
  // Direct drawing is switched through its menu command, while the other options are set straight
  // in the viewer's state.
  if (way == Way::directDib || way == Way::directFromFile) command(viewer.mainWindow, IDM_DIRECT_DIB);
  if (way == Way::memoryDibsOnly) viewer.optMemoryDibsOnly = true;
  if (way == Way::fromFile || way == Way::directFromFile) viewer.optMemoryImage = false;
  // The options set above matter when an image is loaded, so the file is opened again. The first
  // two ways keep the image that is already loaded. Invalidating the window brings the repaint
  // that the next step looks at.
  if (way != Way::deviceBitmap && way != Way::directDib) {
    ASSERT_TRUE(openImage(viewer.mainWindow));
    InvalidateRect(viewer.mainWindow, nullptr, TRUE);
  }
}

// Confirms from the viewer's state that the chosen way is in force. The pixels alone cannot tell,
// since each way should give the same picture.
void expectWayHolds(Way way) {
  switch (way) {
    case Way::deviceBitmap:
      EXPECT_NE(viewer.imageBitmap, nullptr);
      break;
    case Way::directDib:
      EXPECT_TRUE(viewer.optDirectDib);
      break;
    case Way::memoryDibsOnly:
      EXPECT_EQ(viewer.imageBitmap, nullptr);
      EXPECT_NE(viewer.imageDib, nullptr);
      break;
    case Way::fromFile:
      EXPECT_EQ(viewer.imageDib, nullptr);
      break;
    case Way::directFromFile:
      EXPECT_EQ(viewer.imageDib, nullptr);
      EXPECT_TRUE(viewer.optDirectDib);
      break;
  }
}

TEST_F(Paint, ClientShowsTheImagePixelsEveryWayAtEveryDepth) {
  struct Case {
    int bits;
    BmpCompression compression;
    Way way;
  };
  std::vector<Case> cases;
  // Four depths times five ways give 20 plain cases, and the run-length files below add six. Those
  // are tested only with the ways that leave optMemoryImage untouched.
  for (int bits : {1, 4, 8, 24}) {
    for (Way way : {Way::deviceBitmap, Way::directDib, Way::memoryDibsOnly, Way::fromFile, Way::directFromFile}) {
      cases.push_back({bits, BmpCompression::none, way});
    }
  }
  for (Way way : {Way::deviceBitmap, Way::directDib, Way::memoryDibsOnly}) {
    cases.push_back({8, BmpCompression::rle8, way});
    cases.push_back({4, BmpCompression::rle4, way});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, compression " << static_cast<int>(c.compression) << ", "
                                    << wayName(c.way));
    // A width of 37 leaves incomplete bytes and padded rows: at 1 bit a row needs 5 bytes and
    // takes 8, at 24 bits it needs 111 and takes 112.
    const TestPicture picture = patternPicture(37, 23, c.bits);
    const std::string file = bmpFile("paint.bmp", picture, c.compression);
    // Stays in place, and fails the check below, if the second step never gets to compare.
    std::string mismatches = "not painted";
    runViewer(file, {[&] { chooseWay(c.way); },
                     [&] {
                       expectWayHolds(c.way);
                       mismatches = clientMismatches(viewer.mainWindow, picture);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_EQ(mismatches, "");
  }
}

TEST_F(Paint, ScrolledImageFromFileShowsTheScrolledPart) {
  // The picture is larger than the 120 by 100 client area in both directions. It can scroll by up
  // to 180 across and 160 down, so the positions 50 and 70 are within range.
  const TestPicture picture = patternPicture(300, 260, 8);
  const std::string file = bmpFile("scroll.bmp", picture);
  for (Way way : {Way::fromFile, Way::directFromFile}) {
    SCOPED_TRACE(wayName(way));
    std::string mismatches = "not painted";
    runViewer(file, {[&] {
                       chooseWay(way);
                       headless::resizeClient(viewer.mainWindow, 120, 100);
                     },
                     [&] {
                       // The scroll position is passed in the last argument, beside the bare
                       // SB_THUMBPOSITION code.
                       SendMessage(viewer.mainWindow, WM_HSCROLL, SB_THUMBPOSITION, 50);
                       SendMessage(viewer.mainWindow, WM_VSCROLL, SB_THUMBPOSITION, 70);
                     },
                     [&] {
                       EXPECT_EQ(GetScrollPos(viewer.mainWindow, SB_HORZ), 50);
                       EXPECT_EQ(GetScrollPos(viewer.mainWindow, SB_VERT), 70);
                       // With these offsets the client's top left pixel must be picture pixel (50,
                       // 70).
                       mismatches = clientMismatches(viewer.mainWindow, picture, 50, 70);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_EQ(mismatches, "");
  }
}

TEST_F(Paint, GifDrawnFromItsFileShowsLikeTheDecodedImage) {
  const std::string gif = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif";
  std::vector<uint32_t> shown[2];
  for (Way way : {Way::deviceBitmap, Way::fromFile}) {
    SCOPED_TRACE(wayName(way));
    runViewer(gif, {[&] { chooseWay(way); },
                    [&] {
                      expectWayHolds(way);
                      const auto &surface = headless::clientPixels(viewer.mainWindow);
                      // The comparison serves as the index: 0 for the device bitmap, 1 for the run
                      // drawn from the file.
                      std::vector<uint32_t> &into = shown[way == Way::fromFile];
                      for (int y = 0; y < 200; ++y) {
                        // The mask drops the top byte, so only the colour is compared.
                        for (int x = 0; x < 320; ++x) into.push_back(surface.at(x, y) & 0xFFFFFF);
                      }
                      headless::closeWindow(viewer.mainWindow);
                    }});
  }
  // Without the size check, two empty vectors would count as equal.
  ASSERT_EQ(shown[0].size(), 320u * 200u);
  EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(Paint, RunLengthFileShowsLikeItsPlainTwin) {
  const std::filesystem::path suite =
      std::filesystem::path(PROJECT_SOURCE_DIR) / "../shared/corpus/files/bmp/bmpsuite/g";
  // The corpus lies outside the project folder and may be absent, in which case the test is
  // skipped and does not fail.
  if (!std::filesystem::exists(suite / "pal8rle.bmp") || !std::filesystem::exists(suite / "pal8-0.bmp")) {
    GTEST_SKIP() << "test corpus not present";
  }
  std::vector<uint32_t> shown[2];
  // The same picture stored with RLE8 and without compression, so decoding the first must give the
  // pixels of the second.
  const std::string files[2] = {(suite / "pal8rle.bmp").string(), (suite / "pal8-0.bmp").string()};
  for (int i = 0; i < 2; ++i) {
    // No option is changed here, so the first step can already read the painted window.
    runViewer(files[i], {[&, i] {
                const auto &surface = headless::clientPixels(viewer.mainWindow);
                for (int y = 0; y < 64; ++y) {
                  for (int x = 0; x < 127; ++x) shown[i].push_back(surface.at(x, y) & 0xFFFFFF);
                }
                headless::closeWindow(viewer.mainWindow);
              }});
  }
  ASSERT_EQ(shown[0].size(), 127u * 64u);
  EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
}  // namespace viewer_test
