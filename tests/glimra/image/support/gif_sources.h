// Byte sources for the GIF decoder core's tests: a reader that hands out a
// few bytes at a time, so every refill and seek path runs.
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_GIF_SOURCES_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_GIF_SOURCES_H

#include <cstring>

#include "glimra/image/gif_source.h"
#include "glimra/image/support/image_files.h"

namespace imagetest {

class TrickleReader final : public GifReader {
 public:
  TrickleReader(const Bytes &bytes, size_t piece) : bytes_(bytes), piece_(piece) {}

  size_t read(uint8_t *to, size_t size) override {
    size_t n = size < piece_ ? size : piece_;
    if (n > bytes_.size() - at_) n = bytes_.size() - at_;
    std::memcpy(to, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

  bool seek(uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    at_ = static_cast<size_t>(offset);
    ++seeks;
    return true;
  }

  int seeks = 0;

 private:
  const Bytes &bytes_;
  size_t piece_;
  size_t at_ = 0;
};

}  // namespace imagetest

#endif
