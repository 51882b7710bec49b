// A fixture for tests that open files as the viewer's current image: the
// headless window system, GIFs decoded when loaded, and the image released
// after each test.
#ifndef TESTS_GLIMRA_APP_SUPPORT_OPENED_IMAGE_FIXTURE_H
#define TESTS_GLIMRA_APP_SUPPORT_OPENED_IMAGE_FIXTURE_H

#include <gtest/gtest.h>

#include "glimra/app/image_release.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/platform/headless/headless.h"

namespace imagetest {

class OpenedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::headless::start();
    decodeAtLoad();
  }
  void TearDown() override {
    releaseImage();
    glimra::headless::stop();
  }
};

}  // namespace imagetest

#endif
