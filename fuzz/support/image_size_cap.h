// The largest image the viewer's fuzz targets decode. Decoding costs time in
// proportion to the size a header declares, many times over under the
// sanitizers, so bigger images would only turn into timeouts.
#ifndef FUZZ_SUPPORT_IMAGE_SIZE_CAP_H
#define FUZZ_SUPPORT_IMAGE_SIZE_CAP_H

#include <cstdint>

#include "glimra/platform/platform.h"

constexpr int64_t kMaxFuzzPixels = 1 << 20;

// True when the header block describes at most kMaxFuzzPixels pixels.
bool fitsFuzzSize(HGLOBAL header);

// False only for an image file whose header declares more than
// kMaxFuzzPixels pixels.
bool fileFitsFuzzSize(const char *path);

#endif
