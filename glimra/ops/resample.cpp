#include "glimra/ops/resample.h"

#include "glimra/image/dib_model.h"
#include "glimra/image/row_writer.h"
#include "glimra/ops/dither_row.h"
#include "glimra/ops/packed_pixels.h"
#include "glimra/ops/plain_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The buffers of one resampling; every pointer may be null after a failure.
struct ResampleBuffers {
  int32_t *columns = nullptr;  // source column of each output column; none: the same
  BYTE *rowBuffers = nullptr;  // source values of maxBandRows source rows (dither only)
  int16_t *errors = nullptr;   // error carried down, bandErrorsPerPixel per pixel (dither only)
  BYTE *bandWork = nullptr;    // working storage of ditherRowBand (dither only)
  ~ResampleBuffers() {
    std::free(columns);
    std::free(rowBuffers);
    std::free(errors);
    std::free(bandWork);
  }
};

// Each source column repeated newWidth div width times, once more whenever
// the remainder accumulator reaches width.
int32_t *mapColumns(int32_t width, int32_t newWidth) {
  auto *columns = static_cast<int32_t *>(std::malloc(sizeof(int32_t) * newWidth));
  if (!columns) return nullptr;
  const int32_t q = newWidth / width, r = newWidth % width;
  int32_t accumulator = 0, out = 0;
  for (int32_t x = 0; x < width && out < newWidth; ++x) {
    int32_t m = q;
    accumulator += r;
    if (accumulator >= width) {
      accumulator -= width;
      ++m;
    }
    for (; m > 0 && out < newWidth; --m) columns[out++] = x;
  }
  return columns;
}

// Source values of one output row: one byte per pixel, three for 24 bits.
// columns is null when every source column is taken once.
void gatherRow(const BYTE *source, int bitCount, const int32_t *columns, int32_t n, BYTE *out) {
  if (!columns && bitCount >= 8) {
    std::memcpy(out, source, static_cast<size_t>(n) * (bitCount / 8));
  } else if (!columns) {
    for (int32_t x = 0; x < n; ++x) out[x] = readPackedPixel(source, x, bitCount);
  } else if (bitCount == 24) {
    for (int32_t x = 0; x < n; ++x) std::memcpy(out + 3 * x, source + 3 * columns[x], 3);
  } else if (bitCount == 8) {
    for (int32_t x = 0; x < n; ++x) out[x] = source[columns[x]];
  } else {
    for (int32_t x = 0; x < n; ++x) out[x] = readPackedPixel(source, columns[x], bitCount);
  }
}

// One output row at the source's bit count, the bytes past its pixels zero.
void resampleRowInto(const BYTE *source, int bitCount, const int32_t *columns, int32_t n, BYTE *out, uint32_t stride) {
  if (bitCount == 24 || bitCount == 8) {
    gatherRow(source, bitCount, columns, n, out);
    const uint32_t used = static_cast<uint32_t>(n) * (bitCount / 8);
    std::memset(out + used, 0, stride - used);
  } else {
    std::memset(out, 0, stride);
    for (int32_t x = 0; x < n; ++x)
      orPackedPixel(out, x, bitCount, readPackedPixel(source, columns ? columns[x] : x, bitCount));
  }
}

int ditherBitCount(int colorCount) { return colorCount > 16 ? 8 : colorCount > 2 ? 4 : 1; }

// The new block: the source header with the new size and bit count, the
// palette (colours used := its count) or the source's colour table. Zeroed
// only for a dither, which may stop before every row is written.
HGLOBAL allocateResult(HGLOBAL source, const BITMAPINFOHEADER &info, int32_t newWidth, int32_t newHeight,
                       const RGBQUAD *palette, int colorCount, int bitCount, uint32_t imageSize) {
  const uint32_t tableSize = palette ? 4 * static_cast<uint32_t>(colorCount) : dibColorTableSize(&info);
  HGLOBAL result =
      GlobalAlloc(palette ? GHND : GMEM_MOVEABLE, static_cast<DWORD>(sizeof(BITMAPINFOHEADER)) + tableSize + imageSize);
  if (!result) return nullptr;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(result));
  *header = info;
  if (palette) {
    header->biClrUsed = static_cast<DWORD>(colorCount);
    std::memcpy(header + 1, palette, tableSize);
  } else {
    const auto *from = static_cast<const BITMAPINFOHEADER *>(GlobalLock(source));
    std::memcpy(header + 1, from + 1, tableSize);
    GlobalUnlock(source);
  }
  header->biWidth = newWidth;
  header->biHeight = newHeight;
  header->biSizeImage = imageSize;
  header->biBitCount = static_cast<WORD>(bitCount);
  GlobalUnlock(result);
  return result;
}

