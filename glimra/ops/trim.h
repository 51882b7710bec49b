// Trimming: a new image of the selected rectangle.
#ifndef GLIMRA_OPS_TRIM_H
#define GLIMRA_OPS_TRIM_H

#include "glimra/image/work_hooks.h"
#include "glimra/ops/selection_rect.h"
#include "glimra/platform/platform.h"

// A new PackedDib holding the selected rectangle of dib (rows counted from
// the top of the picture), colours and other header fields kept. The
// selection is first clamped to the image in place. None without a message
// for an empty selection; none after "Clip Range Out of Bounds" (told through
// hooks) when nothing of it lies on the image; none when memory runs out or dib is not an image
// the viewer can hold. Run-length encoded data is decoded in place first.
HGLOBAL trimDib(HGLOBAL dib, SelectionRect *selection, const WorkHooks &hooks);

#endif
