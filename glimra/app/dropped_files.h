// Files dropped on the main window from the desktop: the first is opened as
// Open opens a chosen file, also when it comes during long work.
#ifndef GLIMRA_APP_DROPPED_FILES_H
#define GLIMRA_APP_DROPPED_FILES_H

#include "glimra/platform/platform.h"

// Opens the first file the drop names, and finishes the drop.
void openDroppedFiles(HWND window, HDROP drop);
// During long work: keeps the drop until deliverKeptDrop (a later drop
// replaces it).
void keepDropForLater(HDROP drop);
// Once the work ended: hands a kept drop back to the window's queue.
void deliverKeptDrop(HWND window);

#endif
