// A picture drawn from its file band by band.
#include <gtest/gtest.h>
#include <unistd.h>

#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

class DrawFromFile : public ViewerSession {};

// A file cut short keeps its bottom rows (stored first); the rows it lacks
// show colour 0, the same whether the picture is drawn from the file or
// held in memory.
TEST_F(DrawFromFile, CutFileShowsTheRowsItHoldsBothWays) {
  const TestPicture picture = patternPicture(20, 16, 8);
  const std::string file = bmpFile("cut.bmp", picture);
  const int rowsKept = 6;
  const off_t dataStart = 14 + 40 + 256 * 4;
  ASSERT_EQ(truncate(file.c_str(), dataStart + rowsKept * 20 + 7), 0);  // and a part of the next row
  TestPicture expected = picture;
  for (int y = 0; y < picture.height - rowsKept; ++y) {
    for (int x = 0; x < picture.width; ++x) expected.pixels[static_cast<size_t>(y) * picture.width + x] = 0;
  }
  for (int x = 0; x < 7; ++x) {
    const int y = picture.height - rowsKept - 1;
    expected.pixels[static_cast<size_t>(y) * picture.width + x] =
        picture.pixels[static_cast<size_t>(y) * picture.width + x];
  }
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "from the file");
    std::string mismatches = "unread";
    runViewer("", {[&] {
                     viewer.optMemoryImage = inMemory;
                     std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", file.c_str());
                     ASSERT_TRUE(openImage(viewer.mainWindow));
                     EXPECT_EQ(viewer.imageDib != nullptr, inMemory);
                   },
                   [&] {
                     mismatches = clientMismatches(viewer.mainWindow, expected);
                     headless::closeWindow(viewer.mainWindow);
                   }});
    EXPECT_EQ(mismatches, "");
  }
}

}  // namespace
}  // namespace viewer_test
