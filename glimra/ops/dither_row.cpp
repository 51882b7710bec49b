#include "glimra/ops/dither_row.h"

#include "glimra/image/row_writer.h"
#include "glimra/ops/branch_free.h"
#include "glimra/ops/nearest_entry.h"
#include "glimra/ops/shadow_dither.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

// Pixels are handed to the row writer in runs that end where it lets
// messages run, so that looking at the writer's stop after each run stops
// the row at the same pixel as a putPixel per pixel would.
constexpr int32_t maxRun = 512;

int32_t nextRunLength(const RowWriter &writer, int32_t left) {
  const int untilPump = writer.pumpInterval + 1 - writer.pixelCounter;
  return std::min({left, maxRun, static_cast<int32_t>(std::max(untilPump, 1))});
}

// Colours channel by channel, so that the shadow adjustment runs on many
// pixels at once; for the colour dither also as lanes (see Lanes), four
// values a pixel, for the monochrome one as brightness.
struct Planes {
  BYTE *blue;
  BYTE *green;
  BYTE *red;
  int16_t *lanes;       // none: not needed
  int16_t *brightness;  // none: not needed
};

// Brightness 10 red + 5 green + 2 blue: 0 for black, 4335 for white.
constexpr int monoWhite = 4335;
constexpr int monoThreshold = 2167;
constexpr int monoMax = 6502;

// Writes colours 0 ... n - 1 of the planes as lanes: blue, green, red and 0
// as 16-bit values, sixteen pixels at a time by byte interleaving.
void interleaveLanes(const Planes &c, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  int32_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.blue + k));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.green + k));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.red + k));
    const __m128i halves[2][2] = {{_mm_unpacklo_epi8(b, g), _mm_unpacklo_epi8(r, zero)},
                                  {_mm_unpackhi_epi8(b, g), _mm_unpackhi_epi8(r, zero)}};
    auto *out = reinterpret_cast<__m128i *>(c.lanes + 4 * k);
    for (const auto &half : halves) {
      // Four pixels as bytes blue, green, red, 0, then two of them per register.
      const __m128i quads[2] = {_mm_unpacklo_epi16(half[0], half[1]), _mm_unpackhi_epi16(half[0], half[1])};
      for (const __m128i quad : quads) {
        _mm_storeu_si128(out++, _mm_unpacklo_epi8(quad, zero));
        _mm_storeu_si128(out++, _mm_unpackhi_epi8(quad, zero));
      }
    }
  }
  for (; k < n; ++k) {
    c.lanes[4 * k] = c.blue[k];
    c.lanes[4 * k + 1] = c.green[k];
    c.lanes[4 * k + 2] = c.red[k];
    c.lanes[4 * k + 3] = 0;
  }
}

// Fills planes 0 ... n - 1 with pixels first ... first + n - 1, shadow
// adjusted when asked.
void gatherColours(const BYTE *rowBuffer, const RGBQUAD *sourceColorTable, int32_t first, int32_t n, bool shadowDither,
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
  if (shadowDither) {
    int32_t k = 0;
    for (; k + shadowLanes <= n; k += shadowLanes) applyShadowLanes(c.blue + k, c.green + k, c.red + k);
    for (; k < n; ++k) applyShadow(c.blue[k], c.green[k], c.red[k]);
  }
  if (c.lanes) interleaveLanes(c, n);
  if (c.brightness) {
    int16_t *__restrict brightness = c.brightness;
    for (int32_t k = 0; k < n; ++k) brightness[k] = static_cast<int16_t>(10 * red[k] + 5 * green[k] + 2 * blue[k]);
  }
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

// Eight 16-bit values in an SSE register. A colour or an error takes the low
// four as blue, green, red and 0, so that the three channels take one
// operation each. The colour dither's values stay far inside 16 bits
// (colours -128 ... 383, errors below 400 either way), so lane arithmetic
// gives what int does.
using Lanes = __m128i;

inline Lanes loadLanes(const int16_t *p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)); }
inline void storeLanes(int16_t *p, Lanes v) { _mm_storel_epi64(reinterpret_cast<__m128i *>(p), v); }

// Error-buffer layouts: four values a pixel (the fourth always 0), moved as
// one lane group, or three, as ditherRow's callers keep them.
struct WideErrors {
  static constexpr int stride = 4;
  static Lanes load(const int16_t *p) { return loadLanes(p); }
  static void store(int16_t *p, Lanes v) { storeLanes(p, v); }
};

