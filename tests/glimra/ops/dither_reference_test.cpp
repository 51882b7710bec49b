// resampleDib's dithering compared byte for byte with a plain, pixel by
// pixel rendering of the dithering rules over varied pictures.
#include "glimra/app/viewer_work.h"
#include "glimra/ops/resample.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/dither_palettes.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The order blue, green, red matters, because colours are built by position throughout.
struct Colour {
  int blue, green, red;
};

// A picture as rows of colours, bottom row first (memory order), or of
// colour-table indices when table is not empty.
struct Picture {
  const char *name;
  int32_t width, height;
  std::vector<Colour> colours;
  std::vector<BYTE> indices;
  std::vector<RGBQUAD> table;
};

// The state wraps modulo 2^32. Dropping its low 8 bits leaves 24, just enough for the three
// channel bytes that randomPixels cuts from one value.
uint32_t nextRandom(uint32_t &seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

Picture randomPixels(int32_t width, int32_t height) {
  Picture p{"random pixels", width, height, {}, {}, {}};
  uint32_t seed = 7;
  for (int32_t i = 0; i < width * height; ++i) {
    const uint32_t v = nextRandom(seed);
    p.colours.push_back(
        {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)});
  }
  return p;
}

// Blue across, green up, red along the diagonal: every level of each
// channel, dark corners included.
Picture gradient(int32_t width, int32_t height) {
  // Both sides must be at least 2, as width - 1 and height - 1 are divisors. At a width of 256,
  // blue equals x.
  Picture p{"gradient", width, height, {}, {}, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.colours.push_back({x * 255 / (width - 1), y * 255 / (height - 1), (x + y) * 255 / (width + height - 2)});
  return p;
}

// Smooth shapes of several sizes with a little grain, as in a photo.
Picture photoLike(int32_t width, int32_t height) {
  Picture p{"photo-like", width, height, {}, {}, {}};
  uint32_t seed = 11;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const double s = std::sin(x * 0.031) * std::cos(y * 0.047), t = std::sin((x + 2 * y) * 0.013);
      const int grain = static_cast<int>(nextRandom(seed) % 17) - 8;
      // The clamp is needed above all for red, where 60 + 70 * (s + t) can fall to -80 before the
      // grain is added.
      const auto level = [&](double v) { return std::clamp(static_cast<int>(v) + grain, 0, 255); };
      p.colours.push_back({level(128 + 127 * s), level(100 + 90 * t), level(60 + 70 * (s + t))});
    }
  return p;
}

// The photo-like picture through a 256-entry table of its own colours.
Picture indexed(int32_t width, int32_t height) {
  Picture p = photoLike(width, height);
  p.name = "8-bit indexed";
  for (int i = 0; i < 256; ++i)
    p.table.push_back({static_cast<BYTE>(i), static_cast<BYTE>((i * 7) & 0xFF), static_cast<BYTE>(255 - i), 0});
  // The index folds blue and red into one byte: blue 100 and red 60 give 280 & 0xFF = 24.
  for (const Colour &c : p.colours) p.indices.push_back(static_cast<BYTE>((c.blue + c.red * 3) & 0xFF));
  // From here on the filled table marks the picture as indexed, and makeSource and colourAt read
  // indices instead of colours.
  p.colours.clear();
  return p;
}

HGLOBAL makeSource(const Picture &p) {
  const int bitCount = p.table.empty() ? 24 : 8;
  std::vector<uint32_t> pixels;
  // makeTestDib takes rows top first.
  for (int32_t y = p.height - 1; y >= 0; --y)
    for (int32_t x = 0; x < p.width; ++x) {
      const size_t i = static_cast<size_t>(y) * p.width + x;
      pixels.push_back(bitCount == 24 ? rgb(static_cast<BYTE>(p.colours[i].red), static_cast<BYTE>(p.colours[i].green),
                                            static_cast<BYTE>(p.colours[i].blue))
                                      : p.indices[i]);
    }
  return makeTestDib(p.width, p.height, bitCount, p.table, pixels);
}

Colour colourAt(const Picture &p, int32_t x, int32_t y) {
  const size_t i = static_cast<size_t>(y) * p.width + x;
  if (p.table.empty()) return p.colours[i];
  const RGBQUAD &e = p.table[p.indices[i]];
  return {e.rgbBlue, e.rgbGreen, e.rgbRed};
}

