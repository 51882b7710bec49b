// Test pictures written as BMP files by a writer of the tests' own, with the
// colour every pixel must show.
#ifndef TESTS_GLIMRA_APP_SUPPORT_TEST_BITMAPS_H
#define TESTS_GLIMRA_APP_SUPPORT_TEST_BITMAPS_H

#include <cstdint>
#include <string>
#include <vector>

namespace viewer_test {

// A picture of palette indices (or, at 24 bits, 0x00RRGGBB colours), rows
// top first.
struct TestPicture {
  int width = 0;
  int height = 0;
  int bitCount = 8;               // 1, 4, 8 or 24
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> pixels;   // indices, or colours at 24 bits

  // The colour the pixel at (x, y) must be shown in.
  uint32_t colourAt(int x, int y) const;
};

// A width x height picture at bitCount bits whose pixels vary along both
// axes, with a palette of distinct colours.
TestPicture patternPicture(int width, int height, int bitCount);

enum class BmpCompression { none, rle8, rle4 };

// Writes the picture as a BMP file; RLE8 needs 8 bits and RLE4 4 bits.
void writeBmp(const std::string &path, const TestPicture &picture, BmpCompression compression = BmpCompression::none);

}  // namespace viewer_test

#endif
