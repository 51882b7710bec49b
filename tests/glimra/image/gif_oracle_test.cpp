// GIFs that Pillow and ImageMagick wrote decode to the indices and colours
// that giflib finds in them.
#include <gtest/gtest.h>

#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/image_file.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_files.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

class GifOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (generatedFixtures().empty()) GTEST_SKIP() << "Pillow and ImageMagick are needed";
    glimra::headless::start();
    decodeAtLoad();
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
    HGLOBAL block = loadImage(path.c_str(), !viewer.optDecodeToScreen, viewerWork());
    ASSERT_NE(block, nullptr);
    const IndexedImage decoded = indexedPixels(block);
    GlobalFree(block);
    EXPECT_EQ(decoded.width, fixture.width);
    EXPECT_EQ(decoded.height, fixture.height);
    EXPECT_TRUE(decoded.indices == expected.indices);
    EXPECT_EQ(decoded.colours, expected.colours);
  }
  EXPECT_TRUE(warningsShown().empty());
}

}  // namespace
