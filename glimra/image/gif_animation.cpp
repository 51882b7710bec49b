#include "glimra/image/gif_animation.h"

namespace {

constexpr int kShortestDelay = 10;  // hundredths; 0 and 1 mean as fast as the player goes
constexpr int kMillisecondsPerDelay = 10;

// What decoding a frame's data up to its end tells of the file: kDone and
// kFrameFull lose nothing; kFileEnded is a cut file.
bool frameIsCut(GifAnimation &a, const GifImage &image) {
  GifRowSink sink;
  sink.rowReady = [](void *, int, const uint8_t *, int) {};
  return decodeGifFrame(*a.decoder, a.source, image, sink) == GifStatus::kFileEnded;
}

GifFramePlacement placementOf(const GifAnimation &a, const GifImage &image) {
  const GifColourTable &table = gifImageColours(a.blocks, image);
  return {image.left,
          image.top,
          image.width,
          image.height,
          table.empty() ? nullptr : &table[0].red,
          static_cast<int>(table.size()),
          image.control.transparentIndex,
          image.control.disposal};
}

void composeReadyRow(void *context, int y, const uint8_t *row, int count) {
  composeRow(*static_cast<GifComposition *>(context), y, row, count);
}

bool firstFrameIsTransparent(const GifAnimation &a) { return gifFrameImage(a, 0).control.transparentIndex >= 0; }

// Decodes frame i onto the canvas.
GifStatus composeFrame(GifAnimation &a, int frame) {
  const GifImage &image = gifFrameImage(a, frame);
  beginComposedFrame(a.composition, placementOf(a, image));
  GifRowSink sink;
  sink.context = &a.composition;
  sink.rowReady = composeReadyRow;
  // Whole frames within the screen are decoded into memory of their own,
  // the fastest way; others a row at a time.
  const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
  if (pixels <= a.frameMemory.size()) {
    sink.frame = a.frameMemory.data();
    sink.rowStep = image.width;
  }
  return decodeGifFrame(*a.decoder, a.source, image, sink);
}

}  // namespace

bool openGifAnimation(GifAnimation &a, const uint8_t *bytes, size_t size) {
  closeGifAnimation(a);
  startMemorySource(a.source, bytes, size);
  a.walk = readGifBlocks(a.source, a.blocks);
  a.decoder = std::make_unique<GifDecoder>();
  for (size_t i = 0; i < a.blocks.images.size(); ++i) {
    const GifImage &image = a.blocks.images[i];
    if (image.width > 0 && image.height > 0) a.frames.push_back(i);
  }
  // A walk that did not reach the trailer may have ended inside the last
  // image's data.
  if (a.walk != GifStatus::kDone && !a.frames.empty() && a.frames.back() + 1 == a.blocks.images.size() &&
      frameIsCut(a, a.blocks.images.back())) {
    a.frames.pop_back();
    a.cut = true;
  }
  return !a.frames.empty();
}

bool gifNeedsComposition(const GifAnimation &a) { return a.frames.size() > 1 || firstFrameIsTransparent(a); }

bool startGifCanvas(GifAnimation &a, uint64_t canvasLimit) {
  const int width = a.blocks.screenWidth, height = a.blocks.screenHeight;
  if (compositionCanvasBytes(width, height) > canvasLimit) return false;
  if (!startComposition(a.composition, width, height)) return false;
  a.frameMemory.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  a.shown = -1;
  return true;
}

GifStatus showGifFrame(GifAnimation &a, int frame) {
  if (frame < a.shown) {
    restartComposition(a.composition);
    a.shown = -1;
  }
  GifStatus status = GifStatus::kDone;
  while (a.shown < frame) status = composeFrame(a, ++a.shown);
  return status;
}

void closeGifAnimation(GifAnimation &a) {
  endComposition(a.composition);
  a.blocks = GifBlocks{};
  a.frames.clear();
  a.frameMemory.clear();
  a.frameMemory.shrink_to_fit();
  a.decoder.reset();
  a.walk = GifStatus::kDone;
  a.cut = false;
  a.shown = -1;
}

const GifImage &gifFrameImage(const GifAnimation &a, int frame) {
  return a.blocks.images[a.frames[static_cast<size_t>(frame)]];
}

int gifFrameDelayMs(const GifAnimation &a, int frame) {
  const int delay = gifFrameImage(a, frame).control.delay;
  return (delay <= 1 ? kShortestDelay : delay) * kMillisecondsPerDelay;
}

bool gifPlaysAgain(const GifAnimation &a, long plays) {
  const int loops = a.blocks.loopCount;
  if (loops == 0) return true;
  return loops > 0 && plays <= loops;
}
