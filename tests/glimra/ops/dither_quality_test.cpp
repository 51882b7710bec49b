/*
 * Checks that dithering keeps average colours. Pictures go through resampleDib at their own size,
 * the resulting indices are turned back into palette colours, and means over blocks are compared
 * with the source. Flat areas have to match closely, in colour or in brightness, while a
 * photo-like picture is searched block by block for error that builds up. Viewer settings are
 * shared global state, so the fixture resets them before and after each test.
 */
#include "glimra/app/viewer_work.h"
#include "glimra/ops/resample.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/dither_palettes.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Mean {
  double red = 0, green = 0, blue = 0;
};

// Mean colour of the w x h block at (left, top) of a 24-bit picture.
Mean meanOf(const std::vector<uint32_t> &pixels, int32_t width, int32_t left, int32_t top, int32_t w, int32_t h) {
  Mean m;
  for (int32_t y = top; y < top + h; ++y)
    for (int32_t x = left; x < left + w; ++x) {
      const uint32_t p = pixels[y * width + x];
      m.red += p >> 16;
      m.green += (p >> 8) & 0xFF;
      m.blue += p & 0xFF;
    }
  const double n = static_cast<double>(w) * h;
  return {m.red / n, m.green / n, m.blue / n};
}

// The channel that is furthest off decides, so a red that is too high cannot be offset by a blue
// that is too low.
double largestDifference(const Mean &a, const Mean &b) {
  return std::max({std::fabs(a.red - b.red), std::fabs(a.green - b.green), std::fabs(a.blue - b.blue)});
}

// The dithered picture with each index replaced by its palette colour.
std::vector<uint32_t> ditheredColours(HGLOBAL source, int32_t width, int32_t height, const RGBQUAD *palette,
                                      int count) {
  HGLOBAL out =
      resampleDib(source, width, height, palette, count, nullptr, viewer.optShadowDither, viewerWork());
  std::vector<uint32_t> colours;
  // An empty vector stands for a failed resample. The tests assert the size before calling meanOf,
  // which indexes without checking bounds.
  if (!out) return colours;
  for (uint32_t index : testDibPixels(out)) {
    const RGBQUAD &c = palette[index];
    colours.push_back(rgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
  GlobalFree(out);
  return colours;
}

// A smooth, photo-like picture: overlapping waves per channel plus a little
// noise, the same on every run.
std::vector<uint32_t> photoPixels(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  uint32_t seed = 1;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // The unsigned product wraps, which keeps the sequence the same on every run. The low bits
      // of such a generator repeat quickly, so the noise is taken from bit 16 upwards and lies
      // between -8 and 8.
      seed = seed * 1103515245u + 12345u;
      const double noise = static_cast<double>((seed >> 16) % 17) - 8;
      auto channel = [&](double a, double b, double c) {
        // The waves swing at most 120 around 128 and the noise adds up to 8, so v stays within 0
        // to 256 and the clamp matters only at the very top.
        const double v = 128 + 70 * std::sin(x * a + y * b) + 50 * std::cos(x * b - y * c + a * 40) + noise;
        return static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
      };
      pixels.push_back(rgb(channel(0.013, 0.021, 0.008), channel(0.017, 0.006, 0.019), channel(0.004, 0.027, 0.011)));
    }
  return pixels;
}

class DitherQualityTest : public testing::Test {
 protected:
  void SetUp() override {
    resetViewerState();
    // Shadow treatment darkens dark pixels on purpose, which would shift the mean of sources such
    // as rgb(30, 30, 30).
    viewer.optShadowDither = false;
  }
  void TearDown() override { resetViewerState(); }
};

TEST_F(DitherQualityTest, FlatColourAreasKeepTheirAverageColour) {
  const int32_t side = 96;
  const uint32_t flats[] = {rgb(100, 150, 200), rgb(30, 30, 30),   rgb(200, 50, 50),
                            rgb(128, 128, 128), rgb(240, 230, 10), rgb(90, 0, 160)};
  for (uint32_t flat : flats) {
    SCOPED_TRACE(testing::Message() << std::hex << flat);
    HGLOBAL dib = makeTestDib(side, side, 24, {}, std::vector<uint32_t>(side * side, flat));
    const std::vector<uint32_t> source(side * side, flat);
    // Only the middle 64 x 64 of the 96 x 96 picture counts. The 16 pixels left out on each side
    // keep the borders, where error diffusion starts and ends, from distorting the mean.
    const Mean expected = meanOf(source, side, 16, 16, 64, 64);
    const std::vector<uint32_t> vga = ditheredColours(dib, side, side, vgaDitherPalette, 16);
    ASSERT_EQ(vga.size(), source.size());
    EXPECT_LT(largestDifference(meanOf(vga, side, 16, 16, 64, 64), expected), 2.0);
    const std::vector<uint32_t> alt = ditheredColours(dib, side, side, altDitherPalette, 16);
    ASSERT_EQ(alt.size(), source.size());
    EXPECT_LT(largestDifference(meanOf(alt, side, 16, 16, 64, 64), expected), 2.0);
    GlobalFree(dib);
  }
}

TEST_F(DitherQualityTest, MonochromeKeepsTheAverageBrightness) {
  const int32_t side = 96;
  for (uint32_t flat : {rgb(100, 150, 200), rgb(30, 30, 30), rgb(128, 128, 128), rgb(230, 220, 210)}) {
    SCOPED_TRACE(testing::Message() << std::hex << flat);
    HGLOBAL dib = makeTestDib(side, side, 24, {}, std::vector<uint32_t>(side * side, flat));
    // Brightness weighs red, green and blue 10 : 5 : 2 and divides by their sum, 17. For rgb(100,
    // 150, 200) that is (1000 + 750 + 400) / 17, about 126.5.
    const double brightness = (10.0 * (flat >> 16) + 5.0 * ((flat >> 8) & 0xFF) + 2.0 * (flat & 0xFF)) / 17;
    const std::vector<uint32_t> mono = ditheredColours(dib, side, side, monoDitherPalette, 2);
    ASSERT_EQ(mono.size(), static_cast<size_t>(side * side));
    // Red alone can stand for brightness as long as both entries of the mono palette are greys.
    EXPECT_NEAR(meanOf(mono, side, 16, 16, 64, 64).red, brightness, 2.0);
    GlobalFree(dib);
  }
}

TEST_F(DitherQualityTest, NoRegionOfAPhotoRunsAway) {
  // Both sides are multiples of the block size, so 32 x 24 blocks tile the picture exactly and
  // meanOf never reads past an edge.
  const int32_t width = 512, height = 384, block = 16;
  const std::vector<uint32_t> photo = photoPixels(width, height);
  HGLOBAL dib = makeTestDib(width, height, 24, {}, photo);
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
  } cases[] = {{"VGA", vgaDitherPalette, 16}, {"alternative", altDitherPalette, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> dithered = ditheredColours(dib, width, height, c.palette, c.count);
    ASSERT_EQ(dithered.size(), photo.size());
    double worst = 0;
    for (int32_t top = 0; top < height; top += block)
      for (int32_t left = 0; left < width; left += block)
        worst = std::max(worst, largestDifference(meanOf(dithered, width, left, top, block, block),
                                                  meanOf(photo, width, left, top, block, block)));
    // The limit is looser than the 2.0 for flat areas: a block has 256 pixels instead of 4096, so
    // error carried across its borders weighs more.
    EXPECT_LT(worst, 12.0);
  }
  GlobalFree(dib);
}

}  // namespace
