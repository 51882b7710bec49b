#include "glimra/ops/dither_row.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/branch_free.h"
#include "glimra/ops/nearest_entry.h"
#include "glimra/ops/shadow_dither.h"

#include <algorithm>

namespace {

// Pixels are handed to the row writer in runs that end where it lets
// messages run, so that looking at quitRequested after each run stops the
// row at the same pixel as a putPixel per pixel would.
constexpr int32_t maxRun = 512;

int32_t nextRunLength(int32_t left) {
  const int untilPump = rowWriter.pumpInterval + 1 - rowWriter.pixelCounter;
  return std::min({left, maxRun, static_cast<int32_t>(std::max(untilPump, 1))});
}

// Colours channel by channel, so that the shadow adjustment runs on many
// pixels at once.
struct Planes {
  BYTE *blue;
  BYTE *green;
  BYTE *red;
};

// Fills planes 0 ... n - 1 with pixels first ... first + n - 1, shadow
// adjusted when optShadowDither is on.
void gatherColours(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first, int32_t n,
                   const Planes &c) {
  BYTE *__restrict blue = c.blue;
  BYTE *__restrict green = c.green;
  BYTE *__restrict red = c.red;
  if (sourceColorTable) {
    const BYTE *values = rowBuffer + first;
    for (int32_t k = 0; k < n; ++k) {
      const RGBQUAD &entry = sourceColorTable[values[k]];
      blue[k] = entry.rgbBlue;
      green[k] = entry.rgbGreen;
      red[k] = entry.rgbRed;
    }
  } else {
    const BYTE *__restrict p = rowBuffer + 3 * static_cast<size_t>(first);
    for (int32_t k = 0; k < n; ++k, p += 3) {
      blue[k] = p[0];
      green[k] = p[1];
      red[k] = p[2];
    }
  }
  if (!optShadowDither) return;
  int32_t k = 0;
  for (; k + shadowLanes <= n; k += shadowLanes) applyShadowLanes(c.blue + k, c.green + k, c.red + k);
  for (; k < n; ++k) applyShadow(c.blue[k], c.green[k], c.red[k]);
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

// Clamping is rare, so its branches are well predicted.
inline int clampChannel(int v) { return std::clamp(v, ditherChannelMin, ditherChannelMax); }

// The colour dither of one row: pixel i, its colour at k of the planes.
struct ColourRow {
  const RGBQUAD *palette;
  int colorCount;
  const NearestEntryTable *table;
  Carry blue, green, red;

  // Inlined so that the carries stay in registers.
  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    int16_t *err = errorBuffer + 3 * i;
    const int vb = clampChannel(c.blue[k] + err[0] + blue.right);
    const int vg = clampChannel(c.green[k] + err[1] + green.right);
    const int vr = clampChannel(c.red[k] + err[2] + red.right);
    const int j = table ? nearestEntryInCube(*table, vb, vg, vr) : nearestEntryByScan(palette, colorCount, vb, vg, vr);
    const RGBQUAD &p = palette[j];
    diffuse(vb - p.rgbBlue, blue, err, 3, i > 0);
    diffuse(vg - p.rgbGreen, green, err + 1, 3, i > 0);
    diffuse(vr - p.rgbRed, red, err + 2, 3, i > 0);
    return static_cast<BYTE>(j);
  }
};

// Brightness 10 red + 5 green + 2 blue: 0 for black, 4335 for white.
constexpr int monoWhite = 4335;
constexpr int monoThreshold = 2167;
constexpr int monoMax = 6502;

// The monochrome dither of one row, using the error buffer's first third.
struct MonoRow {
  Carry carry;

  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    const int v = 10 * c.red[k] + 5 * c.green[k] + 2 * c.blue[k] + errorBuffer[i] + carry.right;
    // Clamped to -2167 ... 6502, less 4335 when white; both outcomes are
    // worked out before the choice, which keeps the carry's path short.
    const int asBlack = std::max(v, -monoThreshold);
    const int asWhite = std::min(v, monoMax) - monoWhite;
    const int32_t white = lessMask(monoThreshold, v);
    diffuse(asBlack ^ ((asBlack ^ asWhite) & white), carry, errorBuffer + i, 1, i > 0);
    return static_cast<BYTE>(white & 1);
  }
};

