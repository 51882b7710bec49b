/*
 * Keeps one canvas and draws each image onto it in two steps: beginComposedFrame, then composeRow
 * for its rows. Disposal is deferred: shown and shownDisposal remember the current image, and the
 * next beginComposedFrame applies them. restartComposition clears the canvas but keeps both
 * allocations for another run; endComposition frees them.
 */
#include "glimra/image/gif_compositor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool areaIsEmpty(const GifArea &a) { return a.left >= a.right || a.top >= a.bottom; }

GifArea unite(const GifArea &a, const GifArea &b) {
  // An empty area is left out, since its 0, 0 corner would stretch the union to the screen's
  // origin.
  if (areaIsEmpty(a)) return b;
  if (areaIsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The frame's rectangle cut to the screen; empty for a frame wholly off it
// or without pixels.
GifArea clippedArea(const GifComposition &c, const GifFramePlacement &f) {
  // Only the right and bottom are cut, so left and top must not be negative. On a screen 100 wide,
  // left 90 and width 30 give right 120, cut to 100: ten columns remain.
  GifArea a = {f.left, f.top, f.left + f.width, f.top + f.height};
  a.right = std::min(a.right, c.width);
  a.bottom = std::min(a.bottom, c.height);
  if (areaIsEmpty(a)) return {0, 0, 0, 0};
  return a;
}

uint32_t *canvasRow(const GifComposition &c, int y) { return c.canvas + static_cast<size_t>(y) * c.width; }

void fillArea(GifComposition &c, const GifArea &a, uint32_t pixel) {
  for (int y = a.top; y < a.bottom; ++y) std::fill(canvasRow(c, y) + a.left, canvasRow(c, y) + a.right, pixel);
}

// Copies the canvas under a into saved (packed, a's width per row), or back.
void copyArea(GifComposition &c, const GifArea &a, bool toCanvas) {
  const size_t width = static_cast<size_t>(a.right - a.left);
  uint32_t *packed = c.saved;
  for (int y = a.top; y < a.bottom; ++y, packed += width) {
    uint32_t *row = canvasRow(c, y) + a.left;
    if (toCanvas) {
      std::memcpy(row, packed, width * sizeof *row);
    } else {
      std::memcpy(packed, row, width * sizeof *row);
    }
  }
}

// Disposes of the image shown; answers the area that changed.
GifArea disposeShown(GifComposition &c) {
  if (areaIsEmpty(c.shown)) return c.shown;
  if (c.shownDisposal == kGifRestoreBackground) {
    fillArea(c, c.shown, kGifTransparentPixel);
    return c.shown;
  }
  if (c.shownDisposal == kGifRestorePrevious && c.saved) {
    copyArea(c, c.shown, true);
    return c.shown;
  }
  return {0, 0, 0, 0};
}

}  // namespace

uint64_t compositionCanvasBytes(int width, int height) {
  // Widened before multiplying, as 65535 x 65535 x 4 is about 17 GB and does not fit 32 bits.
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * sizeof(uint32_t);
}

bool startComposition(GifComposition &c, int width, int height) {
  // Overwrites the old pointers without freeing them, so a composition in use needs endComposition
  // first.
  c = GifComposition{};
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return false;
  c.width = width;
  c.height = height;
  c.canvas = static_cast<uint32_t *>(std::malloc(compositionCanvasBytes(width, height)));
  if (!c.canvas) return false;
  restartComposition(c);
  return true;
}

void endComposition(GifComposition &c) {
  std::free(c.canvas);
  std::free(c.saved);
  c = GifComposition{};
}

void restartComposition(GifComposition &c) {
  fillArea(c, {0, 0, c.width, c.height}, kGifTransparentPixel);
  c.shown = {0, 0, 0, 0};
  c.shownDisposal = kGifDisposalUnspecified;
  c.changed = {0, 0, c.width, c.height};
}

bool beginComposedFrame(GifComposition &c, const GifFramePlacement &frame) {
  // Must come before shown is replaced, as it works on the previous image's area, and before the
  // save below, so that the copy holds the canvas with that image already disposed of.
  const GifArea disposed = disposeShown(c);
  c.frame = frame;
  c.shown = clippedArea(c, frame);
  c.shownDisposal = frame.disposal;
  c.changed = unite(disposed, c.shown);
  // Indices past the table draw black.
  std::fill(std::begin(c.colourOf), std::end(c.colourOf), kOpaqueBlack);
  for (int i = 0; i < frame.colourCount && i < 256; ++i) {
    const uint8_t *rgb = frame.colours + 3 * i;
    // Red 255, green 128, blue 0 becomes 0xFFFF8000.
    c.colourOf[i] = kOpaqueBlack | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }
  if (frame.disposal != kGifRestorePrevious || areaIsEmpty(c.shown)) return true;
  // Allocated once at full canvas size, so the clipped area of a later frame fits too.
  if (!c.saved) c.saved = static_cast<uint32_t *>(std::malloc(compositionCanvasBytes(c.width, c.height)));
  if (!c.saved) {
    // With nothing to restore from, the next disposal leaves this image where it is.
    c.shownDisposal = kGifLeaveInPlace;
    return false;
  }
  copyArea(c, c.shown, false);
  return true;
}

void composeRow(GifComposition &c, int y, const uint8_t *indices, int count) {
  const GifFramePlacement &f = c.frame;
  const int row = f.top + y;
  // An image wholly off the screen has shown all zero, so each of its rows is dropped here.
  if (y < 0 || y >= f.height || row < c.shown.top || row >= c.shown.bottom) return;
  // With left 90 on a screen 100 wide, at most ten indices are drawn; a smaller count, as from a
  // row cut short, draws fewer.
  const int end = std::min(count, c.shown.right - f.left);
  uint32_t *to = canvasRow(c, row) + f.left;
  for (int x = 0; x < end; ++x) {
    const int index = indices[x];
    if (index != f.transparentIndex) to[x] = c.colourOf[index];
  }
}

bool compositionHasTransparency(const GifComposition &c) {
  const size_t pixels = static_cast<size_t>(c.width) * c.height;
  for (size_t i = 0; i < pixels; ++i) {
    if ((c.canvas[i] >> 24) == 0) return true;
  }
  return false;
}
