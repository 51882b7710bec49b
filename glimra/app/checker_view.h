// The picture as the viewer shows it when it has transparent pixels: a
// 24-bit copy with those pixels on the checkerboard, drawn, printed and
// shown full screen instead of imageDib.
#ifndef GLIMRA_APP_CHECKER_VIEW_H
#define GLIMRA_APP_CHECKER_VIEW_H

#include "glimra/platform/platform.h"

// Builds checkerView again from imageDib and its transparent colour after
// imageDib changed (none without a transparent colour); a playing GIF keeps
// the one its frames are drawn into.
void refreshCheckerView();

// Frees checkerView (not while a GIF plays into it).
void dropCheckerView();

// Draws the rows of checkerView that meet dc's clip box at the context's
// (0, 0); false when there is none (painting then goes its usual way).
bool drawCheckerView(HDC dc);

// imageDib, or checkerView when the picture has one: what is printed.
HGLOBAL shownPicture();

#endif
