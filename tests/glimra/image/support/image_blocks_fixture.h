// A fixture for image tests: the headless window system, a scratch folder,
// and the image blocks a test keeps, freed after it.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_IMAGE_BLOCKS_FIXTURE_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_IMAGE_BLOCKS_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_files.h"
#include "glimra/platform/headless/headless.h"
#include "glimra/platform/platform.h"

namespace imagetest {

class ImageBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { glimra::headless::start(); }
  void TearDown() override {
    for (HGLOBAL block : blocks_) GlobalFree(block);
    glimra::headless::stop();
  }
  // Keeps a block until the test ends; null is passed through.
  HGLOBAL keep(HGLOBAL block) {
    if (block) blocks_.push_back(block);
    return block;
  }

  TempFolder dir_;
  std::vector<HGLOBAL> blocks_;
};

}  // namespace imagetest

#endif
