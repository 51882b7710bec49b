// GIFs that Pillow and ImageMagick wrote decode to the indices and colours
// that giflib finds in them.
#include <gtest/gtest.h>

#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_picture_block.h"
#include "glimra/image/support/image_files.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Each generated GIF fixture is decoded twice, by giflib and by decodeGifBytes, and size, indices
// and colours are compared.
class GifOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip macro returns from SetUp, so the headless platform is not started and the test body
    // does not run.
    if (generatedFixtures().empty()) GTEST_SKIP() << "Pillow and ImageMagick are needed";
    glimra::headless::start();
  }
  void TearDown() override { glimra::headless::stop(); }
};

TEST_F(GifOracleTest, OtherProgramsGifsDecodeAsGiflibDecodesThem) {
  for (const Fixture &fixture : generatedFixtures()) {
    if (fixture.kind != "gif") continue;
    SCOPED_TRACE(fixture.name);
    const std::string path = fixturePath(fixture.name);
    IndexedImage expected;
    ASSERT_TRUE(giflibCanvas(path, &expected));
    GifStatus status;
    HGLOBAL block = decodeGifBytes(readFileBytes(path), &status);
    EXPECT_EQ(status, GifStatus::kDone);
    // indexedPixels locks the block, so a null one must stop the test here.
    ASSERT_NE(block, nullptr);
    const IndexedImage decoded = indexedPixels(block);
    // The pixels were copied into decoded, so the block can go before the comparisons.
    GlobalFree(block);
    EXPECT_EQ(decoded.width, fixture.width);
    EXPECT_EQ(decoded.height, fixture.height);
    EXPECT_TRUE(decoded.indices == expected.indices);
    EXPECT_EQ(decoded.colours, expected.colours);
  }
}

}  // namespace
