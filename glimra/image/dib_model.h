// The device-independent bitmap layout every image block of the viewer uses:
// a 40-byte header, a colour table and the pixel rows, bottom row first.
#ifndef GLIMRA_IMAGE_DIB_MODEL_H
#define GLIMRA_IMAGE_DIB_MODEL_H

#include <cstdint>

#include "glimra/platform/core/dib_types.h"
#include "glimra/platform/core/memory_blocks.h"

// Outside input is refused beyond these sizes: they keep every size and
// offset inside 32 bits with room to spare.
constexpr int32_t kMaxDibDimension = 65535;
constexpr uint32_t kMaxDibImageBytes = 256u * 1024 * 1024;

// Bytes per row of width pixels at bitCount bits, padded to 32 bits.
uint32_t rowStride(int32_t width, int bitCount);

// Colour-table entries of the header (core or 40-byte); 0 for 24 bits and
// for bit counts the viewer does not know.
uint16_t dibColorCount(const BITMAPINFOHEADER *header);

// Bytes of the colour table: 3 per entry after a core header, else 4.
uint32_t dibColorTableSize(const BITMAPINFOHEADER *header);

// The first pixel row of a locked 40-byte-header block.
uint8_t *dibPixels(BITMAPINFOHEADER *header);
const uint8_t *dibPixels(const BITMAPINFOHEADER *header);

// Copies the block's 40-byte header into out, filling in image size and
// colours used when they are 0; false when there is no block.
bool readDibInfo(HGLOBAL block, BITMAPINFOHEADER *out);

// True when a 40-byte header describes an image whose blocks the viewer can
// hold: width and height 1 to kMaxDibDimension, one plane, a bit count that
// BMP files have (1, 4, 8, 16, 24 or 32; a 2-bit file is no BMP), a
// compression that fits the bit count, no more colours than the bit count
// allows (256 above 8 bits) and pixel data within kMaxDibImageBytes.
bool dibHeaderIsUsable(const BITMAPINFOHEADER &header);

// True for the bit counts the viewer draws and converts: 1, 4, 8 and 24.
bool dibBitCountIsKnown(int bitCount);

// Where each 3-byte colour entry of a file keeps its red.
enum class ColourTriple { kRedFirst, kBlueFirst };

// Widens count 3-byte colour entries at the start of table, in place, into
// the 4-byte RGBQUAD entries of a 40-byte header; table has room for them.
void widenColourTable(uint8_t *table, int count, ColourTriple order);

// A new zero-filled header block for colourCount colours (1, 4 or 8 bits as
// the count needs), the colours copied in; null when memory runs out.
HGLOBAL makeHeaderBlock(int32_t width, int32_t height, const RGBQUAD *colours, int colourCount);

#endif
