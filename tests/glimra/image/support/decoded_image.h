// Reading back what the image code produced, and what giflib makes of a GIF.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_DECODED_IMAGE_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_DECODED_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "glimra/image/support/image_files.h"
#include "glimra/platform/platform.h"

namespace imagetest {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb &) const = default;
};

// An image as indices (rows from the top) and a colour table.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<Rgb> colours;
};

// The indices and colours of a packed image of 1, 4 or 8 bits.
IndexedImage indexedPixels(HGLOBAL dib);

// The colour table of a block.
std::vector<Rgb> colourTable(HGLOBAL dib);

// The colour of every pixel of a packed image (rows from the top) of any
// depth, uncompressed, looked up in its table for 1, 4 and 8 bits.
std::vector<Rgb> rgbPixels(HGLOBAL dib);

// The header of a block.
BITMAPINFOHEADER headerOf(HGLOBAL dib);

// The first image of a GIF as giflib decodes it, placed on a canvas of the
// logical screen filled with the background index, cut to the screen; false
// when giflib refuses the file.
bool giflibCanvas(const std::string &path, IndexedImage *out);

// The image as Pillow decodes it: indices (palette images only) and the
// palette; false when Pillow refuses it or gives no palette image.
bool pillowDecode(const std::string &path, IndexedImage *out);

// Every pixel as Pillow decodes the file, 3 bytes each (red, green, blue),
// rows from the top; empty when Pillow refuses it.
Bytes pillowRgb(const std::string &path);
// The same as ImageMagick decodes it.
Bytes magickRgb(const std::string &path);

}  // namespace imagetest

#endif
