// A GIF's first image decoded from bytes in memory into the viewer's picture
// block, the way the image layer offers it to the viewer.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_GIF_PICTURE_BLOCK_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_GIF_PICTURE_BLOCK_H

#include "glimra/image/gif_status.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

namespace imagetest {

// A new block (header, colours, pixels) of the GIF's picture; null when the
// GIF has no image the viewer can hold. status, when given, says how the
// image data ended.
HGLOBAL decodeGifBytes(const Bytes &file, GifStatus *status = nullptr, const WorkHooks &hooks = kQuietWork);

// The same for the file at path.
HGLOBAL decodeGifFile(const std::string &path);

}  // namespace imagetest

#endif
