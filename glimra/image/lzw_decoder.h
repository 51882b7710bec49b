// Variable-width LZW decoding of a GIF image's raster data.
#ifndef GLIMRA_IMAGE_LZW_DECODER_H
#define GLIMRA_IMAGE_LZW_DECODER_H

#include <cstdint>

#include "glimra/image/gif_byte_reader.h"
#include "glimra/image/gif_canvas.h"

constexpr int kLzwCodes = 4096;

// The string table, 20 KB. Each code's string is its prefix code's string
// plus one last character; an entry packs the last character (bits 0-7),
// the string's length - 1 (bits 8-19) and the prefix code (bits 20-31), or,
// when the strings are read back from the image being written, where the
// string starts there.
struct LzwTables {
  uint32_t entry[kLzwCodes];
  uint8_t stack[kLzwCodes];  // a string while it is unwound
};

enum LzwOutcome {
  kLzwEndCode,    // the end code came
  kLzwStopped,    // the data or the file ended first (see the reader's error)
  kLzwQuit,       // quitRequested was set
  kLzwMalformed,  // a code the table cannot hold, or a pixel too wide
  kLzwImageFull,  // pixels ran past the image's last row
};

// Decodes codes of minimum size minCodeSize from reader into canvas until one
// of the outcomes; pixel values must stay below pixelLimit.
LzwOutcome decodeLzw(GifByteReader &reader, LzwTables &tables, int minCodeSize, GifCanvas &canvas,
                     int pixelLimit);

#endif
