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

  // Inlined so that the carries stay in registers; kPastFirst: i > 0 known.
  template <bool kPastFirst = false>
  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    int16_t *err = errorBuffer + 3 * i;
    const int vb = clampChannel(c.blue[k] + err[0] + blue.right);
    const int vg = clampChannel(c.green[k] + err[1] + green.right);
    const int vr = clampChannel(c.red[k] + err[2] + red.right);
    const int j = table ? nearestEntryInCube(*table, vb, vg, vr) : nearestEntryByScan(palette, colorCount, vb, vg, vr);
    const RGBQUAD &p = palette[j];
    const bool hasLeft = kPastFirst || i > 0;
    diffuse(vb - p.rgbBlue, blue, err, 3, hasLeft);
    diffuse(vg - p.rgbGreen, green, err + 1, 3, hasLeft);
    diffuse(vr - p.rgbRed, red, err + 2, 3, hasLeft);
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

  template <bool kPastFirst = false>
  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    const int v = 10 * c.red[k] + 5 * c.green[k] + 2 * c.blue[k] + errorBuffer[i] + carry.right;
    // Clamped to -2167 ... 6502, less 4335 when white; both outcomes are
    // worked out before the choice, which keeps the carry's path short.
    const int asBlack = std::max(v, -monoThreshold);
    const int asWhite = std::min(v, monoMax) - monoWhite;
    const int32_t white = lessMask(monoThreshold, v);
    diffuse(asBlack ^ ((asBlack ^ asWhite) & white), carry, errorBuffer + i, 1, kPastFirst || i > 0);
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

// Pixel i of a row needs the row above's pixels up to i + 1; in each step
// the rows' pixels are done from the first row down.
constexpr int32_t bandLag = 1;

template <int kRows, typename Row>
void ditherBand(const Row &fresh, const Planes *planes, int32_t count, int16_t *errorBuffer, BYTE *const *indices) {
  Row rows[kRows];
  for (Row &row : rows) row = fresh;
  // Step i works out pixel i - k * bandLag of each row k that has it.
  const auto edgeStep = [&](int32_t i) {
#pragma GCC unroll 4
    for (int k = 0; k < kRows; ++k) {
      const int32_t x = i - k * bandLag;
      if (x >= 0 && x < count) indices[k][x] = rows[k].step(planes[k], x, x, errorBuffer);
    }
  };
  // From step kRows * bandLag until the first row ends, every row has its
  // pixel, and not its first: no checks needed. count >= 1, so the steps
  // reach at least that far.
  const int32_t steps = count + (kRows - 1) * bandLag;
  int32_t i = 0;
  for (; i < kRows * bandLag; ++i) edgeStep(i);
  for (; i < count; ++i) {
#pragma GCC unroll 4
    for (int k = 0; k < kRows; ++k) {
      const int32_t x = i - k * bandLag;
      indices[k][x] = rows[k].template step<true>(planes[k], x, x, errorBuffer);
    }
  }
  for (; i < steps; ++i) edgeStep(i);
}

// ditherBand with a row count known when compiled, so that every row's
// carries stay in registers.
template <typename Row>
void ditherBandOf(int rowCount, const Row &fresh, const Planes *planes, int32_t count, int16_t *errorBuffer,
                  BYTE *const *indices) {
  static_assert(maxBandRows == 4);
  switch (rowCount) {
    case 1: ditherBand<1>(fresh, planes, count, errorBuffer, indices); break;
    case 2: ditherBand<2>(fresh, planes, count, errorBuffer, indices); break;
    case 3: ditherBand<3>(fresh, planes, count, errorBuffer, indices); break;
    default: ditherBand<4>(fresh, planes, count, errorBuffer, indices); break;
  }
}

// Rows worked out together: the colour dither's long wait for the nearest
// entry is best hidden behind three other rows, the monochrome one's short
// wait behind one (more rows only add work there).
constexpr int colourRowsAtOnce = 4;
constexpr int monoRowsAtOnce = 2;

// The band's rows rowsAtOnce at a time, from the first down.
template <typename Row>
void ditherBandInGroups(int rowsAtOnce, int rowCount, const Row &fresh, const Planes *planes, int32_t count,
                        int16_t *errorBuffer, BYTE *const *indices) {
  for (int k = 0; k < rowCount; k += rowsAtOnce)
    ditherBandOf(std::min(rowsAtOnce, rowCount - k), fresh, planes + k, count, errorBuffer, indices + k);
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

void ditherRowBand(const BYTE *const buffers[], BYTE *const rows[], int rowCount, int32_t firstY, int32_t count,
                   const RGBQUAD *sourceColorTable, const RGBQUAD *palette, int colorCount, int16_t *errorBuffer,
                   BYTE *work) {
  Planes planes[maxBandRows];
  BYTE *indices[maxBandRows];
  for (int k = 0; k < rowCount; ++k) {
    BYTE *rowWork = work + static_cast<size_t>(4 * k) * count;
    planes[k] = {rowWork, rowWork + count, rowWork + 2 * count};
    indices[k] = rowWork + 3 * count;
    gatherColours(buffers[k], sourceColorTable, 0, count, planes[k]);
  }
  if (colorCount > 2)
    ditherBandInGroups(colourRowsAtOnce, rowCount, colourRow(palette, colorCount), planes, count, errorBuffer,
                       indices);
  else
    ditherBandInGroups(monoRowsAtOnce, rowCount, MonoRow{}, planes, count, errorBuffer, indices);
  for (int k = 0; k < rowCount; ++k)
    if (!writeRow(rows[k], firstY - k, indices[k], count)) return;
}