struct PackedErrors {
  static constexpr int stride = 3;
  static Lanes load(const int16_t *p) { return _mm_setr_epi16(p[0], p[1], p[2], 0, 0, 0, 0, 0); }
  static void store(int16_t *p, Lanes v) {
    p[0] = static_cast<int16_t>(_mm_extract_epi16(v, 0));
    p[1] = static_cast<int16_t>(_mm_extract_epi16(v, 1));
    p[2] = static_cast<int16_t>(_mm_extract_epi16(v, 2));
  }
};

// The target palette as lanes, and its nearest-entry table.
struct PaletteLanes {
  const RGBQUAD *palette;
  int colorCount;
  const NearestEntryTable *table;
  alignas(16) int16_t entries[256][4];
};

void preparePaletteLanes(PaletteLanes &p, const RGBQUAD *palette, int colorCount) {
  p.palette = palette;
  p.colorCount = colorCount;
  p.table = nearestEntryTable(palette, colorCount);
  for (int j = 0; j < colorCount; ++j) {
    p.entries[j][0] = palette[j].rgbBlue;
    p.entries[j][1] = palette[j].rgbGreen;
    p.entries[j][2] = palette[j].rgbRed;
    p.entries[j][3] = 0;
  }
}

// The table's cube of a clamped colour, blue major: one multiply-add of the
// lanes divided by the cube side.
inline unsigned cubeOfLanes(Lanes v) {
  const Lanes offset = _mm_setr_epi16(ditherChannelMin, ditherChannelMin, ditherChannelMin, 0, 0, 0, 0, 0);
  const Lanes cubes = _mm_srai_epi16(_mm_sub_epi16(v, offset), 3);
  const Lanes parts = _mm_madd_epi16(cubes, _mm_setr_epi16(4096, 64, 1, 0, 0, 0, 0, 0));
  const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(parts));
  return static_cast<uint32_t>(both) + static_cast<uint32_t>(both >> 32);
}

// The entry nearest to a clamped colour, found from its channels: for cubes
// of more than two candidates and palettes without a table.
int nearestEntryOfChannels(const PaletteLanes &p, Lanes v) {
  const uint64_t channels = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
  const int blue = static_cast<int16_t>(channels), green = static_cast<int16_t>(channels >> 16),
            red = static_cast<int16_t>(channels >> 32);
  return p.table ? nearestEntryInCube(*p.table, blue, green, red)
                 : nearestEntryByScan(p.palette, p.colorCount, blue, green, red);
}

// The entry nearest to a clamped colour as lanes, its index in j. Most
// cubes have one or two candidates; both distances are worked out even when
// they are the same entry, which avoids a mispredicted branch.
inline Lanes nearestLanes(const PaletteLanes &p, Lanes v, int &j) {
  if (p.table) {
    const unsigned pair = p.table->pairs[cubeOfLanes(v)];
    const int a = static_cast<int>(pair & 15), b = static_cast<int>(pair >> 4);
    if (__builtin_expect(a <= b, 1)) {
      const Lanes pa = loadLanes(p.entries[a]), pb = loadLanes(p.entries[b]);
      const Lanes d = _mm_unpacklo_epi64(_mm_sub_epi16(v, pa), _mm_sub_epi16(v, pb));
      const Lanes squares = _mm_madd_epi16(d, d);
      // The distances to a and b in 32-bit lanes 0 and 2; b only when nearer.
      const Lanes sums = _mm_add_epi32(squares, _mm_srli_epi64(squares, 32));
      const Lanes takeB = _mm_shuffle_epi32(_mm_cmpgt_epi32(sums, _mm_shuffle_epi32(sums, 0xAA)), 0);
      j = a ^ ((a ^ b) & _mm_cvtsi128_si32(takeB));
      return _mm_or_si128(_mm_andnot_si128(takeB, pa), _mm_and_si128(takeB, pb));
    }
  }
  j = nearestEntryOfChannels(p, v);
  return loadLanes(p.entries[j]);
}

// The colour dither of one row: pixel i, its colour at k of the planes.
template <typename Errors>
struct ColourRow {
  static constexpr bool usesLanes = true;
  static constexpr bool usesBrightness = false;
  const PaletteLanes *palette;
  Lanes right = _mm_setzero_si128();
  Lanes belowRight = _mm_setzero_si128();

