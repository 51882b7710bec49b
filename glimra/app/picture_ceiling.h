// The most memory one picture may ask for: a file whose decoded block would
// be larger is refused before anything large is allocated, whatever its
// own size.
#ifndef GLIMRA_APP_PICTURE_CEILING_H
#define GLIMRA_APP_PICTURE_CEILING_H

#include <cstdint>

#include "glimra/platform/platform.h"

constexpr uint32_t kDefaultPictureCeilingMiB = 128;

// The ceiling in bytes: $GLIMRA_MAX_IMAGE_MB, else the entry MaxImageMB of
// section [glimra] in the initialisation file, else the default; a value that
// is not a positive whole number of MiB is passed over.
uint64_t pictureCeilingBytes();

// Bytes of the decoded block of header's picture (header, colour table,
// plain rows, also for run-length data, which is drawn as plain rows, or its
// data when that is larger). Drawing run-length data decodes a few rows at a
// time and adds nothing that grows with the picture.
uint64_t decodedBlockBytes(const BITMAPINFOHEADER &header);

// Whether header's picture stays within the ceiling.
bool pictureFitsCeiling(const BITMAPINFOHEADER &header);

#endif
