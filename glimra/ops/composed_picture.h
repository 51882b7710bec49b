// A composed GIF canvas, or a picture with a transparent colour, as packed
// DIBs the viewer draws, prints, copies and saves: transparent pixels over a
// backdrop (a plain colour, or the checkerboard the viewer shows them on),
// or kept as the transparent colour of an 8-bit table.
#ifndef GLIMRA_OPS_COMPOSED_PICTURE_H
#define GLIMRA_OPS_COMPOSED_PICTURE_H

#include <cstdint>

#include "glimra/image/gif_compositor.h"
#include "glimra/platform/platform.h"

// The checkerboard: squares of 8 x 8 picture pixels, light grey and white,
// the top-left one grey; it lies on the picture and scrolls with it.
constexpr int kCheckerSquare = 8;
constexpr uint32_t kCheckerGrey = 0xCCCCCC;
constexpr uint32_t kCheckerWhite = 0xFFFFFF;

// What transparent pixels are drawn over.
struct Backdrop {
  bool checkerboard;
  uint32_t colour;  // 0xRRGGBB, when not the checkerboard
};

inline constexpr Backdrop kCheckerboard = {true, 0};

inline uint32_t backdropAt(const Backdrop &backdrop, int x, int y) {
  if (!backdrop.checkerboard) return backdrop.colour;
  return ((x / kCheckerSquare + y / kCheckerSquare) & 1) == 0 ? kCheckerGrey : kCheckerWhite;
}

// A new 24-bit PackedDib of the canvas, transparent pixels over backdrop;
// null without memory.
HGLOBAL flattenCanvas(const GifComposition &c, const Backdrop &backdrop);

// Draws area of the canvas into dib, a 24-bit PackedDib of the canvas's
// size (as flattenCanvas makes); the rest of dib stays.
void flattenCanvasArea(HGLOBAL dib, const GifComposition &c, const GifArea &area, const Backdrop &backdrop);

// A new 8-bit PackedDib of the canvas's pixels with a table of its colours,
// transparent pixels at one more entry, whose index goes to
// *transparentIndex (-1 when none is transparent). Null when more than 256
// entries would be needed, or without memory.
HGLOBAL indexCanvas(const GifComposition &c, int *transparentIndex);

// A new 24-bit PackedDib of a plain 1, 4 or 8-bit dib, its pixels of
// transparentIndex over backdrop; null for another kind of block or
// without memory.
HGLOBAL flattenTransparentColour(HGLOBAL dib, int transparentIndex, const Backdrop &backdrop);

// A new 32-bit PackedDib of area (picture pixels, top row first; clipped to
// the picture) of a plain 1, 4 or 8-bit dib: blue, green, red and an
// opacity of 0 for transparentIndex, else 255. Null for another kind of
// block, an empty area, or without memory.
HGLOBAL withOpacity(HGLOBAL dib, int transparentIndex, const RECT &area);

#endif
