// Variable-width LZW decoding of a GIF image's raster data.
#ifndef GLIMRA_IMAGE_LZW_DECODER_H
#define GLIMRA_IMAGE_LZW_DECODER_H

#include <cstdint>

#include "glimra/image/gif_byte_reader.h"
#include "glimra/image/gif_canvas.h"

constexpr int kLzwCodes = 4096;

// A string read back from the 8-bit picture it is decoded into: each
// code's string already lies in the picture, where it was first written, so
// a code keeps where it starts, how many pixels lie from there to the end of
// that picture row, and its length.
struct LzwImageString {
  const uint8_t *at;
  int32_t room;
  int32_t length;
};

// The string tables. Chained: each code's string is its prefix code's
// string plus one last character; an entry packs the last character (bits
// 0-7), the string's length - 1 (bits 8-19) and the prefix code (bits
// 20-31). The stack holds a string while it is unwound or staged.
struct LzwTables {
  uint32_t entry[kLzwCodes];
  uint8_t stack[kLzwCodes];
  LzwImageString image[kLzwCodes];
};

enum LzwOutcome {
  kLzwEndCode,    // the end code came
  kLzwStopped,    // the data or the file ended first (see the reader's error)
  kLzwQuit,       // the pump hook stopped the work
  kLzwMalformed,  // a code the table cannot hold, or a pixel too wide
  kLzwImageFull,  // pixels ran past the image's last row
};

// Decodes codes of minimum size minCodeSize from reader into canvas until one
// of the outcomes; pixel values must stay below pixelLimit.
LzwOutcome decodeLzw(GifByteReader &reader, LzwTables &tables, int minCodeSize, GifCanvas &canvas, int pixelLimit);

#endif
