/*
 * A plain LZW encoder that gives tests raster data to compare with. referenceRaster looks up the
 * longest known string in a map and hands codes to Packer, which gathers bits and cuts them into
 * sub-blocks. The result is the minimum code size byte, the sub-blocks and the zero-length one.
 */
#include "glimra/image/support/reference_lzw.h"

#include <map>
#include <utility>

namespace imagetest {

namespace {

// Codes packed least significant bit first; whole bytes leave as a
// sub-block once 2032 bits wait, the rest at the end in blocks of up to 255.
class Packer {
 public:
  void put(int code, int width) {
    // The check comes before the new bits, so at most 2031 + 12 = 2043 can wait, and the block cut
    // here holds 254 or 255 bytes. Up to 7 odd bits stay for the next one.
    if (bits_.size() >= 2032) {
      const size_t whole = bits_.size() / 8;
      block(std::vector<bool>(bits_.begin(), bits_.begin() + static_cast<long>(whole * 8)));
      bits_.erase(bits_.begin(), bits_.begin() + static_cast<long>(whole * 8));
    }
    for (int b = 0; b < width; ++b) bits_.push_back((code >> b) & 1);
  }
  Bytes finish() {
    while (bits_.size() % 8) bits_.push_back(false);
    // Padding can bring the rest to 2048 bits, or 256 bytes, which is one too many for a single
    // block.
    for (size_t at = 0; at < bits_.size(); at += 255 * 8) {
      const size_t end = std::min(bits_.size(), at + 255 * 8);
      block(std::vector<bool>(bits_.begin() + static_cast<long>(at), bits_.begin() + static_cast<long>(end)));
    }
    out_.push_back(0);
    return out_;
  }

 private:
  // Expects a multiple of 8 bits, the first being the lowest of its byte.
  void block(const std::vector<bool> &bits) {
    out_.push_back(static_cast<uint8_t>(bits.size() / 8));
    for (size_t i = 0; i < bits.size(); i += 8) {
      uint8_t byte = 0;
      for (int b = 0; b < 8; ++b) byte |= static_cast<uint8_t>(bits[i + b] << b);
      out_.push_back(byte);
    }
  }
  std::vector<bool> bits_;
  Bytes out_;
};

}  // namespace

Bytes referenceRaster(int minCodeSize, const std::vector<uint8_t> &pixels) {
  // GIF allows no minimum code size below 2, even for two colours.
  const int m = minCodeSize < 2 ? 2 : minCodeSize;
  const int clear = 1 << m;
  Packer packer;
  // Maps a string's code and the pixel after it to the code of the longer string.
  std::map<std::pair<int, int>, int> strings;
  int width = m + 1;
  int next = clear + 2;
  packer.put(clear, width);
  if (pixels.empty()) {
    packer.put(clear + 1, width);
    Bytes out = {static_cast<uint8_t>(m)};
    const Bytes data = packer.finish();
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
  int current = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    // With m = 2, pixels 1 1 1 give the codes 4, 1, 6, 5: the first pair is stored as 6, then
    // found again.
    const auto found = strings.find({current, pixels[i]});
    if (found != strings.end()) {
      current = found->second;
      continue;
    }
    packer.put(current, width);
    if (next < 4096) {
      strings[{current, pixels[i]}] = next;
      // The code just given reaching 2^width makes the codes one bit wider.
      if (next == (1 << width) && width < 12) ++width;
      ++next;
    } else {
      // The table is full: the string isn't stored, and the clear goes out at 12 bits before
      // everything starts again with the current pixel.
      packer.put(clear, width);
      strings.clear();
      width = m + 1;
      next = clear + 2;
    }
    current = pixels[i];
  }
  packer.put(current, width);
  packer.put(clear + 1, width);
  Bytes out = {static_cast<uint8_t>(m)};
  const Bytes data = packer.finish();
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace imagetest
