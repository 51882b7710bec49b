// Work put off to the next paint ("Decode to Screen"): a GIF decoded onto the
// window row by row and a dither drawn while it runs, and closing the window
// in the middle of long work.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/early_decode.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

const std::string kSampleGif = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif";
// Both sizes must match the sample file, because they also stand in the expected title
// "320x200x8". The progress check relies on the 200 rows as well: two rows make one percent.
constexpr int kSampleWidth = 320;
constexpr int kSampleHeight = 200;

using Rows = std::vector<std::vector<uint32_t>>;

// The client's rows, each width pixels.
Rows clientRows(int width, int height) {
  // The mask drops the top byte of each pixel, so rows compare by colour alone.
  const auto &surface = headless::clientPixels(viewer.mainWindow);
  Rows rows(height);
  // The result has height rows even when the surface is smaller. Rows or pixels beyond its edge
  // are left out, so such rows are short or empty.
  for (int y = 0; y < height && y < surface.height; ++y) {
    for (int x = 0; x < width && x < surface.width; ++x) rows[y].push_back(surface.at(x, y) & 0xFFFFFF);
  }
  return rows;
}

// Rows of an interlaced picture in the order they are decoded.
std::vector<int> interlaceOrder(int height) {
  std::vector<int> order;
  // Pass p starts at first[p] and moves on by step[p], which reaches every row exactly once. Ten
  // rows come out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  const int first[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = first[pass]; y < height; y += step[pass]) order.push_back(y);
  }
  return order;
}

// The rows of shown that equal those of finished, in ascending order.
std::vector<int> finishedRows(const Rows &shown, const Rows &finished) {
  // Only equality is tested, so a row that already looked like its final state counts as finished
  // too. The callers need pictures whose undone rows differ from the finished ones. finished must
  // have at least as many rows as shown.
  std::vector<int> rows;
  for (size_t y = 0; y < shown.size(); ++y) {
    if (shown[y] == finished[y]) rows.push_back(static_cast<int>(y));
  }
  return rows;
}

struct Progress {
  int percent;
  Rows shown;
};

class DeferredWork : public ViewerSession {
 protected:
  // Records the client, and whether the busy menu was shown, at every
  // progress title ("Glimra (N%)").
  void recordProgress(int width, int height) {
    recordTitles();
    // Size and fixture pointer are captured by value because the callback runs long after
    // recordProgress has returned.
    onTitle = [this, width, height](const std::string &title) {
      int percent = 0;
      // The normal title has no number after the bracket, as in "Glimra (sample.gif ...", so
      // sscanf converts nothing and the title is skipped.
      if (std::sscanf(title.c_str(), "Glimra (%d%%)", &percent) != 1) return;
      progress.push_back({percent, clientRows(width, height)});
      char busyItem[16] = "";
      GetMenuString(GetMenu(viewer.mainWindow), IDM_BUSY, busyItem, sizeof busyItem, MF_BYCOMMAND);
      // In the Win32 API a missing item gives -1, which has the MF_GRAYED bit set as well. The
      // comparison of the item's text is what tells a missing item from a greyed one.
      const bool greyed = (GetMenuState(GetMenu(viewer.mainWindow), IDM_BUSY, MF_BYCOMMAND) & MF_GRAYED) != 0;
      // The flag is combined with its old value, so a single title without the busy menu leaves it
      // false for the rest of the test.
      busyMenuShown = busyMenuShown && viewer.busy && std::string(busyItem) == "Busy" && greyed;
    };
  }

  void expectGifFillsTheWindowInInterlaceOrder(bool early);

  // Stays true if no progress title arrives at all, so tests that rely on it also check that
  // progress is not empty.
  bool busyMenuShown = true;

  std::vector<Progress> progress;
};

