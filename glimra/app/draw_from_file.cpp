#include "glimra/app/draw_from_file.h"

#include <algorithm>

#include "glimra/app/busy.h"
#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/app/gif_reader.h"
#include "glimra/app/huge_read.h"

namespace {

constexpr int kBandShrink = 20;
constexpr int kSmallestBand = 50;

// One band of rows: the block the file is read into and, for the indirect
// way, the bitmap it is set into and the memory context that draws it.
struct Band {
  HGLOBAL block = nullptr;
  HBITMAP bitmap = nullptr;
  HDC memory = nullptr;
  int rows = 0;
};

void freeBand(Band &band) {
  if (band.memory) DeleteDC(band.memory);
  if (band.bitmap) DeleteObject(band.bitmap);
  if (band.block) GlobalFree(band.block);
  band = Band{};
}

bool tryBand(Band &band, HDC dc, int width, int rows, uint32_t stride, bool direct) {
  band.rows = rows;
  band.block = GlobalAlloc(GHND, static_cast<DWORD>(rows) * stride);
  if (band.block && !direct) {
    band.bitmap = CreateCompatibleBitmap(dc, width, rows);
    band.memory = CreateCompatibleDC(dc);
  }
  if (band.block && (direct || (band.bitmap && band.memory))) return true;
  freeBand(band);
  return false;
}

// The tallest band memory allows: the first height is always tried, then 20
// rows less each time while at least 50 rows remain.
Band allocateBand(HDC dc, int width, int firstRows, uint32_t stride, bool direct) {
  Band band;
  for (int rows = firstRows;; rows -= kBandShrink) {
    if (tryBand(band, dc, width, rows, stride, direct)) return band;
    if (rows - kBandShrink < kSmallestBand) return band;
  }
}

void reportNoBand(HWND window) {
  if (GetFocus() == window) {
    showWarning("No memory available!");
    ValidateRect(window, nullptr);
  } else {
    MessageBeep(0);
  }
}

struct Picture {
  HFILE file;
  HDC dc;
  BITMAPINFO *header;
  int width;
  int height;
  uint32_t stride;
  UINT colourUse;
};

// Draws one band of rows read into band (the image's rows from bottom - rows
// to bottom - 1, counted from the top); the error text, or null.
const char *drawBand(const Picture &p, Band &band, uint8_t *bits, int x, int y, int rows, int bottom, int firstScan) {
  if (!band.bitmap) {
    const int drawn = SetDIBitsToDevice(p.dc, x, y, p.width, p.height, 0, 0, static_cast<UINT>(firstScan),
                                        static_cast<UINT>(rows), bits, p.header, p.colourUse);
    return drawn < rows ? "Could not draw DIB scans to device!" : nullptr;
  }
  p.header->bmiHeader.biHeight = rows;
  const int set = SetDIBits(band.memory, band.bitmap, 0, static_cast<UINT>(rows), bits, p.header, p.colourUse);
  p.header->bmiHeader.biHeight = p.height;
  if (set < rows) return "Could not draw DIB scans!";
  HGDIOBJ previous = SelectObject(band.memory, band.bitmap);
  // A last, shorter band sits at the bottom of the band bitmap.
  const BOOL shown = BitBlt(p.dc, 0, bottom - rows, p.width, rows, band.memory, 0, band.rows - rows, SRCCOPY);
  SelectObject(band.memory, previous);
  return shown ? nullptr : "Could not draw map to screen!";
}

// Reads the file's rows bottom first, drawing the bands dc shows and seeking
// past the others; the error text that stopped it, or null.
const char *drawBands(const Picture &p, Band &band, int x, int y) {
  auto *bits = static_cast<uint8_t *>(GlobalLock(band.block));
  const char *error = nullptr;
  for (int remaining = p.height, bottom = p.height; remaining != 0 && !error;) {
    const int rows = std::min(band.rows, remaining);
    const uint32_t bytes = static_cast<uint32_t>(rows) * p.stride;
    const RECT area = {0, bottom - rows, p.width, bottom};
    if (RectVisible(p.dc, &area)) {
      // Rows a cut file does not hold are drawn as zero; those it holds as they are.
      const uint32_t got = hugeReadSome(p.file, bits, bytes);
      std::fill(bits + got, bits + bytes, uint8_t{0});
      error = drawBand(p, band, bits, x, y, rows, bottom, p.height - remaining);
    } else {
      _llseek(p.file, static_cast<LONG>(bytes), 1);
    }
    bottom -= rows;
    remaining -= rows;
  }
  GlobalUnlock(band.block);
  return error;
}

void decodeGifRows(const Picture &p, Band &band) {
  auto *bits = static_cast<uint8_t *>(GlobalLock(band.block));
  enterBusy(viewer.mainWindow);
  decodeGif(p.file, bits, true, p.dc, p.header, viewerWork());
  leaveBusy(viewer.mainWindow);
  GlobalUnlock(band.block);
}

}  // namespace

void drawFromFile(HWND window, HDC dc, int x, int y) {
  OFSTRUCT info;
  const HFILE file = OpenFile(viewer.fileName, &info, OF_READ);
  if (file == HFILE_ERROR) return;
  auto *header = static_cast<BITMAPINFO *>(GlobalLock(viewer.imageHeader));
  if (!header) {
    _lclose(file);
    return;
  }
  const int width = header->bmiHeader.biWidth;
  const int height = header->bmiHeader.biHeight;
  const Picture picture = {file,
                           dc,
                           header,
                           width,
                           height,
                           rowStride(width, header->bmiHeader.biBitCount),
                           viewer.paletteIndexed ? DIB_PAL_COLORS : DIB_RGB_COLORS};
  const bool direct = viewer.optDirectDib || viewer.imageIsGif;
  Band band = allocateBand(dc, width, viewer.imageIsGif ? 1 : height, picture.stride, direct);
  if (!band.block) {
    reportNoBand(window);
    GlobalUnlock(viewer.imageHeader);
    _lclose(file);
    return;
  }

  HPALETTE previousInBand = band.memory ? SelectPalette(band.memory, viewer.imagePalette, FALSE) : nullptr;
  _llseek(file, static_cast<LONG>(viewer.fileDataOffset), 0);
  HPALETTE previous = SelectPalette(dc, viewer.imagePalette, FALSE);
  RealizePalette(dc);
  if (viewer.imageIsGif) {
    decodeGifRows(picture, band);
  } else if (const char *error = drawBands(picture, band, x, y)) {
    showWarning("%ls", error);
  }
  SelectPalette(dc, previous, FALSE);
  if (band.memory) SelectPalette(band.memory, previousInBand, FALSE);
  freeBand(band);
  header->bmiHeader.biHeight = height;
  GlobalUnlock(viewer.imageHeader);
  _lclose(file);
}
