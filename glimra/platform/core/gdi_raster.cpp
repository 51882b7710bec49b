/*
 * Turns fills, copies and stretches into pixel writes on a context's surface. transferPixels puts
 * mirrored edges in order, maps destination columns and rows to source ones and trims those that
 * fall outside the image; rasterOperation then clips to the drawable region and runs a fill, a row
 * copy or a general per-pixel loop. The maps count from dest's top-left corner, so dest and the
 * maps have to be trimmed together, while clipping works on separate rectangles.
 */
#include "glimra/platform/core/gdi_raster.h"

#include <algorithm>
#include <cstring>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/palette_device.h"

namespace glimra::platform {

namespace {

// The operation code sits in bits 16 to 23 and the cast drops what lies above: SRCCOPY,
// 0x00CC0020, gives 0xCC.
uint8_t ropCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }

// The ternary operation: bit (p << 2 | s << 1 | d) of code gives the result
// for pattern bit p, source bit s and destination bit d.
uint32_t combine(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // Shortcuts for common codes, with the result the loop below would give for 0x00RRGGBB input. A
  // complement sets the unused top byte, so masking with kWhite clears it again.
  switch (code) {
    case 0x00:
      return kBlack;
    case 0xFF:
      return kWhite;
    case 0xCC:
      return s;
    case 0x66:
      return (s ^ d) & kWhite;
    case 0x55:
      return ~d & kWhite;
    case 0xF0:
      return p;
    case 0x5A:
      return (p ^ d) & kWhite;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x33:
      return ~s & kWhite;
    default:
      break;
  }
  // Works on all 24 bits at once: a set bit i of code adds the positions where p, s and d match
  // the bits of i. Code 0x22 has bits 1 and 5, which together mean s clear and d set, so s =
  // 0x0000FF and d = 0x00FFFF give 0x00FF00.
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    uint32_t pp = (i & 4) ? p : ~p, ss = (i & 2) ? s : ~s, dd = (i & 1) ? d : ~d;
    result |= pp & ss & dd;
  }
  return result & kWhite;
}

uint32_t converted(const PixelSource &source, uint32_t pixel) {
  switch (source.conversion) {
    case PixelSource::Conversion::None:
      return pixel;
    case PixelSource::Conversion::MonochromeToColour:
      return pixel == kBlack ? source.zeroColour : source.oneColour;
    case PixelSource::Conversion::ColourToMonochrome:
      // The match is exact: with a white background even 0xFFFFFE turns black.
      return pixel == source.background ? kWhite : kBlack;
    case PixelSource::Conversion::Brightness:
      return monochromeOf(pixel);
  }
  return pixel;
}

// Tells whether a row can be copied as one block: {4, 5, 6} passes, while the stretched {4, 4, 5}
// and the mirrored {6, 5, 4} fail at the second entry.
bool contiguous(const std::vector<int> &columns) {
  for (size_t i = 1; i < columns.size(); ++i)
    if (columns[i] != columns[0] + static_cast<int>(i)) return false;
  return true;
}

// What stays the same for all clip rectangles of one operation; pattern is already reduced to
// black or white for a monochrome context.
struct Target {
  Surface *surface;
  uint32_t pattern;
  bool snapToPalette;
};

void copyRows(const Target &t, const RECT &part, const RECT &dest, const PixelSource &source) {
  size_t count = static_cast<size_t>(part.right - part.left);
  // One column lookup serves the whole row because rasterOperation comes here only with contiguous
  // columns. Rows still go through their map, so a vertical stretch or mirror can use this path
  // too.
  int firstColumn = source.columns[static_cast<size_t>(part.left - dest.left)];
  for (LONG y = part.top; y < part.bottom; ++y) {
    size_t row = static_cast<size_t>(source.rows[static_cast<size_t>(y - dest.top)]);
    std::memcpy(&t.surface->at(part.left, y), source.pixels + row * source.stride + firstColumn,
                count * sizeof(uint32_t));
  }
}

