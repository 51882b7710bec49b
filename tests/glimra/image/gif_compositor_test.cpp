/*
 * Checks how indexed GIF frames are composed onto a 32-bit canvas, with expected pixels written
 * out by hand. A test starts a composition, then passes frames to a helper that begins each one
 * with its placement and hands over its rows from the top. The canvas and the changed rectangle
 * are then compared. Disposal of a frame takes effect only when the next one begins, so tests of
 * it draw a further frame before looking. The fixture holds the one composition that the steps
 * share and ends it after each test.
 */
#include "glimra/image/gif_compositor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Colours 0 to 3: red, green, blue, white.
const uint8_t kColours[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
// Canvas pixels have alpha in the top byte, then red, green and blue, so opaque red is 0xFFFF0000.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u, kClear = kGifTransparentPixel;

struct Frame {
  int left, top, width, height;
  // An index of -1 means that the frame has no transparent colour.
  int transparentIndex;
  int disposal;
  std::vector<uint8_t> indices;  // width x height, rows from the top
};

// Beginning the frame first also carries out the disposal of the frame before it. Rows that lie
// off the screen are handed over too, which leaves the clipping to composeRow. The table is given
// as 4 colours, so higher indices lie past it.
void draw(GifComposition &c, const Frame &f) {
  const GifFramePlacement placement = {f.left, f.top, f.width, f.height, kColours, 4, f.transparentIndex, f.disposal};
  ASSERT_TRUE(beginComposedFrame(c, placement));
  for (int y = 0; y < f.height; ++y) composeRow(c, y, f.indices.data() + y * f.width, f.width);
}

std::vector<uint32_t> canvasOf(const GifComposition &c) {
  return std::vector<uint32_t>(c.canvas, c.canvas + static_cast<size_t>(c.width) * c.height);
}

class GifCompositorTest : public ::testing::Test {
 protected:
  // This also runs after tests that have ended the composition themselves or were refused one, so
  // ending must work on an already ended composition.
  void TearDown() override { endComposition(c); }
  GifComposition c{};
};

TEST_F(GifCompositorTest, FrameIsPlacedClippedToTheScreenAndItsTransparentIndexLeavesTheCanvas) {
  ASSERT_TRUE(startComposition(c, 3, 2));
  draw(c, {0, 0, 3, 2, -1, kGifLeaveInPlace, {0, 0, 0, 0, 0, 0}});
  // Reaches past the right and bottom edges; index 1 is transparent, 7 lies past the table.
  draw(c, {1, 1, 3, 2, 1, kGifLeaveInPlace, {2, 1, 2, 3, 3, 3}});
  // Only screen row 1, columns 1 and 2, is inside. Of the first row 2, 1, 2 the 2 gives blue, the
  // 1 leaves red, and the last falls past the edge.
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kRed, kRed, kRed, kRed, kBlue, kRed}));
  EXPECT_EQ(c.changed.left, 1);
  EXPECT_EQ(c.changed.top, 1);
  // Right and bottom are exclusive and clipped to the screen. The transparent pixel in column 2
  // still counts as part of the changed rectangle.
  EXPECT_EQ(c.changed.right, 3);
  EXPECT_EQ(c.changed.bottom, 2);
  // Index 7 is past the four colours and gives opaque black; it is not treated as transparent.
  draw(c, {0, 0, 2, 1, -1, kGifLeaveInPlace, {7, 3}});
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kBlack, kWhite, kRed, kRed, kBlue, kRed}));
}

TEST_F(GifCompositorTest, CanvasStartsTransparentAndStartsSoAgain) {
  ASSERT_TRUE(startComposition(c, 2, 1));
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kClear, kClear}));
  draw(c, {0, 0, 2, 1, -1, kGifRestorePrevious, {0, 0}});
  EXPECT_FALSE(compositionHasTransparency(c));
  restartComposition(c);
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kClear, kClear}));
  EXPECT_TRUE(compositionHasTransparency(c));
  // Only the left pixel is drawn, so the right one would show any red left from before the
  // restart.
  draw(c, {0, 0, 1, 1, -1, kGifLeaveInPlace, {1}});
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kGreen, kClear})) << "nothing of before the restart comes back";
}

