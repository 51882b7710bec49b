/*
 * Brackets one run: the start resets the viewer's state before setting its options, and the end
 * releases the image before resetting the window system.
 */
#include "fuzz/support/viewer_host.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/platform.h"

namespace {

void closeWarning(HWND box) {
  // A modal whose message box type is 0 is left alone here.
  if (glimra::platform::messageBoxType(box) != 0) EndDialog(box, IDOK);
}

const glimra::platform::HostHooks kFuzzHooks = {
    .modalStarted = closeWarning,
};

}  // namespace

void startFuzzViewer() {
  glimra::platform::installHost(&kFuzzHooks);
  resetViewerState();
  viewer.optMemoryImage = true;
  viewer.optMemoryDibsOnly = false;
  viewer.optDecodeToScreen = false;
}

void endFuzzViewer() {
  releaseImage();
  glimra::platform::resetWindowSystem();
}