// Rows of the pattern's one colour, as a fill loop; where nothing was written
// since the surface was made in that colour there is nothing to fill (the
// first erase of a big window would fault in every page of it).
void fillRows(const Target &t, RECT part) {
  const Surface &s = *t.surface;
  if (t.pattern == s.blank) {
    // Outside written the surface still has its blank colour, so only the overlap needs filling:
    // with columns 10 to 20 written, a fill of 0 to 100 touches just 10 to 20.
    part = rectIntersection(part, RECT{s.written.left, s.written.top, s.written.right, s.written.bottom});
    if (rectIsEmpty(part)) return;
  }
  const auto count = static_cast<size_t>(part.right - part.left);
  for (LONG y = part.top; y < part.bottom; ++y) std::fill_n(&t.surface->at(part.left, y), count, t.pattern);
  // Reported here and not in rasterOperation, so a fill that was skipped or shrunk does not
  // enlarge the written area.
  t.surface->noteChanged({part.left, part.top, part.right, part.bottom});
}

void combineRows(const Target &t, uint8_t code, const RECT &part, const RECT &dest, const PixelSource *source) {
  for (LONG y = part.top; y < part.bottom; ++y) {
    uint32_t *out = &t.surface->at(part.left, y);
    const uint32_t *sourceRow = nullptr;
    const uint8_t *definedRow = nullptr;
    if (source) {
      size_t row = static_cast<size_t>(source->rows[static_cast<size_t>(y - dest.top)]);
      sourceRow = source->pixels + row * source->stride;
      if (source->defined) definedRow = source->defined + row * source->stride;
    }
    for (LONG x = part.left; x < part.right; ++x, ++out) {
      uint32_t s = 0;
      if (source) {
        int column = source->columns[static_cast<size_t>(x - dest.left)];
        // The loop header advances out as well as x, so skipping a masked pixel keeps both in
        // step.
        if (definedRow && !definedRow[column]) continue;
        s = converted(*source, sourceRow[column]);
      }
      // Reads the destination before overwriting it. With an operation such as 0x5A a second visit
      // would undo the first, so the clip rectangles must not overlap.
      uint32_t value = combine(code, t.pattern, s, *out);
      // Snapping comes after combining, since the mix of two palette colours need not be a palette
      // colour itself.
      if (t.snapToPalette) value = nearestSystemColour(value);
      *out = value;
    }
  }
}

