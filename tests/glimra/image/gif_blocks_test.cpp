// The GIF block walk on bytes: what each block says comes back in the
// result, from memory and through a reader alike, and a damaged file stops
// the walk with the reason.
#include "glimra/image/gif_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/gif_sources.h"
#include "glimra/image/support/reference_lzw.h"

using namespace imagetest;

namespace {

// Builds a graphic control extension: introducer, label, block size 4, the packed byte, the delay
// with its low byte first, the transparent index and the terminator. A delay of 300 goes in as
// 0x2C, 0x01, so a reader that takes only one byte of it is caught.
Bytes graphicControl(int packed, int delay, int transparent) {
  return {0x21, 0xF9, 4, static_cast<uint8_t>(packed), static_cast<uint8_t>(delay & 0xFF),
          static_cast<uint8_t>(delay >> 8), static_cast<uint8_t>(transparent), 0};
}

// Two frames: a transparent one restored to background after 7 hundredths,
// then an interlaced one with its own table; a comment between them.
Bytes animation() {
  ImageSpec second{2, 1, 3, 2};
  second.interlaced = true;
  second.localColourBits = 2;
  // The packed byte holds the disposal from bit 2 up, the wait for input in bit 1 and the
  // transparency flag in bit 0. So (2 << 2) | 1 is disposal 2 with a transparent index, and (1 <<
  // 2) | 2 is disposal 1, waiting, with none. The rasters hold 5 x 4 = 20 and 3 x 2 = 6 pixels,
  // just filling their frames.
  return concat({gifScreen({5, 4, 3, 6}), gifLooping(0), graphicControl((2 << 2) | 1, 7, 5), gifDescriptor({0, 0, 5, 4}),
                 referenceRaster(3, std::vector<uint8_t>(20, 5)), Bytes{0x21, 0xFE, 2, 'h', 'i', 0},
                 graphicControl((1 << 2) | 2, 300, 0), gifDescriptor(second),
                 referenceRaster(2, std::vector<uint8_t>(6, 3)), Bytes{0x3B}});
}

void expectAnimation(const GifBlocks &blocks) {
  EXPECT_EQ(std::string(blocks.signature, 6), "GIF89a");
  EXPECT_EQ(blocks.screenWidth, 5);
  EXPECT_EQ(blocks.screenHeight, 4);
  EXPECT_EQ(blocks.background, 6);
  ASSERT_EQ(blocks.globalTable.size(), 8u);
  // Entry i of the global table is i, 255 - i, 3i, so entry 2 is 2, 253, 6. Three different values
  // show up swapped channels.
  EXPECT_EQ(blocks.globalTable[2].red, 2);
  EXPECT_EQ(blocks.globalTable[2].green, 253);
  EXPECT_EQ(blocks.globalTable[2].blue, 6);
  EXPECT_EQ(blocks.loopCount, 0);
  // The size must be right before the elements are read below. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(blocks.images.size(), 2u);

  const GifImage &first = blocks.images[0];
  EXPECT_TRUE(first.hasControl);
  EXPECT_EQ(first.control.disposal, kGifRestoreBackground);
  EXPECT_EQ(first.control.delay, 7);
  EXPECT_EQ(first.control.transparentIndex, 5);
  EXPECT_FALSE(first.control.waitsForInput);
  EXPECT_TRUE(first.localTable.empty());
  // Comparing addresses proves that the image refers to the shared table itself and not to an
  // equal copy.
  EXPECT_EQ(&gifImageColours(blocks, first), &blocks.globalTable);

  const GifImage &second = blocks.images[1];
  EXPECT_EQ(second.left, 2);
  EXPECT_EQ(second.top, 1);
  EXPECT_EQ(second.width, 3);
  EXPECT_EQ(second.height, 2);
  EXPECT_TRUE(second.interlaced);
  EXPECT_EQ(second.control.disposal, kGifLeaveInPlace);
  EXPECT_EQ(second.control.delay, 300);
  // This control block carries 0 as its transparent byte, but its flag is clear, so the index must
  // come back as -1 and not as colour 0.
  EXPECT_EQ(second.control.transparentIndex, -1);
  EXPECT_TRUE(second.control.waitsForInput);
  ASSERT_EQ(second.localTable.size(), 4u);
  EXPECT_EQ(second.localTable[1].red, 254);
  EXPECT_EQ(&gifImageColours(blocks, second), &second.localTable);
}

TEST(GifBlocksTest, EveryBlockOfAnAnimationIsReturned) {
  const Bytes file = animation();
  GifSource source;
  startMemorySource(source, file.data(), file.size());
  GifBlocks blocks;
  EXPECT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
  expectAnimation(blocks);
  // Each image's offsets point at its separator and its minimum code size.
  for (const GifImage &image : blocks.images) {
    EXPECT_EQ(file[image.descriptorOffset], 0x2C);
    // The address tells the first image from the second, which works only while the loop variable
    // is a reference into the vector.
    EXPECT_EQ(file[image.dataOffset], &image == &blocks.images[0] ? 3 : 2);
  }
}

TEST(GifBlocksTest, AReaderGivingFewBytesAtATimeReadsTheSame) {
  const Bytes file = animation();
  // Pieces of 1 split every two-byte field, 7 falls at odd places inside blocks, and 4096 is more
  // than the whole file.
  for (size_t piece : {1u, 7u, 4096u}) {
    SCOPED_TRACE(piece);
    TrickleReader reader(file, piece);
    GifSource source;
    startReaderSource(source, reader);
    GifBlocks blocks;
    EXPECT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
    expectAnimation(blocks);
  }
}

TEST(GifBlocksTest, AnImageLimitStopsAtThatImagesData) {
  const Bytes file = animation();
  GifSource source;
  startMemorySource(source, file.data(), file.size());
  GifBlocks blocks;
  EXPECT_EQ(readGifBlocks(source, blocks, 1), GifStatus::kImageLimit);
  ASSERT_EQ(blocks.images.size(), 1u);
  // The walk stops on the minimum code size byte, before the raster, so a caller can go on to
  // decode from there.
  EXPECT_EQ(gifOffset(source), blocks.images[0].dataOffset);
}

TEST(GifBlocksTest, DamageStopsTheWalkWithItsReasonKeepingWhatCameBefore) {
  const Bytes file = animation();
  GifSource probe;
  startMemorySource(probe, file.data(), file.size());
  GifBlocks whole;
  readGifBlocks(probe, whole);
  // The cut points are taken from a walk over the undamaged file, so they stay right if the blocks
  // before the second image change length.
  const size_t secondAt = whole.images[1].descriptorOffset;
  struct Case {
    Bytes bytes;
    GifStatus status;
    // Images whose descriptor was complete before the damage. Five bytes into the second
    // descriptor, that image does not count yet.
    size_t images;
  } cases[] = {
      {Bytes(file.begin(), file.begin() + 10), GifStatus::kFileEnded, 0},
      {Bytes(file.begin(), file.begin() + 20), GifStatus::kFileEnded, 0},  // inside the global table
      {Bytes(file.begin(), file.begin() + static_cast<long>(secondAt) + 5), GifStatus::kFileEnded, 1},
      {Bytes(file.begin(), file.end() - 1), GifStatus::kFileEnded, 2},  // no trailer
      {concat({Bytes(file.begin(), file.begin() + static_cast<long>(secondAt)), Bytes{0x99}}), GifStatus::kBadBlock,
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes.size());
    GifSource source;
    startMemorySource(source, c.bytes.data(), c.bytes.size());
    GifBlocks blocks;
    EXPECT_EQ(readGifBlocks(source, blocks), c.status);
    EXPECT_EQ(blocks.images.size(), c.images);
  }
}

TEST(GifBlocksTest, LoopCountIsTheApplicationExtensionsAndMinusOneWithout) {
  const Bytes once = concat({gifScreen({1, 1, 1}), gifLooping(3), gifDescriptor({0, 0, 1, 1}),
                             referenceRaster(2, {1}), Bytes{0x3B}});
  const Bytes plain = simpleGif({1, 1, 1}, {0, 0, 1, 1}, 2, {1});
  // The pairs hold copies of the bytes and live as long as the loop, so the source can point into
  // them.
  for (const auto &[bytes, loops] : {std::pair{once, 3}, std::pair{plain, -1}}) {
    GifSource source;
    startMemorySource(source, bytes.data(), bytes.size());
    GifBlocks blocks;
    EXPECT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
    EXPECT_EQ(blocks.loopCount, loops);
    EXPECT_FALSE(blocks.images.at(0).hasControl);
  }
}

}  // namespace
