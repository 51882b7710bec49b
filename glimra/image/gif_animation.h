// The frames of a GIF composed one after another from its bytes in memory:
// the blocks walked once, then each frame decoded onto one canvas (see
// gif_compositor.h) when it is to be shown, never all at once. Frames
// without pixels (0 x 0) are passed over; a frame the file ends inside is
// dropped, with the frames before it kept.
#ifndef GLIMRA_IMAGE_GIF_ANIMATION_H
#define GLIMRA_IMAGE_GIF_ANIMATION_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_compositor.h"
#include "glimra/image/gif_frame_decoder.h"
#include "glimra/image/gif_source.h"
#include "glimra/image/gif_status.h"

struct GifAnimation {
  GifSource source;
  GifBlocks blocks;
  GifStatus walk = GifStatus::kDone;  // how the walk of the blocks ended (kDone for a whole file)
  std::vector<size_t> frames;         // the images shown, as indices into blocks.images
  bool cut = false;                   // the file ends inside an image (the one after the last frame)
  std::unique_ptr<GifDecoder> decoder;
  std::vector<uint8_t> frameMemory;  // a frame's indices, for frames within the screen
  GifComposition composition{};
  int shown = -1;  // the frame on the canvas; -1 before the first

  ~GifAnimation() { endComposition(composition); }
};

// Walks the GIF in bytes (which must outlive the animation) and finds its
// frames; false when it has none to show (not a GIF, no image, or the only
// image cut). No canvas yet.
bool openGifAnimation(GifAnimation &a, const uint8_t *bytes, size_t size);

// Whether the frames need a canvas: more than one, or a transparent colour.
bool gifNeedsComposition(const GifAnimation &a);

// Allocates the canvas unless it would pass canvasLimit bytes; false then,
// or without memory.
bool startGifCanvas(GifAnimation &a, uint64_t canvasLimit);

// Composes frames up to frame (0 = the first) onto the canvas: on from the
// frame shown, or from the first again for an earlier one. Answers the
// status of the last frame decoded (kDone, or why its data stopped early;
// the rows decoded until then stay drawn).
GifStatus showGifFrame(GifAnimation &a, int frame);

void closeGifAnimation(GifAnimation &a);

// The image of frame i.
const GifImage &gifFrameImage(const GifAnimation &a, int frame);

// How long frame i stays, in milliseconds: its delay, 0 and 1 hundredth
// counted as 10, as browsers do.
int gifFrameDelayMs(const GifAnimation &a, int frame);

// Whether the frames play once more after plays whole plays: the looping
// extension's count is the repeats (0: for ever); without it, once.
bool gifPlaysAgain(const GifAnimation &a, long plays);

#endif