// The GIF is decoded in the paint, or on the worker that started with the
// viewer: the window and its titles show the same either way.
void DeferredWork::expectGifFillsTheWindowInInterlaceOrder(bool early) {
  Rows decodedAtOpen;
  runViewer("", {[&] {
                   viewer.optDecodeToScreen = false;
                   setFileName(kSampleGif.c_str());
                   ASSERT_TRUE(openImage(viewer.mainWindow));
                 },
                 [&] {
                   decodedAtOpen = clientRows(kSampleWidth, kSampleHeight);
                   headless::closeWindow(viewer.mainWindow);
                 }});

  if (early) startEarlyDecode(kSampleGif.c_str());
  std::string finalTitle;
  Rows finished;
  runViewer("", {[&] {
              recordProgress(kSampleWidth, kSampleHeight);
              setFileName(kSampleGif.c_str());
              ASSERT_TRUE(openImage(viewer.mainWindow));
              EXPECT_TRUE(viewer.gifDecodePending);
              BITMAPINFOHEADER header;
              readDibInfo(viewer.imageHeader, &header);
              EXPECT_EQ(earlyDecodeMatches(kSampleGif.c_str(), header), early);
              UpdateWindow(viewer.mainWindow);  // decodes onto the window
              UpdateWindow(viewer.mainWindow);  // the normal paint that follows
              finalTitle = headless::title(viewer.mainWindow);
              finished = clientRows(kSampleWidth, kSampleHeight);
              EXPECT_FALSE(viewer.gifDecodePending);
              EXPECT_NE(viewer.imageBitmap, nullptr);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(finalTitle, "Glimra (sample.gif 320x200x8 RGB)");
  EXPECT_TRUE(busyMenuShown);
  EXPECT_EQ(finished, decodedAtOpen);

  ASSERT_EQ(progress.size(), 100u);
  const std::vector<int> order = interlaceOrder(kSampleHeight);
  for (size_t i = 0; i < progress.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "title " << i + 1 << "%");
    EXPECT_EQ(progress[i].percent, static_cast<int>(i) + 1);
    // A percent more is shown at every second of the 200 rows.
    std::vector<int> done(order.begin(), order.begin() + 2 * (i + 1));
    std::sort(done.begin(), done.end());
    EXPECT_EQ(finishedRows(progress[i].shown, finished), done);
  }
}

TEST_F(DeferredWork, GifFillsTheWindowInInterlaceOrderWithProgressInTitle) {
  expectGifFillsTheWindowInInterlaceOrder(false);
}

TEST_F(DeferredWork, GifDecodedEarlyFillsTheWindowAsInThePaint) { expectGifFillsTheWindowInInterlaceOrder(true); }

// An early decode of another file than the one opened is dropped; so is
// one of a file that is no GIF.
TEST_F(DeferredWork, EarlyDecodeServesOnlyTheGifItWasStartedFor) {
  const std::string other = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/make-sample.py";
  startEarlyDecode(other.c_str());
  BITMAPINFOHEADER header = {};
  header.biWidth = kSampleWidth;
  header.biHeight = kSampleHeight;
  header.biBitCount = 8;
  EXPECT_FALSE(earlyDecodeMatches(other.c_str(), header));
  startEarlyDecode(kSampleGif.c_str());
  EXPECT_TRUE(earlyDecodeMatches(kSampleGif.c_str(), header));
  keepEarlyDecodeOnlyFor(other.c_str());
  EXPECT_FALSE(earlyDecodeMatches(kSampleGif.c_str(), header));
}

// The normal title follows the last row at once: before the device bitmap,
// which takes a while for a big picture, is made.
TEST_F(DeferredWork, NormalTitleReturnsBeforeTheDeviceBitmapIsMade) {
  // Starts as the failing value, so the test also fails when the expected title never appears.
  bool bitmapAtFinalTitle = true;
  bool bitmapAfter = false;
  runViewer("", {[&] {
              recordTitles();
              onTitle = [&](const std::string &title) {
                if (title == "Glimra (sample.gif 320x200x8 RGB)") bitmapAtFinalTitle = viewer.imageBitmap != nullptr;
              };
              setFileName(kSampleGif.c_str());
              ASSERT_TRUE(openImage(viewer.mainWindow));
              UpdateWindow(viewer.mainWindow);  // decodes onto the window
              bitmapAfter = viewer.imageBitmap != nullptr;
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_FALSE(bitmapAtFinalTitle) << "the title waited for the device bitmap";
  EXPECT_TRUE(bitmapAfter);
}

TEST_F(DeferredWork, DitherRunsAtNextPaintDrawingRowsFromTheBottomUpOverTheOldPicture) {
  const TestPicture picture = patternPicture(40, 30, 24);
  const std::string file = bmpFile("dither.bmp", picture);
  Rows before, finished;
  runViewer(file, {[&] {
              // The old picture has to be saved before the command, since the dither later draws
              // over it.
              before = clientRows(40, 30);
              recordProgress(40, 30);
              command(viewer.mainWindow, IDM_MONO_DITHER);
              BITMAPINFOHEADER info{};
              readDibInfo(viewer.imageDib, &info);
              // The command has only noted the request so far: two colours are pending while the
              // image still has its 24 bits. The paint below turns this round.
              EXPECT_EQ(viewer.pendingDither.colourCount, 2);
              EXPECT_EQ(info.biBitCount, 24);
              UpdateWindow(viewer.mainWindow);  // runs the dither
              UpdateWindow(viewer.mainWindow);  // the normal paint that follows
              readDibInfo(viewer.imageDib, &info);
              EXPECT_EQ(info.biBitCount, 1);
              EXPECT_EQ(viewer.pendingDither.colourCount, 0);
              finished = clientRows(40, 30);
              EXPECT_FALSE(viewer.busy);
              EXPECT_NE(GetMenu(viewer.mainWindow), viewer.busyMenu);
              char first[16] = "";
              GetMenuString(GetMenu(viewer.mainWindow), 0, first, sizeof first, MF_BYPOSITION);
              EXPECT_STREQ(first, "&File");
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_TRUE(busyMenuShown);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().percent, 100);
  size_t lastDone = 0;
  for (const Progress &p : progress) {
    SCOPED_TRACE(testing::Message() << "title " << p.percent << "%");
    const std::vector<int> done = finishedRows(p.shown, finished);
    // Needed before back() and front(), which are undefined on an empty vector.
    ASSERT_FALSE(done.empty());
    // The finished rows are a block at the bottom; above it the old picture.
    EXPECT_EQ(done.back(), 29);
    // The rows are distinct and ascending and end at 29, so this count proves there is no gap: a
    // block starting at row 20 must have 10 rows.
    EXPECT_EQ(done.size(), static_cast<size_t>(30 - done.front()));
    for (int y = 0; y < done.front(); ++y) EXPECT_EQ(p.shown[y], before[y]) << "row " << y;
    // Equal counts are allowed, as a title may come without a new finished row.
    EXPECT_GE(done.size(), lastDone);
    lastDone = done.size();
  }
  for (const auto &row : finished) {
    for (uint32_t colour : row) EXPECT_TRUE(colour == 0 || colour == 0xFFFFFF) << std::hex << colour;
  }
}

TEST_F(DeferredWork, ClosingDuringDeferredDitherReleasesImageAndEndsWithZero) {
  const std::string file = bmpFile("close.bmp", patternPicture(100, 60, 24));
  bool windowLeft = true;
  bool imageLeft = true;
  const int code = runViewer(file, {[&] {
                               recordProgress(100, 60);
                               command(viewer.mainWindow, IDM_MONO_DITHER);
                               // The close request comes while the dither is still pending. The
                               // paint after it starts the dither, which is given up on the way:
                               // some progress is recorded, but the last title stays below 100%.
                               headless::closeWindow(viewer.mainWindow);
                               UpdateWindow(viewer.mainWindow);
                               imageLeft = viewer.imageDib != nullptr || viewer.imageLoaded;
                               windowLeft = IsWindow(viewer.mainWindow);
                             }});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(imageLeft);
  EXPECT_FALSE(windowLeft);
  ASSERT_FALSE(progress.empty());
  EXPECT_LT(progress.back().percent, 100);
}

TEST_F(DeferredWork, ClosingDuringResizeReleasesImageAndDestroysWindowAtNextPaint) {
  const std::string file = bmpFile("resize.bmp", patternPicture(100, 60, 24));
  bool imageLeft = true;
  bool windowAfterResize = false;
  const int code = runViewer(file, {[&] {
                               command(viewer.mainWindow, IDM_DECODE_TO_SCREEN);
                               headless::closeWindow(viewer.mainWindow);
                               // No UpdateWindow follows here, so the work runs inside this
                               // command. When it returns, the image is already released but the
                               // window still exists; it goes later, before runViewer ends with 0.
                               command(viewer.mainWindow, IDM_VGA_DITHER);
                               imageLeft = viewer.imageDib != nullptr || viewer.imageLoaded;
                               windowAfterResize = IsWindow(viewer.mainWindow);
                             }});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(imageLeft);
  EXPECT_TRUE(windowAfterResize);
  EXPECT_TRUE(viewer.quitRequested);
}

}  // namespace
}  // namespace viewer_test
