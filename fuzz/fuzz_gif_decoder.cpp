// Drives the GIF decoder core on arbitrary bytes: one walk over the blocks,
// then every frame it found decoded both into frame memory (rows bottom-up,
// as a picture keeps them) and through the decoder's own row buffer, with a
// pause every few hundred pixels; the last frame once more from a reader
// that hands out a few bytes at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/support/image_size_cap.h"
#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_frame_decoder.h"
#include "glimra/image/gif_source.h"

namespace {

// Frames past this many are left alone: each costs a whole decode.
constexpr size_t kMaxFuzzFrames = 16;

struct Checked {
  int width;
  int height;
};

// Every row the decoder hands over lies in the frame and is read whole.
void checkRow(void *context, int y, const uint8_t *row, int count) {
  const auto &frame = *static_cast<const Checked *>(context);
  if (y < 0 || y >= frame.height || count < 1 || count > frame.width) __builtin_trap();
  volatile uint8_t sum = 0;
  for (int i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + row[i]);
}

class PieceReader final : public GifReader {
 public:
  PieceReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  size_t read(uint8_t *to, size_t most) override {
    size_t n = most < 7 ? most : 7;
    if (n > size_ - at_) n = size_ - at_;
    std::memcpy(to, data_ + at_, n);
    at_ += n;
    return n;
  }
  bool seek(uint64_t offset) override {
    if (offset > size_) return false;
    at_ = static_cast<size_t>(offset);
    return true;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

void decodeFrame(GifDecoder &decoder, GifSource &source, const GifImage &image, bool inMemory) {
  Checked frame = {image.width, image.height};
  std::vector<uint8_t> memory;
  GifRowSink sink;
  sink.context = &frame;
  sink.rowReady = checkRow;
  sink.pause = [](void *) { return false; };
  sink.pauseEvery = 321;
  if (inMemory && image.width > 0 && image.height > 0) {
    memory.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    sink.frame = memory.data() + memory.size() - static_cast<size_t>(image.width);
    sink.rowStep = -image.width;
  }
  decodeGifFrame(decoder, source, image, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  GifSource source;
  startMemorySource(source, data, size);
  GifBlocks blocks;
  readGifBlocks(source, blocks);
  auto decoder = std::make_unique<GifDecoder>();
  size_t decoded = 0;
  for (const GifImage &image : blocks.images) {
    if (decoded++ == kMaxFuzzFrames) break;
    if (static_cast<int64_t>(image.width) * image.height > kMaxFuzzPixels) continue;
    decodeFrame(*decoder, source, image, true);
    decodeFrame(*decoder, source, image, false);
  }
  if (!blocks.images.empty()) {
    const GifImage &last = blocks.images.back();
    if (static_cast<int64_t>(last.width) * last.height <= kMaxFuzzPixels) {
      PieceReader reader(data, size);
      GifSource pieces;
      startReaderSource(pieces, reader);
      decodeFrame(*decoder, pieces, last, true);
    }
  }
  return 0;
}
