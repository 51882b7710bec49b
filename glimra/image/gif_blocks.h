// What a GIF's blocks say, read in one walk: the logical screen, the colour
// tables, every image's descriptor with the Graphic Control Extension before
// it, and the loop count of the looping application extension. Nothing of
// the image data is decoded (see gif_frame_decoder.h).
#ifndef GLIMRA_IMAGE_GIF_BLOCKS_H
#define GLIMRA_IMAGE_GIF_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glimra/image/gif_source.h"
#include "glimra/image/gif_status.h"

struct GifColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A colour table as the file holds it (2 to 256 entries); empty when absent.
using GifColourTable = std::vector<GifColour>;

// The disposal methods of a Graphic Control Extension; 4 to 7 are reserved
// and kept as written.
enum GifDisposal : int {
  kGifDisposalUnspecified = 0,
  kGifLeaveInPlace = 1,
  kGifRestoreBackground = 2,
  kGifRestorePrevious = 3,
};

// How an animation shows the image after the extension.
struct GifGraphicControl {
  int disposal = kGifDisposalUnspecified;
  bool waitsForInput = false;
  int delay = 0;               // hundredths of a second, as written
  int transparentIndex = -1;   // -1: no transparent colour
};

struct GifImage {
  int left = 0;  // the rectangle on the logical screen, as written (it may
  int top = 0;   // reach past the screen, and be empty)
  int width = 0;
  int height = 0;
  bool interlaced = false;
  GifColourTable localTable;  // empty: the global table applies
  bool hasControl = false;    // a Graphic Control Extension came before it
  GifGraphicControl control;
  uint64_t descriptorOffset = 0;  // where its descriptor (0x2C) starts
  uint64_t dataOffset = 0;        // where its data (the minimum code size) starts
};

struct GifBlocks {
  char signature[6] = {};  // "GIF87a", "GIF89a", or whatever the file holds
  int screenWidth = 0;
  int screenHeight = 0;
  int colourResolution = 0;  // bits per primary colour, 1 to 8
  int background = 0;        // the background colour index
  int aspect = 0;            // the pixel aspect ratio byte
  GifColourTable globalTable;
  int loopCount = -1;  // -1: no looping extension; 0: for ever; else the repeats
  std::vector<GifImage> images;
};

constexpr size_t kAllGifImages = SIZE_MAX;

// Reads the blocks of the GIF at the start of source into blocks: the
// logical screen and its table, then extension after image up to the
// trailer (kDone), passing over each image's data. With imageLimit it stops
// after that many image descriptors (kImageLimit), the source standing at
// the last one's data. Any other status says why the walk ended early; what
// was read until then stays in blocks. The signature is kept, not judged.
GifStatus readGifBlocks(GifSource &source, GifBlocks &blocks, size_t imageLimit = kAllGifImages);

// The table frame image is drawn with: its own, else the global one (empty
// when the file has neither).
const GifColourTable &gifImageColours(const GifBlocks &blocks, const GifImage &image);

// Passes over data sub-blocks up to and including the zero-length one.
GifStatus skipGifSubBlocks(GifSource &source);

#endif
