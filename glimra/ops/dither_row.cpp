#include "glimra/ops/dither_row.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/nearest_entry.h"
#include "glimra/ops/shadow_dither.h"

#include <algorithm>

namespace {

// Pixels are dithered in runs that end where the row writer lets messages
// run, so handing a run to putPixels and looking at quitRequested after it
// stops the row at the same pixel as a putPixel per pixel would.
constexpr int32_t maxRun = 512;

int32_t nextRunLength(int32_t left) {
  const int untilPump = rowWriter.pumpInterval + 1 - rowWriter.pixelCounter;
  return std::min({left, maxRun, static_cast<int32_t>(std::max(untilPump, 1))});
}

// One channel's carries within a row: to the right, and the part of the
// previous pixel's error that goes below the current pixel.
struct Carry {
  int right = 0;
  int belowRight = 0;
};

// Splits the error e of pixel i about 7/16 right, 5/16 below, 3/16 below-left
// and 1/16 below-right with arithmetic shifts, nothing lost; below points at
// the pixel's error-buffer value, step values apart from its neighbours'.
inline void diffuse(int e, Carry &carry, int16_t *below, int step, bool hasLeft) {
  const int h = e >> 1;
  const int right = (7 * h) >> 3;
  const int rest = e - h;
  const int down = (5 * rest) >> 3;
  carry.right = right;
  *below = static_cast<int16_t>(down + carry.belowRight);
  carry.belowRight = h - right;
  if (hasLeft) below[-step] = static_cast<int16_t>(below[-step] + rest - down);
}

// Blue, green and red of pixel i, shadow adjusted when asked.
inline void sourceColour(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t i, bool shadow,
                         BYTE &blue, BYTE &green, BYTE &red) {
  if (sourceColorTable) {
    const RGBQUAD &c = sourceColorTable[rowBuffer[i]];
    blue = c.rgbBlue;
    green = c.rgbGreen;
    red = c.rgbRed;
  } else {
    blue = rowBuffer[3 * i];
    green = rowBuffer[3 * i + 1];
    red = rowBuffer[3 * i + 2];
  }
  if (shadow) applyShadow(blue, green, red);
}

inline int clampChannel(int v) { return std::clamp(v, ditherChannelMin, ditherChannelMax); }

struct ColourState {
  const RGBQUAD *palette;
  int colorCount;
  const NearestEntryTable *table;
  Carry blue, green, red;
};

void ditherColourRun(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first, int32_t n,
                     int16_t *errorBuffer, ColourState &state, BYTE *indices) {
  const bool shadow = optShadowDither;
  Carry cb = state.blue, cg = state.green, cr = state.red;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    BYTE blue, green, red;
    sourceColour(rowBuffer, sourceColorTable, i, shadow, blue, green, red);
    int16_t *err = errorBuffer + 3 * i;
    const int vb = clampChannel(blue + err[0] + cb.right);
    const int vg = clampChannel(green + err[1] + cg.right);
    const int vr = clampChannel(red + err[2] + cr.right);
    const int j = state.table ? nearestEntryInCube(*state.table, vb, vg, vr)
                              : nearestEntryByScan(state.palette, state.colorCount, vb, vg, vr);
    indices[k] = static_cast<BYTE>(j);
    const RGBQUAD &p = state.palette[j];
    diffuse(vb - p.rgbBlue, cb, err, 3, i > 0);
    diffuse(vg - p.rgbGreen, cg, err + 1, 3, i > 0);
    diffuse(vr - p.rgbRed, cr, err + 2, 3, i > 0);
  }
  state.blue = cb;
  state.green = cg;
  state.red = cr;
}

// Brightness 10 red + 5 green + 2 blue: 0 for black, 4335 for white.
constexpr int monoWhite = 4335;
constexpr int monoThreshold = 2167;
constexpr int monoMax = 6502;

void ditherMonoRun(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first, int32_t n,
                   int16_t *errorBuffer, Carry &state, BYTE *indices) {
  const bool shadow = optShadowDither;
  Carry carry = state;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    BYTE blue, green, red;
    sourceColour(rowBuffer, sourceColorTable, i, shadow, blue, green, red);
    int v = 10 * red + 5 * green + 2 * blue + errorBuffer[i] + carry.right;
    v = std::clamp(v, -monoThreshold, monoMax);
    const bool white = v > monoThreshold;
    indices[k] = white;
    diffuse(white ? v - monoWhite : v, carry, errorBuffer + i, 1, i > 0);
  }
  state = carry;
}

}  // namespace

void ditherRow(const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, int16_t *errorBuffer) {
  rowWriter.row = destRow;
  rowWriter.x = 0;
  rowWriter.byteIndex = 0;
  const bool colourMode = colorCount > 2;
  ColourState colour{palette, colorCount, colourMode ? nearestEntryTable(palette, colorCount) : nullptr, {}, {}, {}};
  Carry mono;
  BYTE indices[maxRun];
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(count - first);
    if (colourMode)
      ditherColourRun(rowBuffer, sourceColorTable, first, n, errorBuffer, colour, indices);
    else
      ditherMonoRun(rowBuffer, sourceColorTable, first, n, errorBuffer, mono, indices);
    putPixels(rowWriter, indices, n);
    if (quitRequested) return;
    first += n;
  }
}
