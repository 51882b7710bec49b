// Frames played from a GIF's bytes: which images count as frames, what a cut
// file keeps, the delays and loop counts a player follows, and stepping
// back composing from the first frame again.
#include "glimra/image/gif_animation.h"

#include <gtest/gtest.h>

#include <string>

#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/reference_lzw.h"

using namespace imagetest;

namespace {

Bytes control(int disposal, int delay, int transparent = -1) {
  const int packed = (disposal << 2) | (transparent >= 0 ? 1 : 0);
  return {0x21,
          0xF9,
          4,
          static_cast<uint8_t>(packed),
          static_cast<uint8_t>(delay & 0xFF),
          static_cast<uint8_t>(delay >> 8),
          static_cast<uint8_t>(transparent < 0 ? 0 : transparent),
          0};
}

// A frame of one colour index over the image's rectangle.
Bytes plainFrame(const ImageSpec &image, uint8_t index) {
  return concat({gifDescriptor(image),
                 referenceRaster(2, std::vector<uint8_t>(static_cast<size_t>(image.width * image.height), index))});
}

// Three frames of 2 x 1 (indices 1, 2, 3; delays 0, 1 and 25 hundredths)
// with an image of 0 x 0 between the first two.
Bytes threeFrames(const Bytes &loop) {
  return concat({gifScreen({2, 1, 2}), loop, control(1, 0), plainFrame({0, 0, 2, 1}, 1), control(1, 7),
                 plainFrame({0, 0, 0, 0}, 0), control(1, 1), plainFrame({0, 0, 2, 1}, 2), control(1, 25),
                 plainFrame({0, 0, 2, 1}, 3), Bytes{0x3B}});
}

class GifAnimationTest : public ::testing::Test {
 protected:
  void TearDown() override { closeGifAnimation(a); }
  bool open(const Bytes &bytes) {
    bytes_ = bytes;
    return openGifAnimation(a, bytes_.data(), bytes_.size());
  }
  Bytes bytes_;
  GifAnimation a;
};

TEST_F(GifAnimationTest, ImagesWithoutPixelsAreNoFramesAndShortDelaysPlayAtATenth) {
  ASSERT_TRUE(open(threeFrames({})));
  ASSERT_EQ(a.frames.size(), 3u);
  EXPECT_EQ(gifFrameDelayMs(a, 0), 100);
  EXPECT_EQ(gifFrameDelayMs(a, 1), 100);
  EXPECT_EQ(gifFrameDelayMs(a, 2), 250);
  EXPECT_TRUE(gifNeedsComposition(a));
  EXPECT_FALSE(a.cut);
}

TEST_F(GifAnimationTest, LoopCountSaysHowManyPlaysFollowTheFirst) {
  struct Case {
    const char *name;
    Bytes loop;
    bool againAfter1, againAfter2, againAfter9999;
  } cases[] = {
      {"no looping extension: once", {}, false, false, false},
      {"0: for ever", gifLooping(0), true, true, true},
      {"1: twice", gifLooping(1), true, false, false},
      {"65535", gifLooping(65535), true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open(threeFrames(c.loop)));
    EXPECT_EQ(gifPlaysAgain(a, 1), c.againAfter1);
    EXPECT_EQ(gifPlaysAgain(a, 2), c.againAfter2);
    EXPECT_EQ(gifPlaysAgain(a, 9999), c.againAfter9999);
  }
}

TEST_F(GifAnimationTest, FrameTheFileEndsInsideIsDroppedAndTheOnesBeforeItStay) {
  Bytes cut = threeFrames({});
  cut.resize(cut.size() - 4);  // inside the last frame's data
  ASSERT_TRUE(open(cut));
  EXPECT_EQ(a.frames.size(), 2u);
  EXPECT_TRUE(a.cut);
  Bytes whole = threeFrames({});
  whole.pop_back();  // only the trailer missing: every frame is whole
  ASSERT_TRUE(open(whole));
  EXPECT_EQ(a.frames.size(), 3u);
  EXPECT_FALSE(a.cut);
}

TEST_F(GifAnimationTest, ShowingAnEarlierFrameComposesFromTheFirstAgain) {
  ASSERT_TRUE(open(threeFrames({})));
  ASSERT_TRUE(startGifCanvas(a, 1 << 20));
  const auto firstPixel = [&] { return a.composition.canvas[0]; };
  EXPECT_EQ(showGifFrame(a, 2), GifStatus::kDone);
  const uint32_t third = firstPixel();
  EXPECT_EQ(showGifFrame(a, 0), GifStatus::kDone);
  const uint32_t first = firstPixel();
  EXPECT_NE(first, third);
  EXPECT_EQ(a.composition.changed.right, 2) << "the whole canvas changed";
  showGifFrame(a, 2);
  EXPECT_EQ(firstPixel(), third);
}

TEST_F(GifAnimationTest, CanvasPastTheLimitIsRefused) {
  ASSERT_TRUE(open(threeFrames({})));
  EXPECT_FALSE(startGifCanvas(a, 7));
  EXPECT_TRUE(startGifCanvas(a, 8));
}

}  // namespace