  // Inlined so that the carries stay in registers; kPastFirst: i > 0 known.
  // The error is split as diffuse does, on all three channels at once.
  template <bool kPastFirst = false>
  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    int16_t *err = errorBuffer + Errors::stride * i;
    const Lanes sum = _mm_add_epi16(_mm_add_epi16(loadLanes(c.lanes + 4 * k), Errors::load(err)), right);
    const Lanes v =
        _mm_min_epi16(_mm_max_epi16(sum, _mm_set1_epi16(ditherChannelMin)), _mm_set1_epi16(ditherChannelMax));
    int j;
    const Lanes e = _mm_sub_epi16(v, nearestLanes(*palette, v, j));
    const Lanes h = _mm_srai_epi16(e, 1);
    const Lanes toRight = _mm_srai_epi16(_mm_sub_epi16(_mm_slli_epi16(h, 3), h), 3);
    const Lanes rest = _mm_sub_epi16(e, h);
    const Lanes down = _mm_srai_epi16(_mm_add_epi16(_mm_slli_epi16(rest, 2), rest), 3);
    right = toRight;
    Errors::store(err, _mm_add_epi16(down, belowRight));
    belowRight = _mm_sub_epi16(h, toRight);
    if (kPastFirst || i > 0) {
      int16_t *left = err - Errors::stride;
      Errors::store(left, _mm_add_epi16(Errors::load(left), _mm_sub_epi16(rest, down)));
    }
    return static_cast<BYTE>(j);
  }
};

// The monochrome dither of one row: one error value a pixel, at the start of
// the error buffer.
struct MonoRow {
  static constexpr bool usesLanes = false;
  static constexpr bool usesBrightness = true;
  Carry carry;

  template <bool kPastFirst = false>
  [[gnu::always_inline]] BYTE step(const Planes &c, int32_t k, int32_t i, int16_t *errorBuffer) {
    const int v = c.brightness[k] + errorBuffer[i] + carry.right;
    // Clamped to -2167 ... 6502, less 4335 when white, without a branch.
    const int32_t white = lessMask(monoThreshold, v);
    const int clamped = std::min(std::max(v, -monoThreshold), monoMax);
    diffuse(clamped - (monoWhite & white), carry, errorBuffer + i, 1, kPastFirst || i > 0);
    return static_cast<BYTE>(white & 1);
  }
};

// Dithers one row run by run, handing each run to the row writer.
template <typename Row>
void ditherByRuns(RowWriter &writer, Row row, const BYTE *rowBuffer, int32_t count, const RGBQUAD *sourceColorTable,
                  bool shadowDither, int16_t *errorBuffer) {
  alignas(16) BYTE blue[maxRun], green[maxRun], red[maxRun];
  alignas(16) int16_t derived[4 * maxRun];
  const Planes colours{blue, green, red, Row::usesLanes ? derived : nullptr, Row::usesBrightness ? derived : nullptr};
  BYTE indices[maxRun];
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(writer, count - first);
    gatherColours(rowBuffer, sourceColorTable, first, n, shadowDither, colours);
    for (int32_t k = 0; k < n; ++k) indices[k] = row.step(colours, k, first + k, errorBuffer);
    putPixels(writer, indices, n);
    if (writer.stopped) return;
    first += n;
  }
}

// Hands a row of finished indices to the row writer; false once the work
// must stop.
bool writeRow(RowWriter &writer, BYTE *destRow, int32_t y, const BYTE *indices, int32_t count) {
  writer.row = destRow;
  writer.x = 0;
  writer.byteIndex = 0;
  writer.y = y;
  for (int32_t first = 0; first < count;) {
    const int32_t n = nextRunLength(writer, count - first);
    putPixels(writer, indices + first, n);
    if (writer.stopped) return false;
    first += n;
  }
  return true;
}

// Pixel i of a row needs the row above's pixels up to i + 1, so any lag of
// at least 1 gives the same result. With a lag of several pixels those are
// finished steps before, and the rows' pixels of one step do not wait for
// each other: the processor overlaps them within a short stretch of code.
constexpr int32_t bandLag = 4;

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
  switch (rowCount) {
    case 1:
      ditherBand<1>(fresh, planes, count, errorBuffer, indices);
      break;
    case 2:
      ditherBand<2>(fresh, planes, count, errorBuffer, indices);
      break;
    case 3:
      ditherBand<3>(fresh, planes, count, errorBuffer, indices);
      break;
    default:
      ditherBand<4>(fresh, planes, count, errorBuffer, indices);
      break;
  }
}

// Rows worked out together: the colour dither's long wait for the nearest
// entry is best hidden behind three other rows, the monochrome one's short
// wait behind one (more rows gain nothing there).
constexpr int colourRowsAtOnce = 4;
constexpr int monoRowsAtOnce = 2;
static_assert(colourRowsAtOnce <= 4 && monoRowsAtOnce <= 4, "ditherBandOf takes up to 4 rows");