// Colours whose highest channel is below 16 turn black; other dark ones lose the same amount d in
// each channel. As d is at most lo, no channel goes negative, and it shrinks to 1 as lo nears 75
// or hi nears 96, so there is no jump to the untouched colours. For (40, 50, 60), d = min(35, 40,
// 36) = 35, which leaves (5, 15, 25).
Colour shadowed(Colour c) {
  const int lo = std::min({c.blue, c.green, c.red}), hi = std::max({c.blue, c.green, c.red});
  if (hi < 16) return {0, 0, 0};
  if (lo < 75 && hi < 96) {
    const int d = std::min({75 - lo, lo, 96 - hi});
    return {c.blue - d, c.green - d, c.red - d};
  }
  return c;
}

// Source index of each output position along one axis.
std::vector<int32_t> repeatAndDrop(int32_t size, int32_t newSize) {
  std::vector<int32_t> from;
  // Each index is repeated q times, and once more whenever the remainders gathered in a reach
  // size. Going from 4 to 10, q = 2 and r = 2 give 2, 3, 2, 3 repeats. Going from 3 to 1, q = 0
  // and only index 2 survives. The repeats add up to q * size + r, which is newSize.
  const int32_t q = newSize / size, r = newSize % size;
  int32_t a = 0;
  for (int32_t s = 0; s < size; ++s) {
    int32_t n = q;
    a += r;
    if (a >= size) {
      a -= size;
      ++n;
    }
    for (; n > 0 && static_cast<int32_t>(from.size()) < newSize; --n) from.push_back(s);
  }
  return from;
}

// Per channel: the error of one pixel split about 7/16 right, 5/16 below,
// 3/16 below-left and 1/16 below-right.
struct Carry {
  int right = 0, belowRight = 0;
};

// Each half of e is split by a rounded shift and a subtraction, so the four shares add up to e
// exactly. For e = 100 the right gets 43, below-right 7, below 31 and below-left 19.
void diffuse(int e, Carry &carry, std::vector<int16_t> &errors, int32_t i, int channels, int channel) {
  const int h = e >> 1, right = (7 * h) >> 3, rest = e - h, below = (5 * rest) >> 3;
  carry.right = right;
  // The caller has already read this slot's error for the current row, so it can now hold the row
  // below. The below-right share of pixel i - 1 waited in carry until here; added earlier, it
  // would have been read as current-row error.
  errors[i * channels + channel] = static_cast<int16_t>(below + carry.belowRight);
  carry.belowRight = h - right;
  // The first column has no left neighbour, so its below-left share is dropped.
  if (i > 0) {
    int16_t &left = errors[(i - 1) * channels + channel];
    left = static_cast<int16_t>(left + rest - below);
  }
}

// The strict comparison gives ties to the lower index, which a byte for byte match depends on. b,
// g and r may lie outside 0 to 255, as they include carried error.
int nearest(const RGBQUAD *palette, int count, int b, int g, int r) {
  int best = 0;
  long bestDistance = -1;
  for (int j = 0; j < count; ++j) {
    const long d = (b - palette[j].rgbBlue) * (b - palette[j].rgbBlue) +
                   (g - palette[j].rgbGreen) * (g - palette[j].rgbGreen) +
                   (r - palette[j].rgbRed) * (r - palette[j].rgbRed);
    if (bestDistance < 0 || d < bestDistance) {
      best = j;
      bestDistance = d;
    }
  }
  return best;
}