// The source's colours for every value a pixel can hold; values past the
// table are black, so no pixel reads outside it.
void copySourceColours(const BITMAPINFOHEADER *header, RGBQUAD (&colours)[256]) {
  std::memset(colours, 0, sizeof colours);
  const int count = std::min<int>(dibColorCount(header), 256);
  std::memcpy(colours, header + 1, sizeof(RGBQUAD) * count);
}

struct RowPlan {
  int32_t sourceRows;
  int32_t q, r;
  int32_t accumulator;
  // Output rows made from the next source row (0: the row is dropped).
  int32_t next() {
    int32_t n = q;
    accumulator += r;
    if (accumulator >= sourceRows) {
      accumulator -= sourceRows;
      ++n;
    }
    return n;
  }
};

// Output rows waiting to be dithered together.
struct DitherBand {
  const BYTE *values[maxBandRows];
  BYTE *rows[maxBandRows];
  int size = 0;
};

// One resampling at work: where the source's rows are and the result's go.
struct Resampling {
  const BYTE *sourcePixels;
  uint32_t sourceRowLength;
  int sourceBits;
  int32_t sourceHeight;
  BYTE *pixels;
  uint32_t stride;
  int32_t newWidth;
  int32_t newHeight;
  const ResampleBuffers *buffers;

  const BYTE *sourceRow(int32_t r) const { return sourcePixels + static_cast<size_t>(r) * sourceRowLength; }
  BYTE *outputRow(int32_t index) const { return pixels + static_cast<size_t>(index) * stride; }
  RowPlan rowPlan() const { return {sourceHeight, newHeight / sourceHeight, newHeight % sourceHeight, 0}; }
  size_t valuesPerRow() const { return static_cast<size_t>(newWidth) * (sourceBits == 24 ? 3 : 1); }
};

// What the rows are dithered to.
struct DitherTarget {
  const RGBQUAD *palette;
  int colorCount;
  const RGBQUAD *sourceColours;  // none for 24-bit sources
  bool shadow;
};

// Each output row resampled from its source row at the source's bit count,
// repeated rows copied.
void resamplePlainRows(const Resampling &job) {
  RowPlan plan = job.rowPlan();
  int32_t written = 0;
  for (int32_t r = 0; r < job.sourceHeight && written < job.newHeight; ++r) {
    const int32_t n = std::min(plan.next(), job.newHeight - written);
    if (n == 0) continue;
    BYTE *out = job.outputRow(written);
    resampleRowInto(job.sourceRow(r), job.sourceBits, job.buffers->columns, job.newWidth, out, job.stride);
    for (int32_t k = 1; k < n; ++k) std::memcpy(out + static_cast<size_t>(k) * job.stride, out, job.stride);
    written += n;
  }
}

