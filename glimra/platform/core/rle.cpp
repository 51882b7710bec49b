#include "glimra/platform/core/rle.h"

namespace glimra::platform {

namespace {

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

}  // namespace

RleDecoder::RleDecoder(const uint8_t *data, size_t size, int bitsPerPixel, int width, int height)
    : data_(data), size_(size), bits_(bitsPerPixel), width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  if (bits_ != 8 && bits_ != 4) stopped_ = true;
}

void RleDecoder::decodeRows(int firstRow, int rows, uint8_t *values, uint8_t *defined) {
  bandFirst_ = firstRow;
  const int end = firstRow + (rows > 0 ? rows : 0);
  bandEnd_ = end < height_ ? end : height_;
  values_ = values;
  defined_ = defined;
  while (!stopped_ && y_ < bandEnd_) step();
  values_ = defined_ = nullptr;
}

int RleDecoder::rowsPassed() const { return ended_ || y_ >= height_ ? height_ : y_; }

// Reads one code and carries it out.
void RleDecoder::step() {
  if (at_ + 1 >= size_) {
    stopped_ = true;
    return;
  }
  const uint8_t first = data_[at_], second = data_[at_ + 1];
  at_ += 2;
  if (first > 0) {
    run(first, second);
  } else if (second == 0) {
    x_ = 0;
    ++y_;
  } else if (second == 1) {
    stopped_ = ended_ = true;
  } else if (second == 2) {
    stopped_ = at_ + 1 >= size_ || !delta(data_[at_], data_[at_ + 1]);
    at_ += 2;
  } else {
    absoluteRun(second);
  }
}

// Sets the pixel at the position and moves right; past the end of the row
// nothing is set, and only rows of the band are kept.
void RleDecoder::put(uint8_t value) {
  if (x_ >= width_) return;
  if (values_ != nullptr && y_ >= bandFirst_ && y_ < bandEnd_) {
    const size_t at = static_cast<size_t>(y_ - bandFirst_) * static_cast<size_t>(width_) + static_cast<size_t>(x_);
    values_[at] = value;
    defined_[at] = 1;
  }
  ++x_;
}

// count pixels of value (for RLE4 two alternating nibbles).
void RleDecoder::run(int count, uint8_t value) {
  for (int i = 0; i < count; ++i) put(bits_ == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
}

// The absolute run of count pixels whose values follow, cut to the data
// there is; the next code starts past the run's padding to a whole word.
void RleDecoder::absoluteRun(uint8_t count) {
  size_t bytes = bits_ == 8 ? count : (count + 1u) / 2;
  if (at_ + bytes > size_) {
    bytes = size_ - at_;
    count = static_cast<uint8_t>(bits_ == 8 ? bytes : 2 * bytes);
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t v = data_[at_ + static_cast<size_t>(bits_ == 8 ? i : i / 2)];
    put(bits_ == 8 ? v : (i % 2 == 0 ? v >> 4 : v & 0x0F));
  }
  at_ += bytes + (bytes % 2);
}

// Moves right dx and up dy; false when that leaves the bitmap (moving up
// just past the last row ends it, as writers do before end of bitmap).
bool RleDecoder::delta(int dx, int dy) {
  if (x_ + dx > width_ || y_ + dy > height_) return false;
  x_ += dx;
  y_ += dy;
  return true;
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
