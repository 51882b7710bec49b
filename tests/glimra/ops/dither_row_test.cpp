/*
 * Checks the error-diffusing row dither with values worked out by hand, and the shadow adjustment
 * that can run before it. Most dither tests go through one helper, which starts a row writer,
 * dithers a single row and hands back the unpacked palette indices with the error buffer left for
 * the next row. Another test feeds noisy pictures through the whole-image path at unchanged size
 * and expects the bytes that repeated single-row calls give with one writer and one error buffer.
 * The last two compare the shadow adjustment with a table of cases and its many-lane form with the
 * one-colour form.
 */
#include "glimra/ops/dither_row.h"
#include "glimra/app/viewer_work.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/ops/packed_pixels.h"
#include "glimra/ops/resample.h"
#include "glimra/ops/shadow_dither.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct DitheredRow {
  std::vector<BYTE> indices;
  // What is left for the row beneath. A colour dither keeps three entries per pixel, blue first; a
  // monochrome one keeps one brightness error per pixel, so the entries past the pixel count stay
  // as they were passed in.
  std::vector<int16_t> errors;
};

// Dithers one row of 24-bit colours (blue, green, red per pixel) with a
// fresh error buffer, or the one given.
DitheredRow ditherColours(const std::vector<BYTE> &bgr, const RGBQUAD *palette, int count,
                          std::vector<int16_t> errors = {}) {
  const int32_t pixels = static_cast<int32_t>(bgr.size() / 3);
  // Sixteen palette entries need 4 bits per pixel, two entries need 1.
  const int bitCount = count > 2 ? 4 : 1;
  // The non-zero fill makes an unwritten 4-bit pixel read back as 14 instead of passing for black.
  // The 64 bytes bound the row to 128 pixels at 4 bits.
  std::vector<BYTE> row(64, 0xEE);
  // Keeps the values given and adds zeros up to three per pixel. The vector is a copy, so the
  // caller's own buffer does not change.
  errors.resize(3 * pixels, 0);
  RowWriter writer;
  startRowWriter(writer, row.data(), pixels, 1, bitCount, nullptr, viewerWork());
  ditherRow(writer, bgr.data(), row.data(), pixels, nullptr, palette, count, viewer.optShadowDither, errors.data());
  // Copied after the call, because ditherRow has by then replaced the incoming errors with the
  // outgoing ones.
  DitheredRow out{{}, errors};
  for (int32_t x = 0; x < pixels; ++x) out.indices.push_back(readPackedPixel(row.data(), x, bitCount));
  return out;
}

class DitherRowTest : public testing::Test {
 protected:
  void SetUp() override {
    resetViewerState();
    // The expected figures hold for unadjusted colours. This comes after the reset so that the
    // reset cannot undo it.
    viewer.optShadowDither = false;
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
    // White has brightness 17 x 255 = 4335 in monochrome, exactly what a white pixel takes away,
    // so nothing is left to spread; black leaves 0 in the same way.
    const DitheredRow row = ditherColours({255, 255, 255, 0, 0, 0, 255, 255, 255}, m.palette, m.count);
    EXPECT_EQ(row.indices, (std::vector<BYTE>{1, 0, 1}));
    EXPECT_EQ(row.errors, std::vector<int16_t>(9, 0));
  }
}

// With one brightness error per pixel, errors[0] and errors[1] belong to the first and second
// pixel here, not to two channels of the first.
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

// The last check reads green (entry 4), not blue (entry 3): the first pixel leaves a blue error of
// 200 - 170 = 30, part of which lands below the second pixel, while its green error is 0. Green
// therefore shows the second pixel's share alone, 40.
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
  // RGBQUAD starts with blue, so the third entry is pure red.
  const RGBQUAD table[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}};
  const std::vector<BYTE> values = {2, 1, 0, 2};
  std::vector<BYTE> row(8, 0);
  std::vector<int16_t> errors(12, 0);
  RowWriter writer;
  startRowWriter(writer, row.data(), 4, 1, 4, nullptr, viewerWork());
  // With a colour table given, each source byte is one index; with a null table, as in the helper
  // above, three bytes make a pixel.
  ditherRow(writer, values.data(), row.data(), 4, table, vgaDitherPalette, 16, viewer.optShadowDither, errors.data());
  // Pure red is VGA entry 9, white 1, black 0.
  EXPECT_EQ(row[0], 0x91);
  // The first pixel of a pair sits in the high half of the byte: black 0, then red 9.
  EXPECT_EQ(row[1], 0x09);
  EXPECT_EQ(errors, std::vector<int16_t>(12, 0));
}

TEST_F(DitherRowTest, ShadowAdjustmentTurnsDimColoursBlackerBeforeDithering) {
  // (red 20, green 40, blue 60) becomes (0, 20, 40): brightness 180
  // instead of 520, so less error goes below.
  viewer.optShadowDither = true;
  const DitheredRow withShadow = ditherColours({60, 40, 20}, monoDitherPalette, 2);
  viewer.optShadowDither = false;
  const DitheredRow without = ditherColours({60, 40, 20}, monoDitherPalette, 2);
  // Both brightnesses lie under the threshold of 2167, so the pixel is black and its whole
  // brightness becomes error. Halved and shared out, 180 leaves (5 x 90) >> 3 = 56 below, and 520
  // leaves (5 x 260) >> 3 = 162.
  EXPECT_EQ(withShadow.errors[0], (5 * 90) >> 3);
  EXPECT_EQ(without.errors[0], (5 * 260) >> 3);
}