// Dithers one row run by run, handing each run to the row writer.
template <typename Row>
void ditherByRuns(Row row, const BYTE *rowBuffer, int32_t count, const RGBQUAD *sourceColorTable,
                  int16_t *errorBuffer) {
  alignas(16) BYTE blue[maxRun], green[maxRun], red[maxRun];
  const Planes colours{blue, green, red};
  BYTE indices[maxRun];
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(count - first);
    gatherColours(rowBuffer, sourceColorTable, first, n, colours);
    for (int32_t k = 0; k < n; ++k) indices[k] = row.step(colours, k, first + k, errorBuffer);
    putPixels(rowWriter, indices, n);
    if (quitRequested) return;
    first += n;
  }
}

// Hands a row of finished indices to the row writer; false on quitRequested.
bool writeRow(BYTE *destRow, int32_t y, const BYTE *indices, int32_t count) {
  rowWriter.row = destRow;
  rowWriter.x = 0;
  rowWriter.byteIndex = 0;
  rowWriter.y = y;
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(count - first);
    putPixels(rowWriter, indices + first, n);
    if (quitRequested) return false;
    first += n;
  }
  return true;
}

// Pixel i of the second row needs the first row's pixels up to i + 1; the
// first row's pixel of a step is done before the second row's.
constexpr int32_t pairLag = 1;

template <typename Row>
void ditherPair(Row first, Row second, const Planes &a, const Planes &b, int32_t count, int16_t *errorBuffer,
                BYTE *indicesA, BYTE *indicesB) {
  for (int32_t i = 0; i < count + pairLag; ++i) {
    if (i < count) indicesA[i] = first.step(a, i, i, errorBuffer);
    if (i >= pairLag) indicesB[i - pairLag] = second.step(b, i - pairLag, i - pairLag, errorBuffer);
  }
}

ColourRow colourRow(const RGBQUAD *palette, int colorCount) {
  return {palette, colorCount, nearestEntryTable(palette, colorCount), {}, {}, {}};
}

}  // namespace

void ditherRow(const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, int16_t *errorBuffer) {
  rowWriter.row = destRow;
  rowWriter.x = 0;
  rowWriter.byteIndex = 0;
  if (colorCount > 2)
    ditherByRuns(colourRow(palette, colorCount), rowBuffer, count, sourceColorTable, errorBuffer);
  else
    ditherByRuns(MonoRow{}, rowBuffer, count, sourceColorTable, errorBuffer);
}

void ditherRowPair(const BYTE *firstBuffer, BYTE *firstRow, const BYTE *secondBuffer, BYTE *secondRow,
                   int32_t firstY, int32_t count, const RGBQUAD *sourceColorTable, const RGBQUAD *palette,
                   int colorCount, int16_t *errorBuffer, BYTE *work) {
  const Planes a{work, work + count, work + 2 * count};
  const Planes b{work + 3 * count, work + 4 * count, work + 5 * count};
  BYTE *indicesA = work + 6 * count;
  BYTE *indicesB = work + 7 * count;
  gatherColours(firstBuffer, sourceColorTable, 0, count, a);
  gatherColours(secondBuffer, sourceColorTable, 0, count, b);
  if (colorCount > 2)
    ditherPair(colourRow(palette, colorCount), colourRow(palette, colorCount), a, b, count, errorBuffer, indicesA,
               indicesB);
  else
    ditherPair(MonoRow{}, MonoRow{}, a, b, count, errorBuffer, indicesA, indicesB);
  if (writeRow(firstRow, firstY, indicesA, count)) writeRow(secondRow, firstY - 1, indicesB, count);
}
