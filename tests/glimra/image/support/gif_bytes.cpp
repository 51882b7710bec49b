/*
 * Builds GIF files byte by byte, so that tests can choose every field. Pixels become a list of
 * codes with their widths, the codes become bytes, and the bytes are cut into sub-blocks behind
 * the minimum code size. simpleGif runs that whole path and puts screen, descriptor and trailer
 * around it. For unusual files the same pieces can be made one at a time and joined with concat.
 */
#include "glimra/image/support/gif_bytes.h"

namespace imagetest {

Bytes packCodes(const std::vector<Code> &codes) {
  Bytes out;
  uint32_t buffer = 0;
  int bits = 0;
  for (const Code &code : codes) {
    // Codes fill each byte from its low end. Codes 4, 1 and 5 of 3 bits each give 0x4C and 0x01.
    // At most 7 bits wait here, so a 12-bit code fits easily.
    buffer |= static_cast<uint32_t>(code.value) << bits;
    bits += code.width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(buffer));
  return out;
}

// blockSize must be 1 to 255: zero would loop forever and more would not fit the length byte. 600
// bytes in blocks of 255 give 255, 255 and 90.
Bytes subBlocks(const Bytes &data, bool terminate, int blockSize) {
  Bytes out;
  for (size_t at = 0; at < data.size(); at += blockSize) {
    const size_t count = std::min(data.size() - at, static_cast<size_t>(blockSize));
    out.push_back(static_cast<uint8_t>(count));
    out.insert(out.end(), data.begin() + at, data.begin() + at + count);
  }
  if (terminate) out.push_back(0);
  return out;
}

CodeWriter::CodeWriter(int minCodeSize) : minCodeSize_(minCodeSize) {
  width_ = minCodeSize + 1;
  nextFree_ = clearCode() + 2;
}

void CodeWriter::clear() {
  // The clear code still goes out in the old width; the reset applies from the next code on.
  codes_.push_back({clearCode(), width_});
  width_ = minCodeSize_ + 1;
  nextFree_ = clearCode() + 2;
  first_ = true;
}

void CodeWriter::end() { codes_.push_back({clearCode() + 1, width_}); }

void CodeWriter::code(int value) {
  codes_.push_back({value, width_});
  // The first code after a clear has no predecessor to extend, so it adds no table entry.
  if (first_) {
    first_ = false;
    return;
  }
  if (nextFree_ < 4096) ++nextFree_;
  // Starting at 9 bits with 258 free, the first code adds nothing and the next 254 bring the count
  // to 512, so the 256th code has 10 bits. The width stays at 12 once there.
  if (nextFree_ >= (1 << width_) && width_ < 12) ++width_;
}

Bytes rootRaster(int minCodeSize, const std::vector<uint8_t> &pixels) {
  CodeWriter writer(minCodeSize);
  writer.clear();
  for (uint8_t pixel : pixels) {
    // Each pixel is its own code, yet the table still grows with every one, so it is cleared just
    // before it fills.
    if (writer.nextFree() >= 4095) writer.clear();
    writer.code(pixel);
  }
  writer.end();
  return writer.packed();
}

static void put16(Bytes &out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

Bytes gifScreen(const ScreenSpec &screen) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, screen.width);
  put16(out, screen.height);
  out.push_back(screen.colourBits > 0 ? static_cast<uint8_t>(0x80 | (screen.colourBits - 1)) : 0);
  out.push_back(static_cast<uint8_t>(screen.background));
  out.push_back(0);
  if (screen.colourBits > 0) {
    for (int i = 0; i < (1 << screen.colourBits); ++i) {
      out.push_back(static_cast<uint8_t>(i));
      out.push_back(static_cast<uint8_t>(255 - i));
      // The product wraps past 255, so entry 100 gets blue 44.
      out.push_back(static_cast<uint8_t>(i * 3));
    }
  }
  return out;
}

Bytes gifDescriptor(const ImageSpec &image) {
  Bytes out = {0x2C};
  put16(out, image.left);
  put16(out, image.top);
  put16(out, image.width);
  put16(out, image.height);
  uint8_t flags = image.interlaced ? 0x40 : 0;
  if (image.localColourBits > 0) flags |= static_cast<uint8_t>(0x80 | (image.localColourBits - 1));
  out.push_back(flags);
  if (image.localColourBits > 0) {
    for (int i = 0; i < (1 << image.localColourBits); ++i) {
      // Red and green are swapped against the screen's table, so every index shows which table a
      // decoder used.
      out.push_back(static_cast<uint8_t>(255 - i));
      out.push_back(static_cast<uint8_t>(i));
      out.push_back(7);
    }
  }
  return out;
}

Bytes gifRaster(int minCodeSize, const Bytes &codeBytes, bool terminate) {
  Bytes out = {static_cast<uint8_t>(minCodeSize)};
  const Bytes blocks = subBlocks(codeBytes, terminate);
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

Bytes simpleGif(const ScreenSpec &screen, const ImageSpec &image, int minCodeSize, const std::vector<uint8_t> &pixels) {
  return concat(
      {gifScreen(screen), gifDescriptor(image), gifRaster(minCodeSize, rootRaster(minCodeSize, pixels)), Bytes{0x3B}});
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes gifLooping(int count) {
  Bytes out = {0x21, 0xFF, 11};
  for (char c : std::string("NETSCAPE2.0")) out.push_back(static_cast<uint8_t>(c));
  // The loop count is stored low byte first, so 300 becomes 0x2C, 0x01.
  for (uint8_t b : Bytes{3, 1, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8), 0}) {
    out.push_back(b);
  }
  return out;
}

}  // namespace imagetest
