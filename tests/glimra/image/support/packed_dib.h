// Packed images made by the tests.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_PACKED_DIB_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_PACKED_DIB_H

#include <cstdint>
#include <vector>

#include "glimra/platform/platform.h"

namespace imagetest {

// A packed image of 1, 4 or 8 bits: the colours, then the indices (rows from
// the top) packed into bottom-up rows. coloursUsed 0 writes that field 0.
HGLOBAL makePackedDib(int width, int height, int bits, const std::vector<RGBQUAD> &colours,
                      const std::vector<uint8_t> &indices, bool colourCountInHeader = true);

// A 24-bit packed image of the bytes blue, green, red per pixel, rows from
// the top.
HGLOBAL makeTrueColourDib(int width, int height, const std::vector<uint8_t> &bgr);

// A 40-byte header of 10 x 3 pixels at bits, with coloursUsed in biClrUsed
// and nothing else set.
BITMAPINFOHEADER infoHeader(int bits, DWORD coloursUsed);

// count colours, all different.
std::vector<RGBQUAD> distinctColours(int count);

// width x height indices below colours: noise from a fixed seed.
std::vector<uint8_t> noise(int width, int height, int colours, unsigned seed);

}  // namespace imagetest

#endif
