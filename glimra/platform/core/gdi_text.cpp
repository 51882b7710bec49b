/*
 * Draws text from the built-in font. ExtTextOut optionally fills a background rectangle, has
 * layoutText render the string into a temporary image with a mask, and sends that image through
 * transferPixels like any other transfer. TextOut is the same call without rectangle or spacing.
 * The context's brush and clip are replaced for a while during drawing and must be restored before
 * returning.
 */
#include <vector>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/font.h"
#include "glimra/platform/core/gdi_raster.h"

using namespace glimra::platform;

namespace {

// The text laid out in one row of cells: ink in the text colour, the cell
// background in the background colour (defined only when opaque).
struct TextImage {
  int width = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> defined;
};

TextImage layoutText(HDC dc, const char *text, UINT count, const int *dx) {
  TextImage image;
  std::vector<int> starts;
  for (UINT i = 0; i < count; ++i) {
    starts.push_back(image.width);
    // Given advances replace the font's cell width, and negative ones count as zero: {6, -2, 7}
    // gives starts 0, 6, 6 and width 13.
    image.width += dx ? (dx[i] > 0 ? dx[i] : 0) : kFontCellWidth;
  }
  size_t size = static_cast<size_t>(image.width) * kFontCellHeight;
  uint32_t ink = pixelOf(dc->textColour), paper = pixelOf(dc->bkColour);
  image.pixels.assign(size, paper);
  // In transparent mode the mask starts at zero, so only the ink set below reaches the
  // destination.
  image.defined.assign(size, dc->bkMode == OPAQUE ? 1 : 0);
  for (UINT i = 0; i < count; ++i) {
    const Glyph &g = glyphOf(static_cast<unsigned char>(text[i]));
    // Ink stops at the start of the next cell, which also keeps the last glyph inside its image
    // row.
    int cellWidth = (i + 1 < count ? starts[i + 1] : image.width) - starts[i];
    for (int row = 0; row < kFontCellHeight; ++row) {
      for (int col = 0; col < 5 && col < cellWidth; ++col) {
        // Bit 4 of a glyph row is its leftmost column.
        if (!((g.rows[row] >> (4 - col)) & 1)) continue;
        size_t at = static_cast<size_t>(row) * image.width + starts[i] + col;
        image.pixels[at] = ink;
        image.defined[at] = 1;
      }
    }
  }
  return image;
}

void fillWithBackground(HDC dc, const RECT &r) {
  // A temporary brush on the stack, never registered as a handle; dc->brush must be put back
  // before it goes out of scope.
  BrushObject paper;
  paper.colour = pixelOf(dc->bkColour);
  BrushObject *selected = dc->brush;
  dc->brush = &paper;
  RECT area = surfaceRectOf(dc, r);
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  rasterOperation(dc, area, nullptr, PATCOPY);
  dc->brush = selected;
}

}  // namespace

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *r, const char *text, UINT count, const int *dx) {
  if (!isLiveDC(dc) || (count && !text) || !withinCoordinateLimit({x, y}) ||
      count > static_cast<UINT>(kCoordinateLimit / kFontCellWidth))
    return FALSE;
  const RECT area = r ? clampedRect(*r) : RECT{};
  // Done before the empty-text return, so a call with no characters can still fill a rectangle.
  if (r && (options & ETO_OPAQUE)) fillWithBackground(dc, area);
  if (count == 0) return TRUE;
  TextImage image = layoutText(dc, text, count, dx);
  if (image.width == 0) return TRUE;
  // The saved clip is restored after the transfer, so ETO_CLIPPED narrows this call alone.
  Region clip = dc->clip;
  if (r && (options & ETO_CLIPPED)) {
    RECT cut = surfaceRectOf(dc, area);
    if (cut.left > cut.right) std::swap(cut.left, cut.right);
    if (cut.top > cut.bottom) std::swap(cut.top, cut.bottom);
    dc->clip = clip.intersected(Region::fromRect(cut));
  }
  PixelSource source;
  source.pixels = image.pixels.data();
  source.stride = static_cast<size_t>(image.width);
  source.defined = image.defined.data();
  // Ink and paper may be any colours, so a monochrome target takes the nearer of black and white
  // for each.
  if (drawsMonochrome(dc)) source.conversion = PixelSource::Conversion::Brightness;
  // Glyphs are device pixels: the position is mapped, the size is not.
  LONG left = deviceX(dc, x) + dc->origin.x, top = deviceY(dc, y) + dc->origin.y;
  RECT dest{left, top, left + image.width, top + kFontCellHeight};
  transferPixels(dc, dest, source, image.width, kFontCellHeight, RECT{0, 0, image.width, kFontCellHeight}, SRCCOPY);
  dc->clip = clip;
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char *text, int count) {
  // Checked before the cast, which would turn a negative count into a huge one.
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

DWORD GetTextExtent(HDC dc, const char *text, int count) {
  if (!isLiveDC(dc) || count < 0 || (count > 0 && !text)) return 0;
  // Width goes in the low word and height in the high word. An empty string still reports the cell
  // height, while invalid arguments give 0.
  return MAKELONG(static_cast<WORD>(count * kFontCellWidth), static_cast<WORD>(kFontCellHeight));
}
