// Reads arbitrary bytes as an animated GIF: the blocks walked, every frame
// composed onto the canvas in turn, then the first frame again (which
// composes from the start), as the viewer plays and steps back.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/image_size_cap.h"
#include "glimra/image/gif_animation.h"

namespace {

// Decoding each frame costs time in proportion to the sizes it declares.
constexpr uint64_t kCanvasLimit = 4 * static_cast<uint64_t>(kMaxFuzzPixels);
constexpr size_t kMostFrames = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  GifAnimation animation;
  if (openGifAnimation(animation, data, size) && animation.frames.size() <= kMostFrames &&
      startGifCanvas(animation, kCanvasLimit)) {
    for (size_t i = 0; i < animation.frames.size(); ++i) showGifFrame(animation, static_cast<int>(i));
    showGifFrame(animation, 0);
  }
  closeGifAnimation(animation);
  return 0;
}
