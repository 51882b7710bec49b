// Resampling: a new image of another size made by repeating and dropping
// whole pixels and rows, optionally dithered to a target palette.
#ifndef GLIMRA_OPS_RESAMPLE_H
#define GLIMRA_OPS_RESAMPLE_H

#include "glimra/image/row_display.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

#include <cstdint>

// A new PackedDib of newWidth x newHeight made from source. With a palette
// (colorCount entries) every row is dithered to it (shadow adjusted when
// shadowDither is set) and written through a row writer with hooks, each
// finished row shown on display when one is given;
// the work stops after the current row when the hooks' pump stops it, and
// the partly built block is returned. Without a palette the
// image keeps its bit count and colours. Run-length encoded source data is
// decoded in place first. None when memory runs out, a size is below 1, the
// palette has no entry or more than 256, or the source is not an image the
// viewer can hold.
HGLOBAL resampleDib(HGLOBAL source, int32_t newWidth, int32_t newHeight, const RGBQUAD *palette, int colorCount,
                    const RowDisplay *display, bool shadowDither, const WorkHooks &hooks);

#endif
