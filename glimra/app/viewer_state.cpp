/*
 * Defines the shared viewer record, its reset and the test for an empty selection.
 */
#include "glimra/app/viewer_state.h"

#include "glimra/app/image_release.h"

ViewerState viewer;

void resetViewerState() {
  // Comes before the assignment, which overwrites the image handles.
  releaseImage();
  viewer = ViewerState{};
}

bool selectionIsEmpty() {
  return viewer.selection.left >= viewer.selection.right || viewer.selection.top >= viewer.selection.bottom;
}

void clearSelection() { viewer.selection = {0, 0, 0, 0}; }
