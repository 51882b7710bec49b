// Decoding one GIF image (a frame) into rows of colour indices, from the
// bytes of gif_source.h and the descriptor that readGifBlocks found.
//
// To decode frame after frame from bytes in memory:
//
//   GifSource source;
//   startMemorySource(source, bytes, size);
//   GifBlocks blocks;
//   readGifBlocks(source, blocks);             // every descriptor, once
//   auto decoder = std::make_unique<GifDecoder>();
//   for (const GifImage &image : blocks.images) {
//     GifRowSink sink;                         // rows arrive through sink.rowReady
//     sink.rowReady = ...; sink.context = ...;
//     GifStatus status = decodeGifFrame(*decoder, source, image, sink);
//   }
//
// Frames can be decoded in any order and again: each starts at its own
// descriptor's data offset.
#ifndef GLIMRA_IMAGE_GIF_FRAME_DECODER_H
#define GLIMRA_IMAGE_GIF_FRAME_DECODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_code_reader.h"
#include "glimra/image/gif_source.h"
#include "glimra/image/gif_status.h"
#include "glimra/image/lzw_decoder.h"

// Where the decoded rows of a frame go. Rows are numbered from the frame's
// top row (0) to its height - 1; an interlaced frame gives them in its
// passes' order, each row once.
struct GifRowSink {
  // The frame's memory, when the caller keeps the whole frame: row y at
  // frame + y * rowStep, width bytes each, all writable and written by
  // nothing else during the decode; 8-bit frames are decoded fastest so.
  // Null: rows are built in the decoder's own row buffer instead.
  uint8_t *frame = nullptr;
  ptrdiff_t rowStep = 0;

  void *context = nullptr;  // handed to the calls below

  // Rows ready: frame row y holds count pixels at row. count is the frame's
  // width, except once at the end of a decode that stopped inside a row,
  // for the pixels it got. row stays valid until the next call.
  void (*rowReady)(void *context, int y, const uint8_t *row, int count) = nullptr;

  // Called once pauseCountdown pixels more are decoded, then every
  // pauseEvery pixels (0: never again); true stops the decode (kStopped)
  // after the current code. The decode leaves pauseCountdown at what
  // remains, so a caller can count its own pixels on the same rhythm.
  bool (*pause)(void *context) = nullptr;
  int pauseEvery = 0;
  int pauseCountdown = 0;

  // Colour indices from this one on are bad codes (kBadCode).
  int valueLimit = 256;
};

// The decoder's working state (about 200 KiB): the string tables, the code
// reader and a row buffer. The caller owns it (on the heap) and can use one
// for every frame; nothing else is kept between decodes.
struct GifDecoder {
  LzwTables tables;
  GifCodeReader codes;
  std::vector<uint8_t> row;
};

// Decodes image, one of the frames readGifBlocks found in source, into
// sink. kDone once the end code came (the source then stands after the
// frame's data; kFileEnded when the bytes end before the data does),
// kFrameFull when the data holds more pixels than the frame
// (the rest is dropped), else why it stopped early: kFileEnded, kDataEnded,
// kBadCode or kStopped, the rows decoded until then handed over.
GifStatus decodeGifFrame(GifDecoder &decoder, GifSource &source, const GifImage &image, GifRowSink &sink);

#endif
