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

// The error of one channel split into its 7/16 right, 5/16 below, 3/16
// below-left and 1/16 below-right parts with arithmetic shifts, nothing lost.
struct ErrorSplit {
  int right;
  int below;
  int belowLeft;
  int belowRight;
};

inline ErrorSplit splitError(int e) {
  const int h = e >> 1;
  const int right = (7 * h) >> 3;
  const int rest = e - h;
  const int below = (5 * rest) >> 3;
  return {right, below, rest - below, h - right};
}

// Blue, green and red of pixels first ... first + n - 1, shadow adjusted.
void gatherColours(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first,
                   int32_t n, BYTE (*colours)[3]) {
  for (int32_t k = 0; k < n; ++k) {
    if (sourceColorTable) {
      const RGBQUAD &c = sourceColorTable[rowBuffer[first + k]];
      colours[k][0] = c.rgbBlue;
      colours[k][1] = c.rgbGreen;
      colours[k][2] = c.rgbRed;
    } else {
      const BYTE *p = rowBuffer + 3 * (first + k);
      colours[k][0] = p[0];
      colours[k][1] = p[1];
      colours[k][2] = p[2];
    }
    if (optShadowDither) applyShadow(colours[k][0], colours[k][1], colours[k][2]);
  }
}

// Per-row state of the colour dither: each channel's carry to the right and
// the part of the previous pixel's error that goes below the current one.
struct ColourCarries {
  int right[3] = {0, 0, 0};
  int belowRight[3] = {0, 0, 0};
};

void ditherColourRun(const BYTE (*colours)[3], int32_t first, int32_t n, const RGBQUAD *palette,
                     int colorCount, const NearestEntryTable *table, int16_t *errorBuffer,
                     ColourCarries &carries, BYTE *indices) {
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    int16_t *err = errorBuffer + 3 * i;
    int v[3];
    for (int c = 0; c < 3; ++c)
      v[c] = std::clamp(colours[k][c] + err[c] + carries.right[c], ditherChannelMin, ditherChannelMax);
    const int j = table ? nearestEntryInCube(*table, v[0], v[1], v[2])
                        : nearestEntryByScan(palette, colorCount, v[0], v[1], v[2]);
    indices[k] = static_cast<BYTE>(j);
    const int entry[3] = {palette[j].rgbBlue, palette[j].rgbGreen, palette[j].rgbRed};
    for (int c = 0; c < 3; ++c) {
      const ErrorSplit s = splitError(v[c] - entry[c]);
      carries.right[c] = s.right;
      err[c] = static_cast<int16_t>(s.below + carries.belowRight[c]);
      carries.belowRight[c] = s.belowRight;
      if (i > 0) err[c - 3] = static_cast<int16_t>(err[c - 3] + s.belowLeft);
    }
  }
}

// Brightness 10 red + 5 green + 2 blue: 0 for black, 4335 for white.
constexpr int monoWhite = 4335;
constexpr int monoThreshold = 2167;
constexpr int monoMax = 6502;

struct MonoCarries {
  int right = 0;
  int belowRight = 0;
};

void ditherMonoRun(const BYTE (*colours)[3], int32_t first, int32_t n, int16_t *errorBuffer,
                   MonoCarries &carries, BYTE *indices) {
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    int v = 10 * colours[k][2] + 5 * colours[k][1] + 2 * colours[k][0] + errorBuffer[i] + carries.right;
    v = std::clamp(v, -monoThreshold, monoMax);
    const bool white = v > monoThreshold;
    if (white) v -= monoWhite;
    indices[k] = white ? 1 : 0;
    const ErrorSplit s = splitError(v);
    carries.right = s.right;
    errorBuffer[i] = static_cast<int16_t>(s.below + carries.belowRight);
    carries.belowRight = s.belowRight;
    if (i > 0) errorBuffer[i - 1] = static_cast<int16_t>(errorBuffer[i - 1] + s.belowLeft);
  }
}

}  // namespace

void ditherRow(const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, int16_t *errorBuffer) {
  rowWriter.row = destRow;
  rowWriter.x = 0;
  rowWriter.byteIndex = 0;
  const bool colourMode = colorCount > 2;
  const NearestEntryTable *table = colourMode ? nearestEntryTable(palette, colorCount) : nullptr;
  ColourCarries colourCarries;
  MonoCarries monoCarries;
  BYTE colours[maxRun][3];
  BYTE indices[maxRun];
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(count - first);
    gatherColours(rowBuffer, sourceColorTable, first, n, colours);
    if (colourMode)
      ditherColourRun(colours, first, n, palette, colorCount, table, errorBuffer, colourCarries, indices);
    else
      ditherMonoRun(colours, first, n, errorBuffer, monoCarries, indices);
    putPixels(rowWriter, indices, n);
    if (quitRequested) return;
    first += n;
  }
}
