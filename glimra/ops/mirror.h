// Mirroring: left and right exchanged in every row.
#ifndef GLIMRA_OPS_MIRROR_H
#define GLIMRA_OPS_MIRROR_H

#include "glimra/platform/platform.h"

// Reverses every row of the PackedDib in place (1, 4, 8 or 24 bits per
// pixel), the bits past each row's last pixel zero. Run-length encoded data
// is decoded in place first. False, the block unchanged, when it is not an
// image the viewer can hold or memory for the working row runs out.
bool mirrorDib(HGLOBAL dib);

#endif