// Removes from both ends of the destination span [first, last) the positions
// whose source lies outside [0, limit); the map is monotonic.
void trimSpan(std::vector<int> &map, LONG &first, LONG &last, int limit) {
  size_t begin = 0, end = map.size();
  while (begin < end && (map[begin] < 0 || map[begin] >= limit)) ++begin;
  while (end > begin && (map[end - 1] < 0 || map[end - 1] >= limit)) --end;
  // The span shrinks by as many positions as the map loses. For map {-2, -1, 0, 1, 2}, limit 2 and
  // span [10, 15), begin is 2 and end is 4, leaving [12, 14) and {0, 1}. When nothing is inside,
  // first meets last and rasterOperation returns on the empty rectangle.
  first += static_cast<LONG>(begin);
  last -= static_cast<LONG>(map.size() - end);
  map = std::vector<int>(map.begin() + static_cast<std::ptrdiff_t>(begin),
                         map.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

bool ropUsesSource(DWORD rop) {
  uint8_t code = ropCode(rop);
  // Compares the result bits for s = 1 with those for s = 0; a difference means the source
  // matters. 0xCC compares 0x33 with 0 and uses it; 0xF0 compares 0x30 with 0x30 and does not.
  return ((code >> 2) & 0x33) != (code & 0x33);
}

bool ropUsesPattern(DWORD rop) {
  uint8_t code = ropCode(rop);
  // The high four bits are the results for p = 1, the low four those for p = 0: 0x5A compares 5
  // with 10 and uses the pattern, 0xCC compares 12 with 12 and does not.
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

std::vector<int> spanMap(int n, int start, int length, bool mirrored) {
  std::vector<int> map(static_cast<size_t>(n > 0 ? n : 0));
  if (n == length && !mirrored) {
    // One to one: no division per position.
    for (int i = 0; i < n; ++i) map[static_cast<size_t>(i)] = start + i;
    return map;
  }
  for (int i = 0; i < n; ++i) {
    // Samples at the centre of the destination pixel. Five source pixels from 0 shown in two give
    // 5 / 4 = 1 and 15 / 4 = 3, so {1, 3}, or {3, 1} mirrored. The 64-bit product keeps large
    // spans from overflowing.
    int64_t offset = (static_cast<int64_t>(2 * i + 1) * length) / (2 * static_cast<int64_t>(n));
    if (offset >= length) offset = length - 1;
    map[static_cast<size_t>(mirrored ? n - 1 - i : i)] = start + static_cast<int>(offset);
  }
  return map;
}

void rasterOperation(HDC dc, const RECT &dest, const PixelSource *source, DWORD rop) {
  if (!dc->surface || rectIsEmpty(dest)) return;
  // A missing or hollow brush takes part as black, that is as zero bits.
  uint32_t pattern = dc->brush && !dc->brush->hollow ? dc->brush->colour : kBlack;
  if (drawsMonochrome(dc)) pattern = monochromeOf(pattern);
  Target target{dc->surface, pattern, drawsOnDisplay(dc) && isPaletteDevice()};
  const uint8_t code = ropCode(rop);
  // Masks, colour conversion, palette snapping and uneven columns all need a decision per pixel,
  // so one of them is enough to rule out the block copy.
  const bool plainCopy = code == 0xCC && source && !source->defined &&
                         source->conversion == PixelSource::Conversion::None && !target.snapToPalette &&
                         contiguous(source->columns);
  const bool solidFill = code == 0xF0 && !source && !target.snapToPalette;
  const Region drawable = drawableRegion(dc);
  for (const RECT &area : drawable.rects()) {
    // Clipped into a new rectangle because the row loops still need the unclipped dest to index
    // the maps.
    RECT part = rectIntersection(area, dest);
    if (rectIsEmpty(part)) continue;
    if (solidFill) {
      fillRows(target, part);
      continue;
    }
    if (plainCopy)
      copyRows(target, part, dest, *source);
    else
      combineRows(target, code, part, dest, source);
    dc->surface->noteChanged({part.left, part.top, part.right, part.bottom});
  }
}

void transferPixels(HDC dc, const RECT &surfaceDest, PixelSource source, int imageWidth, int imageHeight,
                    const RECT &sourceRect, DWORD rop) {
  bool mirrorX = surfaceDest.left > surfaceDest.right;
  bool mirrorY = surfaceDest.top > surfaceDest.bottom;
  // Puts the edges in order: left 50 and right 10 become 10 to 50, and mirrorX remembers to run
  // the columns backwards.
  RECT dest{mirrorX ? surfaceDest.right : surfaceDest.left, mirrorY ? surfaceDest.bottom : surfaceDest.top,
            mirrorX ? surfaceDest.left : surfaceDest.right, mirrorY ? surfaceDest.top : surfaceDest.bottom};
  int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
  if (rectIsEmpty(dest) || sw <= 0 || sh <= 0) return;
  source.columns = spanMap(dest.right - dest.left, sourceRect.left, sw, mirrorX);
  source.rows = spanMap(dest.bottom - dest.top, sourceRect.top, sh, mirrorY);
  // Trimming follows mirroring, so the destination edge that moves is the one that would show the
  // missing part of the image.
  trimSpan(source.columns, dest.left, dest.right, imageWidth);
  trimSpan(source.rows, dest.top, dest.bottom, imageHeight);
  rasterOperation(dc, dest, &source, rop);
}

}  // namespace glimra::platform
