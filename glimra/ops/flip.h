// Flipping: top and bottom exchanged.
#ifndef GLIMRA_OPS_FLIP_H
#define GLIMRA_OPS_FLIP_H

#include "glimra/platform/platform.h"

// Reverses the order of the PackedDib's rows in place; the middle row of an
// odd height stays. Run-length encoded data is decoded in place first. False,
// the block unchanged, when it is not an image the viewer can hold or the
// decoding fails.
bool flipDib(HGLOBAL dib);

#endif
