#include "glimra/platform/core/rle.h"

namespace glimra::platform {

namespace {

class RleWriter {
 public:
  RleWriter(RleImage &image, int bitsPerPixel) : image_(image), bits_(bitsPerPixel) {}

  // Sets count pixels from value (for RLE4 two alternating nibbles); pixels
  // past the end of the row are dropped, as writers pad rows with them.
  void run(int count, uint8_t value) {
    for (int i = 0; i < count; ++i) put(bits_ == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
  }

  void literal(uint8_t value) { put(value); }

  void endOfLine() {
    x_ = 0;
    ++y_;
  }

  // Moves right dx and up dy; false when that leaves the bitmap (moving up
  // just past the last row ends it, as writers do before end of bitmap).
  bool delta(int dx, int dy) {
    if (x_ + dx > image_.width || y_ + dy > image_.height) return false;
    x_ += dx;
    y_ += dy;
    return true;
  }

  bool finished() const { return y_ >= image_.height; }
  int rowsPassed() const { return y_ < image_.height ? y_ : image_.height; }

 private:
  void put(uint8_t value) {
    if (x_ >= image_.width) return;
    size_t at = static_cast<size_t>(y_) * image_.width + x_;
    image_.indices[at] = value;
    image_.defined[at] = 1;
    ++x_;
  }

  RleImage &image_;
  int bits_;
  int x_ = 0;
  int y_ = 0;
};

// The length of the run of equal values starting at i, at most limit.
int equalRun(const uint8_t *row, int i, int width, int limit) {
  int n = 1;
  while (i + n < width && n < limit && row[i + n] == row[i]) ++n;
  return n;
}

// Length of the absolute run starting at i: up to the next three equal
// values, at most 255.
int literalRun(const uint8_t *row, int i, int width) {
  int n = 0;
  while (i + n < width && n < 255) {
    int at = i + n;
    if (at + 2 < width && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
    ++n;
  }
  return n;
}

void encodeRow(const uint8_t *row, int width, int bits, std::vector<uint8_t> &out) {
  int i = 0;
  while (i < width) {
    int same = equalRun(row, i, width, 255);
    int literal = same >= 3 ? 0 : literalRun(row, i, width);
    // Even RLE4 absolute runs fill whole bytes, which some readers require.
    if (bits == 4 && literal % 2) --literal;
    if (literal >= 3) {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(literal));
      size_t start = out.size();
      if (bits == 8) {
        out.insert(out.end(), row + i, row + i + literal);
      } else {
        for (int k = 0; k < literal; k += 2) {
          uint8_t hi = row[i + k], lo = k + 1 < literal ? row[i + k + 1] : 0;
          out.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
      }
      if ((out.size() - start) % 2) out.push_back(0);
      i += literal;
    } else {
      out.push_back(static_cast<uint8_t>(same));
      out.push_back(bits == 8 ? row[i] : static_cast<uint8_t>(row[i] << 4 | row[i]));
      i += same;
    }
  }
}

// Makes image width x height (a size below 1 taken as 0), every pixel 0 and
// none defined.
void clearRleImage(RleImage &image, int width, int height) {
  image.width = width > 0 ? width : 0;
  image.height = height > 0 ? height : 0;
  image.indices.assign(static_cast<size_t>(image.width) * image.height, 0);
  image.defined.assign(image.indices.size(), 0);
}

// Writes the absolute run of count pixels whose values start at data[at],
// cut to the data there is; answers where the next code starts, past the
// run's padding to a whole word.
size_t absoluteRun(const uint8_t *data, size_t size, size_t at, uint8_t count, int bitsPerPixel, RleWriter &out) {
  size_t bytes = bitsPerPixel == 8 ? count : (count + 1u) / 2;
  if (at + bytes > size) {
    bytes = size - at;
    count = static_cast<uint8_t>(bitsPerPixel == 8 ? bytes : 2 * bytes);
  }
  for (int i = 0; i < count; ++i) {
    uint8_t v = data[at + static_cast<size_t>(bitsPerPixel == 8 ? i : i / 2)];
    out.literal(bitsPerPixel == 8 ? v : (i % 2 == 0 ? v >> 4 : v & 0x0F));
  }
  return at + bytes + (bytes % 2);
}

}  // namespace

int decodeRle(const uint8_t *data, size_t size, int bitsPerPixel, int width, int height, RleImage &image) {
  clearRleImage(image, width, height);
  if (image.indices.empty() || (bitsPerPixel != 8 && bitsPerPixel != 4)) return 0;
  RleWriter out(image, bitsPerPixel);
  size_t at = 0;
  while (at + 1 < size && !out.finished()) {
    uint8_t first = data[at], second = data[at + 1];
    at += 2;
    if (first > 0) {
      out.run(first, second);
      continue;
    }
    if (second == 0) {
      out.endOfLine();
    } else if (second == 1) {
      return height;
    } else if (second == 2) {
      if (at + 1 >= size || !out.delta(data[at], data[at + 1])) break;
      at += 2;
    } else {
      at = absoluteRun(data, size, at, second, bitsPerPixel, out);
    }
  }
  return out.finished() ? height : out.rowsPassed();
}

std::vector<uint8_t> encodeRle(const uint8_t *values, int bitsPerPixel, int width, int height) {
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    encodeRow(values + static_cast<size_t>(y) * width, width, bitsPerPixel, out);
    if (y + 1 < height) {
      out.push_back(0);
      out.push_back(0);
    }
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

}  // namespace glimra::platform
