// A GIF's frames played in the main window: composed on the checkerboard,
// advanced by the timer as the loop count allows, paused and stepped from
// the keyboard, the frame shown in the title, and a command on the picture
// working on the frame shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "glimra/app/command_ids.h"
#include "glimra/app/file_dialog.h"
#include "glimra/app/playback.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/composed_picture.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"
#include "tests/support/file_contents.h"
#include "tests/support/shell.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr uint32_t kGrey = kCheckerGrey;

class Playback : public ViewerSession {
 protected:
  void SetUp() override {
    ViewerSession::SetUp();
    const std::string make =
        std::string("/usr/bin/python3 ") + PROJECT_SOURCE_DIR + "/tests/support/make_animations.py '" + path("") + "'";
    if (runShell(make).code != 0) GTEST_SKIP() << "python3 is needed to make the inputs";
  }

  // The client's first width pixels of row y.
  static std::vector<uint32_t> row(int y, int width) {
    std::vector<uint32_t> pixels;
    for (int x = 0; x < width; ++x) pixels.push_back(headless::pixel(viewer.mainWindow, x, y) & 0xFFFFFF);
    return pixels;
  }

  // The frame's time is up, as the timer would say.
  static void tick() {
    SendMessage(viewer.mainWindow, WM_TIMER, kPlaybackTimer, 0);
    headless::runUntilIdle();
  }

  static std::string title() { return headless::title(viewer.mainWindow); }

  // The next file dialog gets name typed in its field, and Enter.
  static void chooseInFileDialog(const std::string &name) {
    headless::answerModal([name](HWND dialog) {
      SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
      headless::typeText(name.c_str());
      headless::pressKey(VK_RETURN);
    });
  }
};

TEST_F(Playback, KeysPauseAndStepThroughTheComposedFrames) {
  std::vector<std::string> seen;
  std::vector<std::vector<uint32_t>> secondRows;
  const auto look = [&] {
    seen.push_back(title());
    secondRows.push_back(row(1, 4));
  };
  runViewer(path("anim.gif"), {[&] { headless::pressKey(kPauseKey); },
                               [&] {
                                 look();
                                 headless::pressKey(kNextFrameKey);
                               },
                               [&] {
                                 look();
                                 headless::pressKey(kNextFrameKey);
                               },
                               [&] {
                                 look();
                                 headless::pressKey(kPreviousFrameKey);
                               },
                               [&] {
                                 look();
                                 headless::pressKey(kPauseKey);
                               },
                               [&] {
                                 look();
                                 headless::closeWindow(viewer.mainWindow);
                               }});
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "Glimra (anim.gif 4x3x4 RGB) frame 1 of 4, paused");
  EXPECT_EQ(seen[1], "Glimra (anim.gif 4x3x4 RGB) frame 2 of 4, paused");
  EXPECT_EQ(seen[2], "Glimra (anim.gif 4x3x4 RGB) frame 3 of 4, paused");
  EXPECT_EQ(seen[3], "Glimra (anim.gif 4x3x4 RGB) frame 2 of 4, paused");
  EXPECT_EQ(seen[4], "Glimra (anim.gif 4x3x4 RGB) frame 2 of 4");
  EXPECT_EQ(secondRows[0], (std::vector<uint32_t>{kRed, kRed, kRed, kRed}));
  EXPECT_EQ(secondRows[1], (std::vector<uint32_t>{kRed, kGreen, kRed, kRed}));
  // Frame 2 was cleared to transparent: the checkerboard shows.
  EXPECT_EQ(secondRows[2], (std::vector<uint32_t>{kRed, kGrey, kGrey, kRed}));
  EXPECT_EQ(secondRows[3], secondRows[1]) << "stepping back composes from the first frame again";
}

