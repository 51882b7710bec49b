// A plain GIF compressor written straight from the format's rules, for
// checking the encoder's output byte for byte: a map of strings, greedy
// longest matches, the width growing when the next code reaches it, a
// clear code when the table is full, and the packer's sub-blocks.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_REFERENCE_LZW_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_REFERENCE_LZW_H

#include <vector>

#include "glimra/image/support/image_files.h"

namespace imagetest {

// The code-size byte, the data sub-blocks and the zero-length one for the
// pixels in file order.
Bytes referenceRaster(int minCodeSize, const std::vector<uint8_t> &pixels);

}  // namespace imagetest

#endif