// The band's rows rowsAtOnce at a time, from the first down.
template <typename Row>
void ditherBandInGroups(int rowsAtOnce, int rowCount, const Row &fresh, const Planes *planes, int32_t count,
                        int16_t *errorBuffer, BYTE *const *indices) {
  for (int k = 0; k < rowCount; k += rowsAtOnce)
    ditherBandOf(std::min(rowsAtOnce, rowCount - k), fresh, planes + k, count, errorBuffer, indices + k);
}

}  // namespace

void ditherRow(RowWriter &writer, const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, bool shadowDither, int16_t *errorBuffer) {
  writer.row = destRow;
  writer.x = 0;
  writer.byteIndex = 0;
  if (colorCount > 2) {
    PaletteLanes lanes;
    preparePaletteLanes(lanes, palette, colorCount);
    ditherByRuns(writer, ColourRow<PackedErrors>{&lanes}, rowBuffer, count, sourceColorTable, shadowDither,
                 errorBuffer);
  } else {
    ditherByRuns(writer, MonoRow{}, rowBuffer, count, sourceColorTable, shadowDither, errorBuffer);
  }
}

namespace {

// The monochrome dither of a full band, row k in 16-bit lane k of an SSE
// register: at step i lane k works on pixel i - monoLaneLag * k of its row.
// The error a row leaves for the next one passes from lane to lane instead
// of through the error buffer: what a pixel puts below reaches the next lane
// monoLaneLag steps later and what it puts below-left one step later, each
// just when that lane needs it. Lane 0 reads the error buffer, the last lane
// writes it. Idle lanes see brightness and error 0 and so stay at rest.
// Values stay below 9000 either way (brightness 4335, the rest clamped), so
// 16-bit lanes give what int does.
constexpr int monoLanes = 8;
constexpr int32_t monoLaneLag = 2;
constexpr int32_t monoLaneSteps(int32_t count) { return count + monoLaneLag * (monoLanes - 1); }

// Lane arithmetic holds the pixel numbers too.
constexpr int32_t monoLanesWidestRow = 32000;

// Working storage of each row of a band: lanes or brightness, planes and
// indices.
constexpr size_t rowWorkBytesPerPixel = 12;
size_t rowsWorkBytes(int32_t count) { return static_cast<size_t>(count) * rowWorkBytesPerPixel * maxBandRows; }

// Working storage of ditherMonoLanes: brightness by step and lane, and
// whether each lane's pixel came out white.
size_t monoLaneBytes(int32_t count) { return static_cast<size_t>(monoLaneSteps(count)) * monoLanes * 3; }

void ditherMonoLanes(const Planes *planes, int32_t count, int16_t *errorBuffer, BYTE *const *indices, BYTE *work) {
  static_assert(maxBandRows == monoLanes);
  const int32_t steps = monoLaneSteps(count);
  auto *skewed = reinterpret_cast<int16_t *>(work);
  BYTE *whites = work + static_cast<size_t>(steps) * monoLanes * 2;
  std::memset(skewed, 0, static_cast<size_t>(steps) * monoLanes * 2);
  for (int k = 0; k < monoLanes; ++k)
    for (int32_t x = 0; x < count; ++x) skewed[(x + monoLaneLag * k) * monoLanes + k] = planes[k].brightness[x];

  const Lanes zero = _mm_setzero_si128();
  const Lanes lastPixel = _mm_set1_epi16(static_cast<int16_t>(count - 1));
  Lanes x = _mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(-monoLaneLag));
  Lanes right = zero, belowRight = zero, belowOneStepAgo = zero, belowTwoStepsAgo = zero, leftOneStepAgo = zero;
  for (int32_t i = 0; i < steps; ++i) {
    Lanes fromAbove = _mm_slli_si128(_mm_add_epi16(belowTwoStepsAgo, leftOneStepAgo), 2);
    if (i < count) fromAbove = _mm_insert_epi16(fromAbove, errorBuffer[i], 0);
    const Lanes brightness = _mm_load_si128(reinterpret_cast<const __m128i *>(skewed) + i);
    const Lanes v = _mm_add_epi16(_mm_add_epi16(brightness, fromAbove), right);
    // As MonoRow::step and diffuse, on every lane.
    const Lanes white = _mm_cmpgt_epi16(v, _mm_set1_epi16(monoThreshold));
    const Lanes clamped = _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(-monoThreshold)), _mm_set1_epi16(monoMax));
    const Lanes e = _mm_sub_epi16(clamped, _mm_and_si128(white, _mm_set1_epi16(monoWhite)));
    const Lanes h = _mm_srai_epi16(e, 1);
    const Lanes toRight = _mm_srai_epi16(_mm_sub_epi16(_mm_slli_epi16(h, 3), h), 3);
    const Lanes rest = _mm_sub_epi16(e, h);
    const Lanes down = _mm_srai_epi16(_mm_add_epi16(_mm_slli_epi16(rest, 2), rest), 3);
    const Lanes below = _mm_add_epi16(down, belowRight);
    // Only a pixel with one to its left, inside the row, puts error there.
    const Lanes hasLeft = _mm_andnot_si128(_mm_cmpgt_epi16(x, lastPixel), _mm_cmpgt_epi16(x, zero));
    const Lanes left = _mm_and_si128(_mm_sub_epi16(rest, down), hasLeft);
    belowRight = _mm_sub_epi16(h, toRight);
    right = toRight;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(whites + static_cast<size_t>(i) * monoLanes),
                     _mm_packs_epi16(white, white));
    const int32_t lastX = i - monoLaneLag * (monoLanes - 1);
    if (lastX >= 0 && lastX < count) {
      errorBuffer[lastX] = static_cast<int16_t>(_mm_extract_epi16(below, monoLanes - 1));
      if (lastX > 0)
        errorBuffer[lastX - 1] =
            static_cast<int16_t>(errorBuffer[lastX - 1] + static_cast<int16_t>(_mm_extract_epi16(left, monoLanes - 1)));
    }
    belowTwoStepsAgo = belowOneStepAgo;
    belowOneStepAgo = below;
    leftOneStepAgo = left;
    x = _mm_add_epi16(x, _mm_set1_epi16(1));
  }
  for (int k = 0; k < monoLanes; ++k)
    for (int32_t column = 0; column < count; ++column)
      indices[k][column] = whites[(column + monoLaneLag * k) * monoLanes + k] & 1;
}

}  // namespace