// Each disposal of a first frame over a green canvas, seen once the second
// frame (which covers the middle pixel only) is drawn.
TEST_F(GifCompositorTest, DisposalOfTheFrameShownComesBeforeTheNextFrame) {
  struct Case {
    const char *name;
    int disposal;
    int transparentIndex;
    std::vector<uint32_t> expected;
    // The right edge comes before the left one in the rows below: 2, 1 is the single pixel from 1
    // to 2, while 3, 0 also takes in the disposed frame.
    int changedRight;  // what the third frame changed: from the disposed frame's left on, or its own pixel
    int changedLeft;
  };
  const Case cases[] = {
      {"unspecified leaves it", kGifDisposalUnspecified, -1, {kRed, kBlue, kRed, kGreen}, 2, 1},
      {"leave in place", kGifLeaveInPlace, -1, {kRed, kBlue, kRed, kGreen}, 2, 1},
      {"background, opaque frame", kGifRestoreBackground, -1, {kClear, kBlue, kClear, kGreen}, 3, 0},
      {"background, transparent frame", kGifRestoreBackground, 3, {kClear, kBlue, kClear, kGreen}, 3, 0},
      {"previous", kGifRestorePrevious, -1, {kGreen, kBlue, kGreen, kGreen}, 3, 0},
      {"unknown value leaves it", 5, -1, {kRed, kBlue, kRed, kGreen}, 2, 1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(startComposition(c, 4, 1));
    draw(c, {0, 0, 4, 1, -1, kGifLeaveInPlace, {1, 1, 1, 1}});
    // The frame covers columns 0 to 2, so column 3 stays green whatever the disposal does.
    draw(c, {0, 0, 3, 1, k.transparentIndex, k.disposal, {0, 0, 0}});
    draw(c, {1, 0, 1, 1, -1, kGifLeaveInPlace, {2}});
    EXPECT_EQ(canvasOf(c), k.expected);
    EXPECT_EQ(c.changed.left, k.changedLeft);
    EXPECT_EQ(c.changed.right, k.changedRight);
    endComposition(c);
  }
}

TEST_F(GifCompositorTest, RestoreToPreviousOverAnotherRestoreGoesBackTwice) {
  ASSERT_TRUE(startComposition(c, 2, 1));
  draw(c, {0, 0, 2, 1, -1, kGifLeaveInPlace, {1, 1}});
  draw(c, {0, 0, 1, 1, -1, kGifRestorePrevious, {0}});
  // The red pixel is undone before the canvas is saved for this frame. Saving first would bring
  // the red back at the next restore.
  draw(c, {1, 0, 1, 1, -1, kGifRestorePrevious, {2}});
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kGreen, kBlue}));
  // A frame of no size draws nothing, but beginning it still disposes of the blue one.
  draw(c, {0, 0, 0, 0, -1, kGifLeaveInPlace, {}});
  EXPECT_EQ(canvasOf(c), (std::vector<uint32_t>{kGreen, kGreen}));
}

TEST_F(GifCompositorTest, FrameWhollyOffTheScreenChangesNothing) {
  ASSERT_TRUE(startComposition(c, 2, 2));
  draw(c, {5, 0, 2, 1, -1, kGifRestoreBackground, {0, 0}});
  draw(c, {0, 9, 1, 1, -1, kGifRestorePrevious, {0}});
  EXPECT_EQ(canvasOf(c), std::vector<uint32_t>(4, kClear));
  // An empty changed rectangle is one whose left is not below its right.
  EXPECT_GE(c.changed.left, c.changed.right);
}

TEST_F(GifCompositorTest, ScreenSidesOutsideOneTo65535AreRefused) {
  EXPECT_FALSE(startComposition(c, 0, 5));
  EXPECT_FALSE(startComposition(c, 5, 65536));
  // A refused start must leave no canvas behind.
  EXPECT_EQ(c.canvas, nullptr);
}

}  // namespace
