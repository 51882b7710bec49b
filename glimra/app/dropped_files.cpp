/*
 * Opens the first file of a drop, and keeps at most one drop made during long work, finishing the
 * one it replaces.
 */
#include "glimra/app/dropped_files.h"

#include "glimra/app/file_commands.h"
#include "glimra/app/viewer_state.h"

void openDroppedFiles(HWND window, HDROP drop) {
  char name[kFileNameSize];
  const bool named = DragQueryFile(drop, 0, name, sizeof name) > 0;
  DragFinish(drop);
  if (named) openNamedFile(window, name);
}

void keepDropForLater(HDROP drop) {
  if (viewer.droppedDuringWork) DragFinish(viewer.droppedDuringWork);
  viewer.droppedDuringWork = drop;
}

void deliverKeptDrop(HWND window) {
  HDROP drop = viewer.droppedDuringWork;
  if (!drop) return;
  viewer.droppedDuringWork = nullptr;
  // Only a successful post passes the handle on; in the other cases it is finished here.
  if (!window || !PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) DragFinish(drop);
}
