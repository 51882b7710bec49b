/*
 * Builds test pictures in memory and writes them out as BMP files. patternPicture fills a palette
 * and top-first pixel values; writeBmp has plainRows or rleRows turn those into bottom-up BMP
 * data, then puts the headers and colour table in front of it. The data comes first because the
 * headers state its size. colourAt looks up the same pixels and palette, so the expected colour
 * comes from the picture and not from reading the file back.
 */
#include "test_bitmaps.h"

#include <cstdio>
#include <stdexcept>

namespace viewer_test {

namespace {

// Low byte first, as BMP fields are stored. Bits above the sixteenth are dropped: 0x12345 gives
// the bytes 45 23.
void put16(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// BMP rows are padded to whole 32-bit units. 33 pixels at 1 bit give (33 + 31) / 32 = 2 units, so
// 8 bytes.
uint32_t stride(int width, int bitCount) { return ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4; }

std::vector<uint8_t> plainRows(const TestPicture &p) {
  const uint32_t rowBytes = stride(p.width, p.bitCount);
  std::vector<uint8_t> out(rowBytes * p.height, 0);
  for (int y = 0; y < p.height; ++y) {
    // The file holds the bottom row first, so picture row 0 lands in the last row of the buffer.
    uint8_t *row = out.data() + static_cast<size_t>(p.height - 1 - y) * rowBytes;
    for (int x = 0; x < p.width; ++x) {
      const uint32_t v = p.pixels[static_cast<size_t>(y) * p.width + x];
      switch (p.bitCount) {
        case 24:
          row[3 * x] = static_cast<uint8_t>(v);
          row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
          row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
          break;
        case 8:
          row[x] = static_cast<uint8_t>(v);
          break;
        case 4:
          // The left pixel of a pair takes the high nibble. The OR relies on the zeroed buffer and
          // on values below 16.
          row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
          break;
        default:
          // One bit per pixel, leftmost in the top bit: x = 9 goes to byte 1, shifted left by 6.
          row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
          break;
      }
    }
  }
  return out;
}

// Encoded runs of at most 255 pixels; RLE4 runs alternate two nibbles, here
// always pairs of the same value or a one-pixel run at a change.
std::vector<uint8_t> rleRows(const TestPicture &p, bool fourBits) {
  std::vector<uint8_t> out;
  for (int y = p.height - 1; y >= 0; --y) {
    const uint32_t *row = p.pixels.data() + static_cast<size_t>(y) * p.width;
    for (int x = 0; x < p.width;) {
      // A run starts at one pixel, so x advances on each pass; the cap of 255 is what the count
      // byte can hold.
      int run = 1;
      while (x + run < p.width && run < 255 && row[x + run] == row[x]) ++run;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(static_cast<uint8_t>(fourBits ? (row[x] << 4) | row[x] : row[x]));
      x += run;
    }
    out.push_back(0);
    // 0 0 ends a line and 0 1 ends the bitmap. Picture row 0 is written last, so it carries the
    // end mark.
    out.push_back(y == 0 ? 1 : 0);
  }
  return out;
}

}  // namespace

uint32_t TestPicture::colourAt(int x, int y) const {
  const uint32_t v = pixels[static_cast<size_t>(y) * width + x];
  return bitCount == 24 ? v : palette[v];
}

TestPicture patternPicture(int width, int height, int bitCount) {
  TestPicture p;
  p.width = width;
  p.height = height;
  p.bitCount = bitCount;
  const int colours = bitCount == 24 ? 0 : 1 << bitCount;
  for (int i = 0; i < colours; ++i) {
    // The multipliers are odd, so each channel takes 256 different values over a full palette and
    // no colour repeats. Entry 1 is 0x35E261.
    p.palette.push_back(static_cast<uint32_t>((i * 53 % 256) << 16 | (255 - i * 29 % 256) << 8 | (i * 97 % 256)));
  }
  if (bitCount == 1) p.palette = {0x102030, 0xE0D0C0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int rgb = (x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x + y) * 3 % 256);
      // The index changes every three columns and every two rows, which gives the run-length
      // writer real runs: x = 7, y = 5 yields 2 + 2 = 4. At 24 bits colours is 0, but the
      // remainder is then not evaluated.
      p.pixels.push_back(static_cast<uint32_t>(bitCount == 24 ? rgb : (x / 3 + y / 2) % colours));
    }
  }
  return p;
}

void writeBmp(const std::string &path, const TestPicture &picture, BmpCompression compression) {
  const bool rle = compression != BmpCompression::none;
  const std::vector<uint8_t> data = rle ? rleRows(picture, compression == BmpCompression::rle4) : plainRows(picture);
  const uint32_t colours = static_cast<uint32_t>(picture.palette.size());
  // File header, info header and four bytes per colour: 256 colours put the pixels at 1078.
  const uint32_t offset = 14 + 40 + 4 * colours;
  std::vector<uint8_t> file = {'B', 'M'};
  put32(file, offset + static_cast<uint32_t>(data.size()));
  put32(file, 0);
  put32(file, offset);
  put32(file, 40);
  put32(file, static_cast<uint32_t>(picture.width));
  put32(file, static_cast<uint32_t>(picture.height));
  put16(file, 1);
  put16(file, static_cast<uint32_t>(picture.bitCount));
  put32(file, compression == BmpCompression::rle8 ? 1 : compression == BmpCompression::rle4 ? 2 : 0);
  put32(file, static_cast<uint32_t>(data.size()));
  put32(file, 0);
  put32(file, 0);
  put32(file, colours);
  put32(file, colours);
  // Low byte first turns 0x00RRGGBB into blue, green, red and a zero reserved byte.
  for (uint32_t c : picture.palette) put32(file, c & 0xFFFFFF);
  file.insert(file.end(), data.begin(), data.end());
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

}  // namespace viewer_test
