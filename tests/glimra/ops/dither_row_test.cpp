#include "glimra/ops/dither_row.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/ops/packed_pixels.h"
#include "glimra/ops/shadow_dither.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DitheredRow {
  std::vector<BYTE> indices;
  std::vector<int16_t> errors;
};

// Dithers one row of 24-bit colours (blue, green, red per pixel) with a
// fresh error buffer, or the one given.
DitheredRow ditherColours(const std::vector<BYTE> &bgr, const RGBQUAD *palette, int count,
                          std::vector<int16_t> errors = {}) {
  const int32_t pixels = static_cast<int32_t>(bgr.size() / 3);
  const int bitCount = count > 2 ? 4 : 1;
  std::vector<BYTE> row(64, 0xEE);
  errors.resize(3 * pixels, 0);
  startRowWriter(row.data(), pixels, 1, bitCount, true, nullptr, nullptr);
  ditherRow(bgr.data(), row.data(), pixels, nullptr, palette, count, errors.data());
  DitheredRow out{{}, errors};
  for (int32_t x = 0; x < pixels; ++x) out.indices.push_back(readPackedPixel(row.data(), x, bitCount));
  return out;
}

class DitherRowTest : public testing::Test {
 protected:
  void SetUp() override {
    resetViewerState();
    optShadowDither = false;
  }
  void TearDown() override { resetViewerState(); }
};

TEST_F(DitherRowTest, WhiteAndBlackNeedNoErrorInBothModes) {
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
  } modes[] = {{"colour", vgaDitherPalette, 16}, {"monochrome", monoDitherPalette, 2}};
  for (const auto &m : modes) {
    SCOPED_TRACE(m.name);
    const DitheredRow row = ditherColours({255, 255, 255, 0, 0, 0, 255, 255, 255}, m.palette, m.count);
    EXPECT_EQ(row.indices, (std::vector<BYTE>{1, 0, 1}));
    EXPECT_EQ(row.errors, std::vector<int16_t>(9, 0));
  }
}

TEST_F(DitherRowTest, MidGreyInMonochromeIsWhiteAndPushesItsErrorRight) {
  // v = 17 x 128 = 2176 > 2167: white, error 2176 - 4335 = -2159, of which
  // (7 x (-2159 >> 1)) >> 3 = -945 goes right, turning the next mid-grey
  // (2176 - 945 = 1231) black.
  const DitheredRow row = ditherColours({128, 128, 128, 128, 128, 128}, monoDitherPalette, 2);
  EXPECT_EQ(row.indices, (std::vector<BYTE>{1, 0}));
  // The second pixel's error 1231: h 615, right 538, rest 616, below 385.
  // Below the first: (5 x -1079) >> 3 = -675, plus 616 - 385 from the right.
  EXPECT_EQ(row.errors[0], -675 + 231);
  // Below the second: 385 plus the first's below-right part -1080 + 945.
  EXPECT_EQ(row.errors[1], 385 - 135);
}

TEST_F(DitherRowTest, ErrorFromTheRowAboveIsAddedAndClamped) {
  // Black with +200 of blue error carried down stays in range and picks
  // dark blue (blue 170); a huge error is clamped to 383 before the search.
  std::vector<int16_t> carried = {200, 0, 0, 3000, 3000, 3000};
  const DitheredRow row = ditherColours({0, 0, 0, 0, 0, 0}, vgaDitherPalette, 16, carried);
  EXPECT_EQ(row.indices[0], 5);
  EXPECT_EQ(row.indices[1], 1);
  // The second pixel's error is 383 - 255 = 128 per channel, not 3000 - 255:
  // 5/16 of it, (5 x 64) >> 3, goes below.
  EXPECT_EQ(row.errors[4], (5 * 64) >> 3);
}

TEST_F(DitherRowTest, IndexedSourcesTakeTheirColoursFromTheTable) {
  const RGBQUAD table[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}};
  const std::vector<BYTE> values = {2, 1, 0, 2};
  std::vector<BYTE> row(8, 0);
  std::vector<int16_t> errors(12, 0);
  startRowWriter(row.data(), 4, 1, 4, true, nullptr, nullptr);
  ditherRow(values.data(), row.data(), 4, table, vgaDitherPalette, 16, errors.data());
  // Pure red is VGA entry 9, white 1, black 0.
  EXPECT_EQ(row[0], 0x91);
  EXPECT_EQ(row[1], 0x09);
  EXPECT_EQ(errors, std::vector<int16_t>(12, 0));
}

TEST_F(DitherRowTest, ShadowAdjustmentTurnsDimColoursBlackerBeforeDithering) {
  // (red 20, green 40, blue 60) becomes (0, 20, 40): brightness 180
  // instead of 520, so less error goes below.
  optShadowDither = true;
  const DitheredRow withShadow = ditherColours({60, 40, 20}, monoDitherPalette, 2);
  optShadowDither = false;
  const DitheredRow without = ditherColours({60, 40, 20}, monoDitherPalette, 2);
  EXPECT_EQ(withShadow.errors[0], (5 * 90) >> 3);
  EXPECT_EQ(without.errors[0], (5 * 260) >> 3);
}

TEST(ShadowDitherTest, DimColoursArePushedTowardsBlack) {
  const struct {
    BYTE r, g, b;
    BYTE expectedR, expectedG, expectedB;
  } cases[] = {
      {20, 40, 60, 0, 20, 40},      // d = min(55, 20, 36)
      {10, 12, 14, 0, 0, 0},        // brightest channel below 16
      {100, 100, 100, 100, 100, 100},
      {15, 0, 15, 0, 0, 0},
      {16, 16, 16, 0, 0, 0},        // d = min(59, 16, 80)
      {70, 80, 90, 65, 75, 85},     // d = min(5, 70, 6)
      {75, 80, 90, 75, 80, 90},     // lo not below 75
      {0, 50, 96, 0, 50, 96},       // hi not below 96
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    BYTE b = c.b, g = c.g, r = c.r;
    applyShadow(b, g, r);
    EXPECT_EQ(r, c.expectedR);
    EXPECT_EQ(g, c.expectedG);
    EXPECT_EQ(b, c.expectedB);
  }
}

TEST(ShadowDitherTest, ManyLanesAtOnceMatchOneColourAtATime) {
  // Every colour, sixteen at a time, blue fastest.
  for (int red = 0; red < 256; ++red) {
    for (int green = 0; green < 256; ++green) {
      for (int firstBlue = 0; firstBlue < 256; firstBlue += shadowLanes) {
        BYTE blues[shadowLanes], greens[shadowLanes], reds[shadowLanes];
        for (int k = 0; k < shadowLanes; ++k) {
          blues[k] = static_cast<BYTE>(firstBlue + k);
          greens[k] = static_cast<BYTE>(green);
          reds[k] = static_cast<BYTE>(red);
        }
        applyShadowLanes(blues, greens, reds);
        for (int k = 0; k < shadowLanes; ++k) {
          BYTE b = static_cast<BYTE>(firstBlue + k), g = static_cast<BYTE>(green), r = static_cast<BYTE>(red);
          applyShadow(b, g, r);
          if (b != blues[k] || g != greens[k] || r != reds[k])
            FAIL() << "colour " << red << "," << green << "," << firstBlue + k << ": lanes give " << int(reds[k])
                   << "," << int(greens[k]) << "," << int(blues[k]) << ", one at a time " << int(r) << ","
                   << int(g) << "," << int(b);
        }
      }
    }
  }
}

}  // namespace
