#include "glimra/ops/dither_row.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/branch_free.h"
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

// The colours of one run, channel by channel, so that the shadow
// adjustment runs on many pixels at once.
struct RunColours {
  alignas(16) BYTE blue[maxRun];
  alignas(16) BYTE green[maxRun];
  alignas(16) BYTE red[maxRun];
};

void gatherRun(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first, int32_t n,
               RunColours &c) {
  for (int32_t k = 0; k < n; ++k) {
    if (sourceColorTable) {
      const RGBQUAD &entry = sourceColorTable[rowBuffer[first + k]];
      c.blue[k] = entry.rgbBlue;
      c.green[k] = entry.rgbGreen;
      c.red[k] = entry.rgbRed;
    } else {
      const BYTE *p = rowBuffer + 3 * (first + k);
      c.blue[k] = p[0];
      c.green[k] = p[1];
      c.red[k] = p[2];
    }
  }
}

void shadowRun(RunColours &c, int32_t n) {
  int32_t k = 0;
  for (; k + shadowLanes <= n; k += shadowLanes) applyShadowLanes(c.blue + k, c.green + k, c.red + k);
  for (; k < n; ++k) applyShadow(c.blue[k], c.green[k], c.red[k]);
}

inline int clampChannel(int v) { return branchFreeClamp(v, ditherChannelMin, ditherChannelMax); }

struct ColourState {
  const RGBQUAD *palette;
  int colorCount;
  const NearestEntryTable *table;
  Carry blue, green, red;
};

void ditherColourRun(const RunColours &c, int32_t first, int32_t n, int16_t *errorBuffer, ColourState &state,
                     BYTE *indices) {
  Carry cb = state.blue, cg = state.green, cr = state.red;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    int16_t *err = errorBuffer + 3 * i;
    const int vb = clampChannel(c.blue[k] + err[0] + cb.right);
    const int vg = clampChannel(c.green[k] + err[1] + cg.right);
    const int vr = clampChannel(c.red[k] + err[2] + cr.right);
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

void ditherMonoRun(const RunColours &c, int32_t first, int32_t n, int16_t *errorBuffer, Carry &state,
                   BYTE *indices) {
  Carry carry = state;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = first + k;
    const int v = 10 * c.red[k] + 5 * c.green[k] + 2 * c.blue[k] + errorBuffer[i] + carry.right;
    // Clamped to -2167 ... 6502, less 4335 when white; both outcomes are
    // worked out before the choice, which keeps the carry's path short.
    const int asBlack = std::max(v, -monoThreshold);
    const int asWhite = std::min(v, monoMax) - monoWhite;
    const int32_t white = lessMask(monoThreshold, v);
    indices[k] = static_cast<BYTE>(white & 1);
    diffuse(asBlack ^ ((asBlack ^ asWhite) & white), carry, errorBuffer + i, 1, i > 0);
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
  RunColours colours;
  BYTE indices[maxRun];
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(count - first);
    gatherRun(rowBuffer, sourceColorTable, first, n, colours);
    if (optShadowDither) shadowRun(colours, n);
    if (colourMode)
      ditherColourRun(colours, first, n, errorBuffer, colour, indices);
    else
      ditherMonoRun(colours, first, n, errorBuffer, mono, indices);
    putPixels(rowWriter, indices, n);
    if (quitRequested) return;
    first += n;
  }
}
