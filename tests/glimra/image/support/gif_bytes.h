// Hand-built GIF files for the decoder's edge cases: screens, colour tables,
// extensions, descriptors and LZW code streams made code by code.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_GIF_BYTES_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_GIF_BYTES_H

#include <cstdint>
#include <vector>

#include "glimra/image/support/image_files.h"

namespace imagetest {

struct Code {
  int value;
  int width;
};

// Codes packed least significant bit first.
Bytes packCodes(const std::vector<Code> &codes);

// Data split into sub-blocks of at most blockSize bytes; with terminate the
// zero-length sub-block follows.
Bytes subBlocks(const Bytes &data, bool terminate = true, int blockSize = 255);

// Tracks the code width as a decoder does, so tests can write streams code
// by code: roots, clears and codes of strings defined so far.
class CodeWriter {
 public:
  explicit CodeWriter(int minCodeSize);
  void clear();
  void end();
  // Any code, at the width a decoder expects next; the table grows as a
  // decoder's does.
  void code(int value);
  int clearCode() const { return 1 << minCodeSize_; }
  int nextFree() const { return nextFree_; }
  int width() const { return width_; }
  const std::vector<Code> &codes() const { return codes_; }
  Bytes packed() const { return packCodes(codes_); }

 private:
  int minCodeSize_;
  int width_ = 0;
  int nextFree_ = 0;
  bool first_ = true;
  std::vector<Code> codes_;
};

// Raster data that spells out every pixel as a root code, with a clear code
// whenever the table would grow past 12 bits.
Bytes rootRaster(int minCodeSize, const std::vector<uint8_t> &pixels);

struct ScreenSpec {
  int width;
  int height;
  int colourBits;  // of the global table; 0: none
  int background = 0;
};

struct ImageSpec {
  int left = 0;
  int top = 0;
  int width;
  int height;
  bool interlaced = false;
  int localColourBits = 0;  // 0: no local table
};

// "GIF89a", the screen descriptor and a global table of 2^colourBits
// entries whose entry i is (i, 255 - i, i * 3).
Bytes gifScreen(const ScreenSpec &screen);
// An image descriptor (with its local table, entries (255 - i, i, 7)).
Bytes gifDescriptor(const ImageSpec &image);
// The minimum code size byte and the data in sub-blocks.
Bytes gifRaster(int minCodeSize, const Bytes &codeBytes, bool terminate = true);

// A whole file: screen, descriptor, raster data of root codes, trailer.
Bytes simpleGif(const ScreenSpec &screen, const ImageSpec &image, int minCodeSize, const std::vector<uint8_t> &pixels);

Bytes concat(std::initializer_list<Bytes> parts);

// The looping application extension with its loop count.
Bytes gifLooping(int count);

}  // namespace imagetest

#endif
