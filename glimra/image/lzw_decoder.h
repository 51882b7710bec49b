// Variable-width LZW decoding of a GIF image's data into the rows of its
// frame. It knows codes and rows, nothing of blocks or files.
#ifndef GLIMRA_IMAGE_LZW_DECODER_H
#define GLIMRA_IMAGE_LZW_DECODER_H

#include <cstdint>

#include "glimra/image/gif_code_reader.h"
#include "glimra/image/gif_status.h"

struct GifFrameRows;

constexpr int kLzwCodes = 4096;

// A string read back from the frame it is decoded into: each code's string
// already lies in the frame, where it was first written, so a code keeps
// where it starts, how many pixels lie from there to the end of that row,
// and its length.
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

// Decodes codes of minimum size minCodeSize (0 to 11) from reader into rows
// until the end code (kDone, the rest of the data passed over; kFileEnded
// when the bytes end before it is), a fault or a stop; colour indices must stay below valueLimit. readBack: the rows lie in
// the frame's memory, so strings are copied from where they were written.
GifStatus decodeLzw(GifCodeReader &reader, LzwTables &tables, int minCodeSize, GifFrameRows &rows, int valueLimit,
                    bool readBack);

#endif
