// Variable-width LZW compression of GIF raster data: an open-addressing
// table of strings, codes packed least significant bit first into data
// sub-blocks.
#ifndef GLIMRA_IMAGE_LZW_ENCODER_H
#define GLIMRA_IMAGE_LZW_ENCODER_H

#include "glimra/image/gif_output.h"
#include "glimra/image/gif_pixel_source.h"

// Slots of the string table: a power of two, eight times the 4096 codes,
// so that nearly every look-up ends at its first slot (a second one is a
// mispredicted branch) while the table still fits the level-2 cache.
constexpr int kLzwHashSlots = 32768;

// Compresses every pixel of source with minimum code size minCodeSize (1 is
// taken as 2) and writes the code-size byte, the data sub-blocks and the
// zero-length sub-block to out. Answers 0, -2 when the string table cannot
// be allocated, -3 for a minimum code size outside 1 to 9.
int compressLzw(int minCodeSize, GifPixelSource &source, GifOutput &out);

#endif
