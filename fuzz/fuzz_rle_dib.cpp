// Draws arbitrary bytes as run-length encoded pixels of a small bitmap (RLE8
// or RLE4, width and height from the first bytes), converts the result back
// to run-length data and draws that again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "glimra/platform/platform.h"

namespace {

struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

constexpr uint8_t kUseRle4 = 0x01;
// The data sits in a memory block whose size bounds it (image size 0), as
// the viewer's packed images do.
constexpr uint8_t kInBlock = 0x02;
constexpr int kMaxSide = 64;
constexpr size_t kPrefix = 3;

DibInfo makeInfo(int width, int height, int bitCount, DWORD compression, DWORD imageSize) {
  DibInfo info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  info.header.biCompression = compression;
  info.header.biSizeImage = imageSize;
  info.header.biClrUsed = 1u << bitCount;
  for (int i = 0; i < (1 << bitCount); ++i) {
    const auto level = static_cast<BYTE>(i * 255 / ((1 << bitCount) - 1));
    info.colours[i] = {level, static_cast<BYTE>(255 - level), static_cast<BYTE>(i * 37), 0};
  }
  return info;
}

const BITMAPINFO *asInfo(const DibInfo &info) { return reinterpret_cast<const BITMAPINFO *>(&info); }

// Draws the image whole and through a clipped window into a bitmap of its
// size, reads that bitmap back as run-length data and draws it again, and
// makes a device bitmap straight from the image.
void drawAndReencode(HDC screen, const void *bits, const DibInfo &info) {
  const int width = info.header.biWidth;
  const int height = info.header.biHeight;
  HBITMAP target = CreateCompatibleBitmap(screen, width, height);
  HDC memory = CreateCompatibleDC(screen);
  if (target == nullptr || memory == nullptr) {
    if (target != nullptr) DeleteObject(target);
    if (memory != nullptr) DeleteDC(memory);
    return;
  }
  HGDIOBJ previous = SelectObject(memory, target);
  SetDIBitsToDevice(memory, 0, 0, width, height, 0, 0, 0, height, bits, asInfo(info), DIB_RGB_COLORS);
  SetDIBitsToDevice(memory, 1, 1, width / 2 + 1, height / 2 + 1, width / 4, height / 4, 0, height, bits, asInfo(info),
                    DIB_RGB_COLORS);
  SelectObject(memory, previous);
  DeleteDC(memory);

  DibInfo encoded = makeInfo(width, height, info.header.biBitCount, info.header.biCompression, 0);
  auto *encodedInfo = reinterpret_cast<BITMAPINFO *>(&encoded);
  const auto lines = static_cast<UINT>(height);
  if (GetDIBits(screen, target, 0, lines, nullptr, encodedInfo, DIB_RGB_COLORS) != 0) {
    std::vector<uint8_t> data(encoded.header.biSizeImage);
    if (GetDIBits(screen, target, 0, lines, data.data(), encodedInfo, DIB_RGB_COLORS) != 0)
      SetDIBits(screen, target, 0, lines, data.data(), encodedInfo, DIB_RGB_COLORS);
  }
  DeleteObject(target);
  HBITMAP made = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, asInfo(info), DIB_RGB_COLORS);
  if (made != nullptr) DeleteObject(made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kPrefix) return 0;
  const bool rle4 = (data[0] & kUseRle4) != 0;
  const bool inBlock = (data[0] & kInBlock) != 0;
  const int width = data[1] % kMaxSide + 1;
  const int height = data[2] % kMaxSide + 1;
  const uint8_t *runs = data + kPrefix;
  const size_t runBytes = size - kPrefix;
  const DibInfo info =
      makeInfo(width, height, rle4 ? 4 : 8, rle4 ? BI_RLE4 : BI_RLE8, inBlock ? 0 : static_cast<DWORD>(runBytes));
  HDC screen = GetDC(nullptr);
  if (inBlock) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(runBytes));
    if (block != nullptr) {
      void *bits = GlobalLock(block);
      if (runBytes > 0) std::memcpy(bits, runs, runBytes);
      drawAndReencode(screen, bits, info);
      GlobalUnlock(block);
      GlobalFree(block);
    }
  } else {
    // An exact copy, so that a read past the data is caught.
    std::vector<uint8_t> bits(runs, runs + runBytes);
    drawAndReencode(screen, bits.data(), info);
  }
  ReleaseDC(nullptr, screen);
  return 0;
}
