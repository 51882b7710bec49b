/*
 * Picks message box texts out of the host's modals, and resets the viewer's state before clearing
 * the decode-to-screen option, so the reset can't undo it.
 */
#include "glimra/app/support/viewer_images.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"

namespace imagetest {

std::vector<std::string> warningsShown() {
  std::vector<std::string> texts;
  for (const auto &modal : glimra::headless::shownModals()) {
    if (modal.messageBox) texts.push_back(modal.text);
  }
  return texts;
}

void decodeAtLoad() {
  resetViewerState();
  viewer.optDecodeToScreen = false;
}

}  // namespace imagetest
