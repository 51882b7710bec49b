// Reads arbitrary bytes as a GIF file: its header and colours, then the first
// image decoded into memory (whole rows, then one row buffer), and decoded
// onto a bitmap through the image's palette as the screen decode draws it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/image_size_cap.h"
#include "fuzz/support/input_file.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/dib_palette.h"
#include "glimra/app/gif_reader.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/platform.h"

namespace {

// Decodes the image the file is at into memory laid out as the header block
// says, then returns the file to the image.
void decodeInto(HFILE file, HGLOBAL header, bool singleRow) {
  BITMAPINFOHEADER info;
  if (!readDibInfo(header, &info)) return;
  const LONG imageStart = _llseek(file, 0, 1);
  const auto *locked = static_cast<const BITMAPINFO *>(GlobalLock(header));
  std::vector<uint8_t> pixels(singleRow ? rowStride(info.biWidth, info.biBitCount) : info.biSizeImage);
  decodeGif(file, pixels.data(), singleRow, nullptr, locked, kQuietWork);
  GlobalUnlock(header);
  _llseek(file, imageStart, 0);
}

// A copy of the header block whose colour table holds palette indices.
HGLOBAL indexedCopy(HGLOBAL header) {
  const DWORD size = GlobalSize(header);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (copy == nullptr) return nullptr;
  auto *target = static_cast<BITMAPINFOHEADER *>(GlobalLock(copy));
  std::memcpy(target, GlobalLock(header), size);
  GlobalUnlock(header);
  indexColourTable(target);
  GlobalUnlock(copy);
  return copy;
}

// Decodes the image while drawing each finished row onto a bitmap of its
// size through a palette of its colours.
void decodeOntoBitmap(HFILE file, HGLOBAL header) {
  BITMAPINFOHEADER info;
  HPALETTE palette = createDibPalette(header);
  HGLOBAL indexed = indexedCopy(header);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP target = readDibInfo(header, &info) ? CreateCompatibleBitmap(screen, info.biWidth, info.biHeight) : nullptr;
  if (palette != nullptr && indexed != nullptr && memory != nullptr && target != nullptr) {
    HGDIOBJ previousBitmap = SelectObject(memory, target);
    HPALETTE previousPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
    std::vector<uint8_t> pixels(info.biSizeImage);
    decodeGif(file, pixels.data(), false, memory, static_cast<const BITMAPINFO *>(GlobalLock(indexed)), kQuietWork);
    GlobalUnlock(indexed);
    SelectPalette(memory, previousPalette, FALSE);
    SelectObject(memory, previousBitmap);
  }
  if (target != nullptr) DeleteObject(target);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (indexed != nullptr) GlobalFree(indexed);
  if (palette != nullptr) DeleteObject(palette);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr) return 0;
  OFSTRUCT opened;
  const HFILE file = OpenFile(path, &opened, OF_READ);
  if (file != HFILE_ERROR) {
    if (HGLOBAL header = readGifHeader(file)) {
      if (fitsFuzzSize(header)) {
        decodeInto(file, header, false);
        decodeInto(file, header, true);
        decodeOntoBitmap(file, header);
      }
      GlobalFree(header);
    }
    _lclose(file);
  }
  glimra::platform::resetWindowSystem();
  return 0;
}
