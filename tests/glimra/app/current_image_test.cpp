// Installing a header block as the viewer's current image: its colours
// become the palette and the table turns into palette indices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glimra/app/current_image.h"
#include "glimra/app/image_release.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Installs hand-made header blocks with setImageHeader and checks what that leaves in the global
// viewer state. One block has five colours and must end up with a palette and a rewritten table;
// the other has a depth without a palette and must bring a warning. The viewer holds the block in
// both cases, so the tests do not free it themselves and TearDown calls releaseImage.
std::vector<PALETTEENTRY> entriesOf(HPALETTE palette) {
  // Given no buffer, GetPaletteEntries returns the number of entries, which sizes the vector for
  // the second call.
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

// A header of 16 bits per pixel, which no palette can hold.
BITMAPINFOHEADER sixteenBits() {
  BITMAPINFOHEADER header = {};
  header.biSize = 40;
  header.biWidth = 10;
  header.biHeight = 3;
  header.biPlanes = 1;
  header.biBitCount = 16;
  return header;
}

class CurrentImageTest : public ::testing::Test {
 protected:
  void SetUp() override { glimra::headless::start(); }
  void TearDown() override {
    releaseImage();
    glimra::headless::stop();
  }
};

TEST_F(CurrentImageTest, SetImageHeaderRewritesTheColoursAsIndices) {
  HGLOBAL header = makeHeaderBlock(4, 4, distinctColours(5).data(), 5);
  auto *locked = static_cast<BITMAPINFOHEADER *>(GlobalLock(header));
  locked->biBitCount = 8;
  GlobalUnlock(header);
  ASSERT_TRUE(setImageHeader(header));
  EXPECT_EQ(viewer.imageHeader, header);
  EXPECT_TRUE(viewer.paletteIndexed);
  EXPECT_TRUE(viewer.imageLoaded);
  EXPECT_EQ(entriesOf(viewer.imagePalette).size(), 5u);
  uint16_t words[5];
  // The table starts after the 40-byte header. Its entries are now 16-bit palette indices, so five
  // colours take 10 bytes and must read 0, 1, 2, 3, 4.
  std::memcpy(words, static_cast<uint8_t *>(GlobalLock(header)) + 40, sizeof words);
  GlobalUnlock(header);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(words[i], i);
}

TEST_F(CurrentImageTest, SetImageHeaderWithoutPaletteWarnsAndKeepsTheBlock) {
  HGLOBAL header = GlobalAlloc(GHND, 40);
  const BITMAPINFOHEADER sixteen = sixteenBits();
  std::memcpy(GlobalLock(header), &sixteen, sizeof sixteen);
  GlobalUnlock(header);
  EXPECT_FALSE(setImageHeader(header));
  // A false result does not hand the block back: it is still the viewer's, and freeing it here
  // would leave viewer.imageHeader dangling.
  EXPECT_EQ(viewer.imageHeader, header);
  EXPECT_EQ(viewer.imagePalette, nullptr);
  EXPECT_FALSE(viewer.paletteIndexed);
  EXPECT_EQ(warningsShown(), std::vector<std::string>{"CreatePalette() Failed"});
}

}  // namespace
