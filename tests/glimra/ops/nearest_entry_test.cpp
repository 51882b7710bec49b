/*
 * Checks that looking up the nearest palette entry in a prebuilt table gives the same index as
 * scanning the palette. A table is made from a palette and its count, then asked for colours in
 * the order blue, green, red, whose channels may lie well outside 0 to 255. Pseudo-random colours
 * compare the two searches, while fixed ones pin down the ends of the range, ties and refused
 * palette sizes.
 */
#include "glimra/ops/nearest_entry.h"

#include "glimra/ops/dither_palettes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PaletteCase {
  const char *name;
  const RGBQUAD *palette;
  int count;
};

// A palette with close, repeated and extreme entries, so cubes hold several
// candidates and ties between equal entries occur.
const RGBQUAD crowdedPalette[7] = {
    {10, 10, 10, 0}, {12, 10, 10, 0},    {10, 10, 10, 0},    {255, 0, 0, 0},
    {0, 0, 255, 0},  {128, 128, 128, 0}, {129, 127, 128, 0},
};

TEST(NearestEntryTest, TableAgreesWithScanOverTheWholeClampedRange) {
  const PaletteCase cases[] = {
      {"vga", vgaDitherPalette, 16},
      {"alt", altDitherPalette, 16},
      {"crowded", crowdedPalette, 7},
      {"single", &monoDitherPalette[1], 1},
  };
  for (const PaletteCase &c : cases) {
    SCOPED_TRACE(c.name);
    const NearestEntryTable *table = nearestEntryTable(c.palette, c.count);
    ASSERT_NE(table, nullptr);
    uint32_t seed = 12345;
    int mismatches = 0;
    // Five mismatches end the loop for a palette, so a broken table does not flood the log.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
      // The fixed seed makes a failing colour come up again on the next run; unsigned overflow
      // simply wraps.
      seed = seed * 1103515245u + 12345u;
      const int blue = ditherChannelMin + static_cast<int>((seed >> 4) % 512);
      const int green = ditherChannelMin + static_cast<int>((seed >> 13) % 512);
      // The shifts by 4, 13 and 22 with the remainder by 512 pick three separate groups of nine
      // bits, so no two channels share bits of the seed.
      const int red = ditherChannelMin + static_cast<int>((seed >> 22) % 512);
      const int expected = nearestEntryByScan(c.palette, c.count, blue, green, red);
      const int found = nearestEntryInCube(*table, blue, green, red);
      if (found != expected) {
        ++mismatches;
        ADD_FAILURE() << "colour " << blue << "," << green << "," << red << ": " << found << " instead of " << expected;
      }
    }
  }
}

TEST(NearestEntryTest, CornersOfTheRangeAndPaletteColoursThemselves) {
  const NearestEntryTable *table = nearestEntryTable(vgaDitherPalette, 16);
  ASSERT_NE(table, nullptr);
  for (int j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    const RGBQUAD &p = vgaDitherPalette[j];
    // This needs 16 different colours: a repeat of an earlier entry would give the lower index.
    EXPECT_EQ(nearestEntryInCube(*table, p.rgbBlue, p.rgbGreen, p.rgbRed), j);
  }
  EXPECT_EQ(nearestEntryInCube(*table, -128, -128, -128), 0);
  EXPECT_EQ(nearestEntryInCube(*table, 383, 383, 383), 1);
  EXPECT_EQ(nearestEntryInCube(*table, 383, -128, -128), 12);
}

TEST(NearestEntryTest, TiesGoToTheLowerIndex) {
  // Halfway between black (0) and dark blue (5), black and grey (8), black
  // and dark red (2), dark green (3) and dark yellow (4).
  const struct {
    int blue, green, red, expected;
  } cases[] = {
      {85, 0, 0, 0},
      {64, 64, 64, 0},
      {0, 0, 85, 0},
      {0, 170, 85, 3},
  };
  const NearestEntryTable *table = nearestEntryTable(vgaDitherPalette, 16);
  ASSERT_NE(table, nullptr);
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.blue << "," << c.green << "," << c.red);
    EXPECT_EQ(nearestEntryByScan(vgaDitherPalette, 16, c.blue, c.green, c.red), c.expected);
    EXPECT_EQ(nearestEntryInCube(*table, c.blue, c.green, c.red), c.expected);
  }
  const NearestEntryTable *crowded = nearestEntryTable(crowdedPalette, 7);
  ASSERT_NE(crowded, nullptr);
  // Entries 0 and 2 are both 10, 10, 10, so distance zero occurs twice and the first must win.
  EXPECT_EQ(nearestEntryInCube(*crowded, 10, 10, 10), 0);
}

TEST(NearestEntryTest, RefusesPalettesItCannotHold) {
  EXPECT_EQ(nearestEntryTable(vgaDitherPalette, 0), nullptr);
  // The tests above get a table for 16 entries; 17 is one too many.
  RGBQUAD big[17] = {};
  EXPECT_EQ(nearestEntryTable(big, 17), nullptr);
}

}  // namespace