// The expected pixel bytes: rows bottom first, 4 or 1 bits per pixel.
std::vector<BYTE> referenceDither(const Picture &p, int32_t newWidth, int32_t newHeight, const RGBQUAD *palette,
                                  int count, bool shadow) {
  // Palettes of up to two entries take the brightness path, which does not look at the palette's
  // colours.
  const bool colour = count > 2;
  const int bitCount = colour ? 4 : 1;
  const uint32_t stride = rowStride(newWidth, bitCount);
  // Zero filling is needed because pixels are ORed in, and it makes the row padding 0 in the
  // comparison.
  std::vector<BYTE> out(stride * newHeight, 0);
  // One row of errors serves both the row being read and the one below. The mono path uses just
  // the first newWidth slots.
  std::vector<int16_t> errors(3 * newWidth, 0);
  const std::vector<int32_t> columns = repeatAndDrop(p.width, newWidth), rows = repeatAndDrop(p.height, newHeight);
  for (int32_t y = 0; y < newHeight; ++y) {
    // Fresh carries for each row keep the last pixel's right-going error from wrapping round to
    // the next row's start.
    Carry carries[3];
    for (int32_t i = 0; i < newWidth; ++i) {
      Colour c = colourAt(p, columns[i], rows[y]);
      if (shadow) c = shadowed(c);
      int index;
      if (colour) {
        int v[3] = {c.blue, c.green, c.red};
        // The clamp allows 128 beyond either end of 0 to 255, so colours the palette cannot reach
        // do not pile up error without bound.
        for (int k = 0; k < 3; ++k) v[k] = std::clamp(v[k] + errors[3 * i + k] + carries[k].right, -128, 383);
        index = nearest(palette, count, v[0], v[1], v[2]);
        const int entry[3] = {palette[index].rgbBlue, palette[index].rgbGreen, palette[index].rgbRed};
        for (int k = 0; k < 3; ++k) diffuse(v[k] - entry[k], carries[k], errors, i, 3, k);
      } else {
        // Brightness stays multiplied by 17, so white is 17 * 255 = 4335 and the threshold 2167 is
        // half of that. The clamp again allows half a range on either side, up to 4335 + 2167 =
        // 6502. Grey 128 without error gives 2176, so it becomes index 1 and passes on 2176 - 4335
        // = -2159.
        int v = 10 * c.red + 5 * c.green + 2 * c.blue + errors[i] + carries[0].right;
        v = std::clamp(v, -2167, 6502);
        index = v > 2167 ? 1 : 0;
        if (index) v -= 4335;
        diffuse(v, carries[0], errors, i, 1, 0);
      }
      // The leftmost pixel takes the highest bits: i = 5 is the low nibble of byte 2 in colour,
      // and bit 2 of byte 0 in mono.
      BYTE &byte = out[y * stride + (colour ? i / 2 : i / 8)];
      byte |= static_cast<BYTE>(colour ? index << (i % 2 ? 0 : 4) : index << (7 - i % 8));
    }
  }
  return out;
}

TEST(DitherReferenceTest, ResampledDithersEqualThePlainRulesByteForByte) {
  const Picture pictures[] = {randomPixels(97, 23), gradient(256, 40), photoLike(700, 21), indexed(131, 17)};
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
  } palettes[] = {{"VGA", vgaDitherPalette, 16}, {"alternative", altDitherPalette, 16}, {"mono", monoDitherPalette, 2}};
  // Same size, enlarged unevenly, shrunk.
  const struct { int numerator, denominator; } scales[] = {{1, 1}, {5, 2}, {1, 3}};
  resetViewerState();
  for (const Picture &picture : pictures) {
    HGLOBAL source = makeSource(picture);
    for (const auto &palette : palettes)
      for (const auto &scale : scales)
        for (bool shadow : {true, false}) {
          // The division rounds down, so 97 x 23 becomes 242 x 57 or 32 x 7, and repeating and
          // dropping both have remainders to spread.
          const int32_t newWidth = picture.width * scale.numerator / scale.denominator;
          const int32_t newHeight = picture.height * scale.numerator / scale.denominator;
          SCOPED_TRACE(testing::Message() << picture.name << " to " << newWidth << "x" << newHeight << ", "
                                          << palette.name << ", shadow " << shadow);
          viewer.optShadowDither = shadow;
          HGLOBAL out = resampleDib(source, newWidth, newHeight, palette.palette, palette.count, nullptr,
                                    viewer.optShadowDither, viewerWork());
          ASSERT_NE(out, nullptr);
          EXPECT_EQ(testDibBytes(out),
                    referenceDither(picture, newWidth, newHeight, palette.palette, palette.count, shadow));
          GlobalFree(out);
        }
    GlobalFree(source);
  }
  resetViewerState();
}

}  // namespace
