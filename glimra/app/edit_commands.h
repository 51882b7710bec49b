// The Edit menu's geometry commands on the current image: trim, mirror and
// flip.
#ifndef GLIMRA_APP_EDIT_COMMANDS_H
#define GLIMRA_APP_EDIT_COMMANDS_H

#include "glimra/platform/platform.h"

// Replaces imageDib by its selected rectangle and empties the selection;
// the title and the window follow the new size. The image stays when the
// selection is empty or off the image.
void trimImage(HWND window);

// Exchanges left and right of imageDib in place and repaints.
void mirrorImage(HWND window);

// Exchanges top and bottom of imageDib in place and repaints.
void flipImage(HWND window);

#endif