size_t bandWorkBytes(int32_t count) { return rowsWorkBytes(count) + monoLaneBytes(count) + 16; }

namespace {

// The work area's part after the rows' own, aligned for whole-register loads.
BYTE *alignedLanesArea(BYTE *work, int32_t count) {
  const auto start = reinterpret_cast<uintptr_t>(work + rowsWorkBytes(count));
  return reinterpret_cast<BYTE *>((start + 15) & ~uintptr_t{15});
}

}  // namespace

void ditherRowBand(RowWriter &writer, const BYTE *const buffers[], BYTE *const rows[], int rowCount, int32_t firstY,
                   int32_t count, const RGBQUAD *sourceColorTable, const RGBQUAD *palette, int colorCount,
                   bool shadowDither, int16_t *errorBuffer, BYTE *work) {
  // Each row's lanes or brightness (up to eight bytes a pixel), then its
  // planes and indices.
  const bool colour = colorCount > 2;
  Planes planes[maxBandRows];
  BYTE *indices[maxBandRows];
  for (int k = 0; k < rowCount; ++k) {
    BYTE *rowWork = work + static_cast<size_t>(8 * maxBandRows + 4 * k) * count;
    static_assert(8 + 4 == rowWorkBytesPerPixel);
    auto *derived = reinterpret_cast<int16_t *>(work + static_cast<size_t>(8 * k) * count);
    planes[k] = {rowWork, rowWork + count, rowWork + 2 * count, colour ? derived : nullptr, colour ? nullptr : derived};
    indices[k] = rowWork + 3 * count;
    gatherColours(buffers[k], sourceColorTable, 0, count, shadowDither, planes[k]);
  }
  if (colour) {
    PaletteLanes lanes;
    preparePaletteLanes(lanes, palette, colorCount);
    ditherBandInGroups(colourRowsAtOnce, rowCount, ColourRow<WideErrors>{&lanes}, planes, count, errorBuffer, indices);
  } else if (rowCount == monoLanes && count <= monoLanesWidestRow) {
    ditherMonoLanes(planes, count, errorBuffer, indices, alignedLanesArea(work, count));
  } else {
    ditherBandInGroups(monoRowsAtOnce, rowCount, MonoRow{}, planes, count, errorBuffer, indices);
  }
  for (int k = 0; k < rowCount; ++k)
    if (!writeRow(writer, rows[k], firstY - k, indices[k], count)) return;
}