TEST_F(Playback, FramesPlayAsOftenAsTheLoopCountSaysAndTheLastOneStays) {
  struct Case {
    const char *file;
    std::vector<uint32_t> afterEachTick;  // the first pixel
  } cases[] = {
      {"slow.gif", {kGreen, kGreen, kGreen}},
      {"slow-twice.gif", {kGreen, kRed, kGreen, kGreen, kGreen}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint32_t> seen;
    std::string lastTitle;
    runViewer(path(c.file), {[&] {
                for (size_t i = 0; i < c.afterEachTick.size(); ++i) {
                  tick();
                  seen.push_back(row(0, 1)[0]);
                }
                lastTitle = title();
                headless::closeWindow(viewer.mainWindow);
              }});
    EXPECT_EQ(seen, c.afterEachTick);
    EXPECT_EQ(lastTitle, std::string("Glimra (") + c.file + " 2x1x4 RGB) frame 2 of 2");
  }
}

TEST_F(Playback, TransparentStillShowsTheCheckerboardWithTheTitleOfAStill) {
  std::string shown;
  std::vector<uint32_t> pixels;
  runViewer(path("transparent.gif"), {[&] {
              shown = title();
              pixels = row(0, 2);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(shown, "Glimra (transparent.gif 2x1x4 RGB)");
  EXPECT_EQ(pixels, (std::vector<uint32_t>{kRed, kGrey}));
}

TEST_F(Playback, EditOfAPlayingGifWorksOnTheFrameShownAndStopsPlayback) {
  std::string after;
  std::vector<uint32_t> lastRow;
  bool stillPlaying = true;
  runViewer(path("anim.gif"), {[&] {
                                 headless::pressKey(kPauseKey);
                                 headless::pressKey(kNextFrameKey);
                                 headless::pressKey(kNextFrameKey);
                               },
                               [&] {
                                 command(viewer.mainWindow, IDM_MIRROR);
                                 headless::runUntilIdle();
                                 after = title();
                                 lastRow = row(2, 4);
                                 stillPlaying = viewer.playback != nullptr;
                                 tick();
                                 headless::closeWindow(viewer.mainWindow);
                               }});
  EXPECT_FALSE(stillPlaying);
  EXPECT_EQ(after, "Glimra (anim.gif 4x3x8 RGB)");
  // Frame 3's last row (red, transparent, yellow, black) mirrored, the
  // transparent pixel still on the checkerboard.
  EXPECT_EQ(lastRow, (std::vector<uint32_t>{0x000000, kYellow, kGrey, kRed}));
}

TEST_F(Playback, CanvasPastTheMemoryCeilingLeavesTheFirstImageAsDecoded) {
  setenv("GLIMRA_MAX_IMAGE_MB", "1", 1);
  // 600 x 600: the 8-bit picture fits in 1 MiB, its canvas of 4 bytes a pixel does not.
  const std::string make = std::string("/usr/bin/python3 -c \"import sys; from PIL import Image; ") +
                           "a = Image.new('P', (600, 600), 1); b = Image.new('P', (600, 600), 2); " +
                           "a.save(sys.argv[1], save_all=True, append_images=[b], duration=500)\" '" + path("big.gif") +
                           "'";
  if (runShell(make).code != 0) GTEST_SKIP() << "Pillow is needed";
  std::string shown;
  bool playing = true;
  runViewer(path("big.gif"), {[&] {
              shown = title();
              playing = viewer.playback != nullptr;
              headless::closeWindow(viewer.mainWindow);
            }});
  unsetenv("GLIMRA_MAX_IMAGE_MB");
  EXPECT_EQ(shown.find(" frame "), std::string::npos) << shown;
  EXPECT_FALSE(playing);
}

TEST_F(Playback, CopyOfATransparentPictureGivesItsPixelsWithTheirOpacity) {
  std::vector<uint8_t> pixels;  // blue, green, red, opacity
  runViewer(path("transparent.gif"), {[&] {
              command(viewer.mainWindow, IDM_COPY);
              headless::runUntilIdle();
              ASSERT_TRUE(OpenClipboard(viewer.mainWindow));
              auto block = static_cast<HGLOBAL>(GetClipboardData(CF_DIBV5));
              if (const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(block))) {
                EXPECT_EQ(header->biBitCount, 32);
                const auto *bytes = reinterpret_cast<const uint8_t *>(header + 1);
                pixels.assign(bytes, bytes + 8);
                GlobalUnlock(block);
              }
              CloseClipboard();
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 0, 0}));
}

TEST_F(Playback, PrintShowsTransparentPixelsOnTheCheckerboard) {
  ASSERT_TRUE(WriteProfileString("windows", "device", "Office,pdf,out.pdf"));
  headless::setPrinterPage({2400, 3300, 300, 300});
  runViewer(path("transparent.gif"), {[&] {
              command(viewer.mainWindow, IDM_PRINT);
              headless::closeWindow(viewer.mainWindow);
            }});
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  const glimra::platform::Surface &page = headless::printedDocuments()[0].pages.at(0);
  // The picture's two pixels, 1050 printer pixels each, from (150, 300) on.
  EXPECT_EQ(page.at(150 + 525, 310) & 0xFFFFFF, kRed);
  EXPECT_EQ(page.at(150 + 1050 + 525, 310) & 0xFFFFFF, kGrey);
}

// An open that fails releases the picture: the title then names none, as at
// a start without a file (no file name, no frame of the released one).
TEST_F(Playback, FailedOpenLeavesNothingOfTheReleasedPicture) {
  const std::string notes = path("notes.txt");
  ASSERT_TRUE(writeFile(notes, std::string_view("not a picture\n")));
  for (const char *file : {"anim.gif", "transparent.gif"}) {
    SCOPED_TRACE(file);
    chooseInFileDialog(notes);
    headless::answerMessageBox(IDOK);
    std::string shown;
    runViewer(path(file), {[&] { command(viewer.mainWindow, IDM_OPEN); },
                           [&] {
                             shown = title();
                             headless::closeWindow(viewer.mainWindow);
                           }});
    EXPECT_EQ(shown, "Glimra");
  }
}

TEST_F(Playback, SaveAsGifOfAFrameWithTransparentPixelsKeepsThem) {
  const std::string saved = path("kept.gif");
  // A typed .gif saves a GIF whatever the format panel says.
  chooseInFileDialog(saved);
  runViewer(path("anim.gif"), {[&] {
                                 headless::pressKey(kPauseKey);
                                 headless::pressKey(kNextFrameKey);
                                 headless::pressKey(kNextFrameKey);
                               },
                               [&] {
                                 command(viewer.mainWindow, IDM_SAVE);
                                 headless::closeWindow(viewer.mainWindow);
                               }});
  const std::vector<uint8_t> file = readFileBytes(saved);
  ASSERT_GT(file.size(), 13u + 768u + 8u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
  // The control extension after the 256-entry table marks a transparent colour.
  EXPECT_EQ(file[13 + 768], 0x21);
  EXPECT_EQ(file[13 + 768 + 1], 0xF9);
  EXPECT_EQ(file[13 + 768 + 3] & 1, 1);
}

// A BMP has no transparent colour: once the picture is saved as one, the
// window shows what the file holds (the colour in that palette slot), not
// the checkerboard.
TEST_F(Playback, SaveAsBmpShowsThePictureAsTheFileHoldsIt) {
  const std::string saved = path("plain.bmp");
  chooseInFileDialog(saved);
  std::string shown;
  std::vector<uint32_t> pixels;
  runViewer(path("transparent.gif"), {[&] {
              command(viewer.mainWindow, IDM_SAVE);
              headless::runUntilIdle();
              shown = title();
              pixels = row(0, 2);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(shown, "Glimra (plain.bmp 2x1x8 RGB)");
  // The saved file's second pixel: its index, then that colour-table entry.
  const std::vector<uint8_t> file = readFileBytes(saved);
  ASSERT_GT(file.size(), 54u);
  const size_t dataOffset = file[10] | file[11] << 8;
  ASSERT_GT(file.size(), dataOffset + 1);
  const size_t index = file[dataOffset + 1];
  ASSERT_LT(54 + 4 * index + 2, dataOffset);
  const uint32_t colour = file[54 + 4 * index + 2] << 16 | file[54 + 4 * index + 1] << 8 | file[54 + 4 * index];
  EXPECT_NE(colour, kGrey);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{kRed, colour}));
}

}  // namespace
}  // namespace viewer_test
