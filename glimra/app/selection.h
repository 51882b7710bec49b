// The selection rectangle: drawn by inversion (drawing it twice removes it)
// and dragged with the mouse.
#ifndef GLIMRA_APP_SELECTION_H
#define GLIMRA_APP_SELECTION_H

#include <cstdint>

#include "glimra/app/viewer_state.h"
#include "glimra/platform/platform.h"

// Inverts the selection's outline and its "WxH" label, centred on it;
// nothing for an empty selection.
void drawSelection(HDC dc);

// Swaps left and right, and top and bottom, where they are the wrong way
// round.
void normalizeRect(SelectionRect *r);

// Follows the mouse from the press at client point (x, y) until the left
// button is released, redrawing the selection on the way; the selection is
// then the normalised rectangle from the press to the release, in image
// pixels.
void trackSelection(HWND window, int16_t x, int16_t y);

#endif
