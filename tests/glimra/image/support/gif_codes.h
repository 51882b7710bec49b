// Takes a GIF file written by the encoder apart: its first image's
// sub-block sizes and the codes of its raster data, read at the widths a
// decoder uses.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_GIF_CODES_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_GIF_CODES_H

#include <vector>

#include "glimra/image/support/gif_bytes.h"

namespace imagetest {

struct GifRaster {
  size_t descriptorAt = 0;  // offset of the image descriptor
  int minCodeSize = 0;
  std::vector<int> subBlockSizes;  // the zero-length one included
  std::vector<Code> codes;         // up to and including the end code
  // For each clear code after the first: the next free code a decoder had
  // reached when it came.
  std::vector<int> nextFreeAtClear;
  bool trailerFollows = false;
};

// Parses a file with a global colour table and no extensions; false when
// the layout is not that.
bool parseGifRaster(const Bytes &file, GifRaster *out);

}  // namespace imagetest

#endif
