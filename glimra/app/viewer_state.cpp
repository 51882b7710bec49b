/*
 * Defines the program's one state record and treats a selection without area as empty.
 */
#include "glimra/app/viewer_state.h"

ViewerState viewer;

bool selectionIsEmpty() {
  return viewer.selection.left >= viewer.selection.right || viewer.selection.top >= viewer.selection.bottom;
}

void clearSelection() { viewer.selection = {0, 0, 0, 0}; }
