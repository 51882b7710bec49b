/*
 * Lets long image work run messages, show its progress and report warnings through one constant
 * table of hooks.
 */
#include "glimra/app/viewer_work.h"

#include "glimra/app/message_pump.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"

namespace {

void showPercentageInTitle(int percentage) {
  if (!viewer.mainWindow) return;
  char title[64];
  wsprintf(title, "%ls (%d%%)", "Glimra", percentage);
  SetWindowText(viewer.mainWindow, title);
}

// The text travels as an argument, so percent signs in it are not taken for formats.
void warnInBox(const char *text) { showWarning("%ls", text); }

const WorkHooks kViewerWork = {
    .pump = pumpMessages,
    .progress = showPercentageInTitle,
    .warn = warnInBox,
};

}  // namespace

const WorkHooks &viewerWork() { return kViewerWork; }
