#include "glimra/tools/glimra-tool/tool_host.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/platform.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

static int warningsShown = 0;

static void printAndClose(HWND box) {
  if (glimra::platform::messageBoxType(box) == 0) return;
  ++warningsShown;
  char text[256];
  GetDlgItemText(box, MESSAGE_BOX_TEXT_ID, text, sizeof text);
  toolMessage(text);
  EndDialog(box, IDOK);
}

static const glimra::platform::HostHooks kToolHooks = {
    .modalStarted = printAndClose,
};

void startToolHost() {
  glimra::platform::installHost(&kToolHooks);
  warningsShown = 0;
  resetViewerState();
  viewer.optMemoryImage = true;
  // Batch work reads and writes the DIB block; a device bitmap is made only
  // for a conversion that needs one.
  viewer.optMemoryDibsOnly = true;
  viewer.optDecodeToScreen = false;
}

bool toolWarned() { return warningsShown > 0; }
