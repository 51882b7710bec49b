// The viewer's side of the image tests: the warnings it showed, the options
// for decoding a GIF when it is loaded, and a fixture with those options.
#ifndef TESTS_GLIMRA_APP_SUPPORT_VIEWER_IMAGES_H
#define TESTS_GLIMRA_APP_SUPPORT_VIEWER_IMAGES_H

#include <string>
#include <vector>

#include "glimra/image/support/image_blocks_fixture.h"

namespace imagetest {

// The texts of the warning boxes shown since the host started.
std::vector<std::string> warningsShown();

// Sets the options for loading into memory with a GIF decoded at once.
void decodeAtLoad();

// The image blocks fixture with the viewer's options reset for loading.
class ViewerBlocksTest : public ImageBlocksTest {
 protected:
  void SetUp() override {
    ImageBlocksTest::SetUp();
    decodeAtLoad();
  }
};

}  // namespace imagetest

#endif
