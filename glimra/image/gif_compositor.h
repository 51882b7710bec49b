// Composes the images of a GIF onto its logical screen by the GIF89a rules:
// each image at its place, clipped to the screen, in its own or the global
// colours, its transparent index leaving the canvas under it, and the
// disposal of the image before applied first. The canvas starts transparent
// and "restore to background" clears to transparent, as browsers do (the
// page shows through where a GIF draws nothing). One canvas, plus a copy of
// the area that a "restore to previous" image covers, whatever the number
// of images.
#ifndef GLIMRA_IMAGE_GIF_COMPOSITOR_H
#define GLIMRA_IMAGE_GIF_COMPOSITOR_H

#include <cstdint>

#include "glimra/image/gif_blocks.h"

// Canvas pixels are 0xAARRGGBB; alpha 0 is transparent (the rest then 0),
// 255 opaque.
constexpr uint32_t kGifTransparentPixel = 0;

struct GifArea {
  int left, top, right, bottom;  // right and bottom exclusive
};

// What the compositor needs of one image.
struct GifFramePlacement {
  int left, top, width, height;  // as the descriptor gives them
  const uint8_t *colours;        // colourCount RGB triples: the local table, else the global one
  int colourCount;
  int transparentIndex;  // -1: none
  int disposal;          // a GifDisposal; other values leave the image in place
};

struct GifComposition {
  int width, height;  // the logical screen
  uint32_t *canvas;   // width x height, top row first
  uint32_t *saved;    // the area under an image that restores to previous
  GifArea shown;      // the current image's area on the screen (may be empty)
  int shownDisposal;
  GifArea changed;  // what the last beginComposedFrame and its rows may have changed
  GifFramePlacement frame;
  uint32_t colourOf[256];  // the frame's pixel for each index
};

// Bytes the canvas of a width x height screen takes (the saved area may
// take as much again, only for files that restore to previous).
uint64_t compositionCanvasBytes(int width, int height);

// Sets up a transparent width x height canvas (each side 1 to 65535); false
// without memory.
bool startComposition(GifComposition &c, int width, int height);
void endComposition(GifComposition &c);

// Disposes of the image shown and makes frame the one being drawn: its area
// clipped to the screen, saved first when it restores to previous. The
// colour table must stay valid until the next beginComposedFrame. False
// without memory for the saved area (the frame is then drawn without it).
bool beginComposedFrame(GifComposition &c, const GifFramePlacement &frame);

// Draws image row y (0 = the image's top row) of count colour indices;
// pixels outside the screen are dropped, the transparent index leaves the
// canvas, an index past the colour table draws black.
void composeRow(GifComposition &c, int y, const uint8_t *indices, int count);

// The canvas as it stands before the first image: transparent, nothing
// saved, nothing shown.
void restartComposition(GifComposition &c);

// Whether any canvas pixel is transparent.
bool compositionHasTransparency(const GifComposition &c);

#endif