// Each output row dithered to the target through writer, maxBandRows at a
// time; stops where the writer's pump stops the work. A band holds rows of
// at most maxBandRows consecutive source rows, so the source rows' values
// can take the row buffers in turn.
void ditherRows(const Resampling &job, const DitherTarget &target, RowWriter &writer) {
  RowPlan plan = job.rowPlan();
  const ResampleBuffers &buffers = *job.buffers;
  DitherBand band;
  int32_t sourceRowsTaken = 0;
  int32_t written = 0;
  auto finishBand = [&] {
    ditherRowBand(writer, band.values, band.rows, band.size, job.newHeight - 1 - (written - band.size), job.newWidth,
                  target.sourceColours, target.palette, target.colorCount, target.shadow, buffers.errors,
                  buffers.bandWork);
    band.size = 0;
  };
  for (int32_t r = 0; r < job.sourceHeight && written < job.newHeight && !writer.stopped; ++r) {
    const int32_t n = std::min(plan.next(), job.newHeight - written);
    if (n == 0) continue;
    BYTE *values = buffers.rowBuffers + (sourceRowsTaken++ % maxBandRows) * job.valuesPerRow();
    gatherRow(job.sourceRow(r), job.sourceBits, buffers.columns, job.newWidth, values);
    for (int32_t k = 0; k < n && !writer.stopped; ++k) {
      band.values[band.size] = values;
      band.rows[band.size++] = job.outputRow(written++);
      if (band.size == maxBandRows) finishBand();
    }
  }
  if (band.size > 0 && !writer.stopped) finishBand();
}

// The column map (when the width changes) and, for a dither, its row
// buffers, error rows and working storage; false without memory.
bool allocateBuffers(ResampleBuffers &buffers, int32_t sourceWidth, const Resampling &job, bool dither) {
  if (job.newWidth != sourceWidth) {
    buffers.columns = mapColumns(sourceWidth, job.newWidth);
    if (!buffers.columns) return false;
  }
  if (!dither) return true;
  buffers.rowBuffers = static_cast<BYTE *>(std::malloc(maxBandRows * job.valuesPerRow()));
  buffers.errors =
      static_cast<int16_t *>(std::calloc(static_cast<size_t>(job.newWidth) * bandErrorsPerPixel, sizeof(int16_t)));
  buffers.bandWork = static_cast<BYTE *>(std::malloc(bandWorkBytes(job.newWidth)));
  return buffers.rowBuffers && buffers.errors && buffers.bandWork;
}

}  // namespace

HGLOBAL resampleDib(HGLOBAL source, int32_t newWidth, int32_t newHeight, const RGBQUAD *palette, int colorCount,
                    const RowDisplay *display, bool shadowDither, const WorkHooks &hooks) {
  if (newWidth < 1 || newHeight < 1 || (palette && (colorCount < 1 || colorCount > 256))) return nullptr;
  BITMAPINFOHEADER info;
  uint32_t rowLength;
  if (!preparePlainRows(source, &info, &rowLength)) return nullptr;
  const int sourceBits = info.biBitCount;
  const int bitCount = palette ? ditherBitCount(colorCount) : sourceBits;
  const uint32_t stride = rowStride(newWidth, bitCount);
  if (static_cast<uint64_t>(stride) * newHeight > kMaxDibImageBytes) return nullptr;
  const uint32_t imageSize = stride * static_cast<uint32_t>(newHeight);

  ResampleBuffers buffers;
  Resampling job{nullptr, rowLength, sourceBits, info.biHeight, nullptr, stride, newWidth, newHeight, &buffers};
  if (!allocateBuffers(buffers, info.biWidth, job, palette != nullptr)) return nullptr;
  HGLOBAL result = allocateResult(source, info, newWidth, newHeight, palette, colorCount, bitCount, imageSize);
  if (!result) return nullptr;

  auto *from = static_cast<const BITMAPINFOHEADER *>(GlobalLock(source));
  auto *to = static_cast<BITMAPINFOHEADER *>(GlobalLock(result));
  job.sourcePixels = dibPixels(from);
  job.pixels = dibPixels(to);
  if (palette) {
    RGBQUAD sourceColours[256];
    copySourceColours(from, sourceColours);
    const DitherTarget target{palette, colorCount, sourceBits == 24 ? nullptr : sourceColours, shadowDither};
    RowWriter rowWriter;
    startRowWriter(rowWriter, job.pixels, newWidth, newHeight, bitCount, display, hooks);
    rowWriter.pumpInterval = colorCount > 2 ? 80 : kPumpInterval;
    ditherRows(job, target, rowWriter);
  } else {
    // Only a dither lets messages run, so only a dither can be cut short.
    resamplePlainRows(job);
  }
  GlobalUnlock(result);
  GlobalUnlock(source);
  return result;
}