// A deterministic noisy picture: 24-bit bytes (blue, green, red) or indices.
std::vector<BYTE> noisyRows(int32_t width, int32_t height, int bytesPerPixel, uint32_t seed) {
  std::vector<BYTE> bytes(static_cast<size_t>(width) * height * bytesPerPixel);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same picture on every run. The
    // byte is taken from bit 16 upwards because the low bits of such a generator repeat after
    // short periods.
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<BYTE>((seed >> 16) + i / 7);
  }
  return bytes;
}

// The size stays the same, so no pixel is repeated or dropped and a difference can come only from
// the dithering. The sizes include single pixels, very narrow rows, and odd as well as even
// heights.
TEST_F(DitherRowTest, ResamplingRowsInPairsMatchesDitheringRowByRow) {
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
  } palettes[] = {{"VGA", vgaDitherPalette, 16}, {"monochrome", monoDitherPalette, 2}};
  const struct {
    int32_t width, height;
    int bitCount;
  } pictures[] = {{1, 1, 24}, {1, 4, 24}, {2, 3, 24}, {3, 2, 8}, {77, 9, 24}, {200, 6, 8}, {3, 5, 24}};
  const std::vector<RGBQUAD> table = greyColours(256);
  for (bool shadow : {true, false}) {
    viewer.optShadowDither = shadow;
    for (const auto &p : palettes) {
      for (const auto &picture : pictures) {
        SCOPED_TRACE(testing::Message() << p.name << ", " << picture.width << "x" << picture.height << " at "
                                        << picture.bitCount << " bits, shadow " << shadow);
        const int bytesPerPixel = picture.bitCount / 8;
        const std::vector<BYTE> rows = noisyRows(picture.width, picture.height, bytesPerPixel, 99);
        // The source block: its rows are the noisy rows, bottom row first.
        const uint32_t sourceStride = rowStride(picture.width, picture.bitCount);
        const uint32_t tableSize = bytesPerPixel == 1 ? 1024 : 0;
        // GHND zeroes the block, so the row padding that is not copied below is zero.
        HGLOBAL dib =
            GlobalAlloc(GHND, static_cast<DWORD>(sizeof(BITMAPINFOHEADER)) + tableSize + sourceStride * picture.height);
        auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
        *header = {sizeof(BITMAPINFOHEADER),
                   picture.width,
                   picture.height,
                   1,
                   static_cast<WORD>(picture.bitCount),
                   BI_RGB,
                   sourceStride * picture.height,
                   0,
                   0,
                   tableSize / 4,
                   0};
        std::memcpy(header + 1, table.data(), tableSize);
        const size_t rowBytes = static_cast<size_t>(picture.width) * bytesPerPixel;
        for (int32_t y = 0; y < picture.height; ++y)
          std::memcpy(dibPixels(header) + y * sourceStride, rows.data() + y * rowBytes, rowBytes);
        GlobalUnlock(dib);
        HGLOBAL out = resampleDib(dib, picture.width, picture.height, p.palette, p.count, nullptr,
                                  viewer.optShadowDither, viewerWork());
        ASSERT_NE(out, nullptr);

        // The same rows dithered one after the other.
        const int bitCount = p.count > 2 ? 4 : 1;
        const uint32_t stride = rowStride(picture.width, bitCount);
        // Zeroed because the comparison covers the entire pixel area, including the padding at the
        // end of each row.
        std::vector<BYTE> expected(stride * picture.height, 0);
        // One error buffer and one writer serve the entire picture; resetting the errors between
        // rows would cut the diffusion from row to row.
        std::vector<int16_t> errors(3 * picture.width, 0);
        RowWriter writer;
        startRowWriter(writer, expected.data(), picture.width, picture.height, bitCount, nullptr,
                       viewerWork());
        for (int32_t y = 0; y < picture.height; ++y)
          ditherRow(writer, rows.data() + y * rowBytes, expected.data() + y * stride, picture.width,
                    bytesPerPixel == 1 ? table.data() : nullptr, p.palette, p.count, viewer.optShadowDither,
                    errors.data());
        EXPECT_EQ(testDibBytes(out), expected);
        GlobalFree(out);
        GlobalFree(dib);
      }
    }
  }
}

// With lo the darkest and hi the brightest channel, d = min(75 - lo, lo, 96 - hi) is taken from
// each channel, so none can drop below 0. For (70, 80, 90), d = min(5, 70, 6) = 5 gives (65, 75,
// 85). Colours with hi below 16 become black outright.
TEST(ShadowDitherTest, DimColoursArePushedTowardsBlack) {
  const struct {
    BYTE r, g, b;
    BYTE expectedR, expectedG, expectedB;
  } cases[] = {
      {20, 40, 60, 0, 20, 40},                                                      // d = min(55, 20, 36)
      {10, 12, 14, 0, 0, 0},                                                        // brightest channel below 16
      {100, 100, 100, 100, 100, 100}, {15, 0, 15, 0, 0, 0}, {16, 16, 16, 0, 0, 0},  // d = min(59, 16, 80)
      {70, 80, 90, 65, 75, 85},                                                     // d = min(5, 70, 6)
      {75, 80, 90, 75, 80, 90},                                                     // lo not below 75
      {0, 50, 96, 0, 50, 96},                                                       // hi not below 96
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    // applyShadow changes its arguments in place and takes blue first, whereas the table lists red
    // first.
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
      // The lane count divides 256, so the last group runs from 240 to 255 and no blue value
      // wraps.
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
          // FAIL returns from the test, so the first differing colour is reported and the rest of
          // the 16.7 million are skipped.
          if (b != blues[k] || g != greens[k] || r != reds[k])
            FAIL() << "colour " << red << "," << green << "," << firstBlue + k << ": lanes give " << int(reds[k]) << ","
                   << int(greens[k]) << "," << int(blues[k]) << ", one at a time " << int(r) << "," << int(g) << ","
                   << int(b);
        }
      }
    }
  }
}

}  // namespace
