/*
 * Exercises logical palettes: creating them, reading their entries, drawing through them and
 * realizing them. The plain tests run on a true-colour display, where realizing changes nothing,
 * while the fixture tests switch the platform to a palette device. A palette is selected into a
 * context, used, replaced by the one selected before and then deleted; that order matters because
 * a palette still selected cannot be deleted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gdi_test_helpers.h"

namespace {

using gdi_test::Dib;
using gdi_test::makeDib;
using gdi_test::makePalette;
using gdi_test::SurfaceContext;

TEST(Palette, PaletteRelativeColoursDrawThroughTheSelectedPalette) {
  const std::vector<uint32_t> colours = {0x112233, 0xA0B0C0, 0xFF8000, 0x00FF7F};
  HPALETTE palette = makePalette(colours);
  ASSERT_NE(palette, nullptr);
  // Table entry i holds palette index 3 - i.
  Dib dib = makeDib(
      4, 1, 8, {3, 2, 1, 0}, [](int x, int) { return static_cast<uint32_t>(x); }, true);
  SurfaceContext s(4, 1);
  HPALETTE old = SelectPalette(s.dc, palette, FALSE);
  EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, 4, 1, 0, 0, 0, 1, dib.bits(), dib.info(), DIB_PAL_COLORS), 1);
  // Pixel 0 has table index 0, the table gives palette index 3, and colours[3] is 0x00FF7F, so the
  // row is the colour list reversed.
  EXPECT_EQ(s.surface.pixels, (std::vector<uint32_t>{0x00FF7F, 0xFF8000, 0xA0B0C0, 0x112233}));
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_FALSE(DeleteObject(palette)) << "still selected";
  SelectPalette(s.dc, old, FALSE);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST(Palette, DefaultPaletteDrawsIndicesAsTheSystemColours) {
  // Indices 0 and 19 are the two ends of the 20-entry default palette, which the context still
  // holds because nothing else is selected.
  Dib dib = makeDib(
      2, 1, 8, {0, 19}, [](int x, int) { return static_cast<uint32_t>(x); }, true);
  SurfaceContext s(2, 1, 0x123456);
  SetDIBitsToDevice(s.dc, 0, 0, 2, 1, 0, 0, 0, 1, dib.bits(), dib.info(), DIB_PAL_COLORS);
  EXPECT_EQ(s.surface.pixels, (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
}

TEST(Palette, EntriesAndObjectInformation) {
  HPALETTE palette = makePalette({0x010203, 0x040506, 0x070809});
  WORD count = 0;
  EXPECT_EQ(GetObject(palette, sizeof count, &count), static_cast<int>(sizeof count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  PALETTEENTRY entries[4] = {};
  // From a start of 1 only entries 1 and 2 are left, so a request for four returns 2 and
  // entries[1] is 0x070809.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 4, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 4);
  EXPECT_EQ(entries[1].peBlue, 9);
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, entries), 0u);
  DeleteObject(palette);
  EXPECT_EQ(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 0, nullptr), 20u);
}

TEST(Palette, CreationRefusesBadRecords) {
  LOGPALETTE lp{0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&lp), nullptr);
  // The first record was refused for having no entries; this one has an entry but another version,
  // so each refusal has a single cause.
  lp.palVersion = 0x200;
  lp.palNumEntries = 1;
  EXPECT_EQ(CreatePalette(&lp), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

TEST(Palette, TrueColourDisplayChangesNothingWhenRealizing) {
  SurfaceContext s(2, 2);
  HPALETTE palette = makePalette({0x123456, 0x654321});
  HPALETTE old = SelectPalette(s.dc, palette, FALSE);
  EXPECT_EQ(RealizePalette(s.dc), 0u);
  EXPECT_EQ(GetDeviceCaps(s.dc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 24);
  SelectPalette(s.dc, old, FALSE);
  DeleteObject(palette);
}

// Palette mode and change handler are global to the platform, so TearDown must undo both, or later
// tests would not see a true-colour display.
class PaletteDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::platform::setPaletteDevice(true);
    previous_ = glimra::platform::setSystemPaletteChangedHandler(nullptr);
  }
  void TearDown() override {
    glimra::platform::setSystemPaletteChangedHandler(previous_);
    glimra::platform::setPaletteDevice(false);
  }

 private:
  std::function<void(HWND)> previous_;
};

TEST_F(PaletteDeviceTest, RealizingNewColoursChangesTheSystemPaletteOnce) {
  HWND window = reinterpret_cast<HWND>(0x1234);
  gdi_test::Surface surface;
  surface.reset(2, 1);
  HDC dc =
      glimra::platform::createSurfaceDC(&surface, POINT{0, 0}, gdi_test::Region::fromRect(RECT{0, 0, 2, 1}), window);
  std::vector<HWND> told;
  glimra::platform::setSystemPaletteChangedHandler([&](HWND w) { told.push_back(w); });
  EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  // Black and white are fixed colours already; two new ones change entries.
  HPALETTE palette = makePalette({0x000000, 0x123456, 0xFFFFFF, 0x654321});
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  // Of the four colours, black and white match fixed entries, so 2 change; the second call finds
  // all in place and must not notify the window again.
  EXPECT_EQ(RealizePalette(dc), 2u);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(told, std::vector<HWND>{window});
  SelectPalette(dc, old, FALSE);
  glimra::platform::destroySurfaceDC(dc);
  DeleteObject(palette);
}

TEST_F(PaletteDeviceTest, BackgroundPaletteAndUpdateColours) {
  gdi_test::Surface surface;
  surface.reset(2, 1);
  HDC dc = glimra::platform::createSurfaceDC(&surface, POINT{0, 0}, gdi_test::Region::fromRect(RECT{0, 0, 2, 1}));
  HPALETTE palette = makePalette({0x208040});
  HPALETTE old = SelectPalette(dc, palette, TRUE);
  EXPECT_EQ(RealizePalette(dc), 0u) << "a background palette takes no entries";
  // Colours not in the system palette are shown as the nearest ones there.
  surface.pixels = {0x208040, 0xFEFEFE};
  EXPECT_EQ(UpdateColors(dc), 1);
  EXPECT_NE(surface.pixels[0], 0x208040u);
  EXPECT_EQ(surface.pixels[1], 0xFFFFFFu);
  // Selecting the same palette with FALSE makes it a foreground palette, which lets RealizePalette
  // take an entry for 0x208040.
  SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(RealizePalette(dc), 1u);
  // 0x208041 is one step of blue away, so its nearest system colour is now the entry just
  // realized.
  surface.pixels = {0x208040, 0x208041};
  UpdateColors(dc);
  EXPECT_EQ(surface.pixels, (std::vector<uint32_t>{0x208040, 0x208040}));
  SelectPalette(dc, old, FALSE);
  glimra::platform::destroySurfaceDC(dc);
  DeleteObject(palette);
}

}  // namespace
