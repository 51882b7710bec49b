// Drawing and converting a 2400 x 1600 8-bit picture with the layer's DIB and
// bitmap calls, each beside memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/gdi.h"

namespace {

// One picture is built on first use and shared by all benchmarks, once with a table of colours and
// once with a table of palette indices. Each drawing benchmark makes its own surface and context,
// does its setup before the timed loop and cleans up after it. Two memcpy benchmarks give the
// reference, one for the picture's 8-bit bytes and one for 32-bit pixels. All of them report
// megapixels of the full picture, so their rates can be compared directly.
constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

using glimra::platform::Region;
using glimra::platform::Surface;

// The picture: header, 256 colours (or palette indices), rows of 8-bit
// values in runs of 8 with some detail, as photographs reduced to a palette.
struct Picture {
  // A 40-byte header followed by 256 colours of 4 bytes each.
  std::vector<uint8_t> rgb;
  // The same header followed by 256 palette indices of 2 bytes each.
  std::vector<uint8_t> indexed;
  std::vector<uint8_t> pixels;
  // The pointer is into the vector's storage, so it holds only while the vector is not resized.
  BITMAPINFO *rgbInfo() { return reinterpret_cast<BITMAPINFO *>(rgb.data()); }
  BITMAPINFO *indexedInfo() { return reinterpret_cast<BITMAPINFO *>(indexed.data()); }
};

// Built by the first call and then returned by reference. The benchmarks call it before their
// timed loops, so building it is not measured.
Picture &picture() {
  static Picture p = [] {
    Picture made;
    BITMAPINFOHEADER h{40, kWidth, kHeight, 1, 8, BI_RGB, kWidth * kHeight, 0, 0, 256, 0};
    made.rgb.resize(40 + 256 * 4);
    made.indexed.resize(40 + 256 * 2);
    std::memcpy(made.rgb.data(), &h, sizeof h);
    std::memcpy(made.indexed.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) {
      // Blue, green, red and a zero, each cut to a byte. Entry 100 gets 300, 500 and 700, which
      // become 44, 244 and 188.
      uint8_t quad[4] = {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 7), 0};
      std::memcpy(made.rgb.data() + 40 + 4 * i, quad, 4);
      // Table entry i names palette entry i. Since picturePalette holds the same colours as the
      // other table, both tables describe the same picture.
      uint16_t index = static_cast<uint16_t>(i);
      std::memcpy(made.indexed.data() + 40 + 2 * i, &index, 2);
    }
    // DIB rows must be a multiple of 4 bytes long. 2400 already is, so the rows need no padding.
    made.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    // At x = 80, y = 16 the value is 10 + 2 = 12. At x = 97, y = 16 the product is a multiple of
    // 97, so 50 is added: 12 + 2 + 50 = 64. The extra steps break up the runs of 8, which matters
    // to the run-length benchmark.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        made.pixels[static_cast<size_t>(y) * kWidth + x] =
            static_cast<uint8_t>((x / 8 + y / 8 + ((x * y) % 97 == 0 ? 50 : 0)) & 0xFF);
    return made;
  }();
  return p;
}

// Made once and shared by every window in this process.
HPALETTE picturePalette() {
  static HPALETTE palette = [] {
    std::vector<uint8_t> bytes(4 + 256 * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    const uint8_t *table = picture().rgb.data() + 40;
    for (int i = 0; i < 256; ++i) {
      // A palette entry is red first while the colour table is blue first, so bytes 2 and 0 change
      // places.
      PALETTEENTRY e{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
      std::memcpy(bytes.data() + 4 + i * sizeof e, &e, sizeof e);
    }
    return CreatePalette(lp);
  }();
  return palette;
}

// A window-sized surface with a context and the picture's palette selected.
struct Window {
  Window() {
    surface.reset(kWidth, kHeight);
    dc = glimra::platform::createSurfaceDC(&surface, POINT{0, 0}, Region::fromRect(RECT{0, 0, kWidth, kHeight}));
    SelectPalette(dc, picturePalette(), FALSE);
  }
  // The shared palette is deselected before its context goes. The body of a destructor runs before
  // the members are destroyed, so the surface still exists when the context is destroyed.
  ~Window() {
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    glimra::platform::destroySurfaceDC(dc);
  }
  Surface surface;
  HDC dc;
};

// The bytes are those of one iteration. They are multiplied by the iterations here, whereas the
// library does that itself for the megapixel counter.
void setRate(benchmark::State &state, double megapixels, size_t bytes) {
  state.counters["MPix/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_MemcpyDibBytes(benchmark::State &state) {
  const std::vector<uint8_t> &from = picture().pixels;
  // Filled with zeros on creation, so its memory has been touched before the loop and first-use
  // page faults are not timed.
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  setRate(state, kMegapixels, from.size());
}

// Four bytes per pixel, 15.36 MB in all: the reference for calls that move 32-bit pixels.
void BM_MemcpySurfaceBytes(benchmark::State &state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x123456), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
  setRate(state, kMegapixels, from.size() * 4);
}

// The table holds indices, so the colours come from the palette that Window selected into the
// context.
void BM_SetDIBitsToDevicePaletteRelative(benchmark::State &state) {
  Window window;
  Picture &p = picture();
  for (auto _ : state)
    benchmark::DoNotOptimize(SetDIBitsToDevice(window.dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, p.pixels.data(),
                                               p.indexedInfo(), DIB_PAL_COLORS));
  setRate(state, kMegapixels, p.pixels.size());
}

void BM_SetDIBitsToDeviceRgb(benchmark::State &state) {
  Window window;
  Picture &p = picture();
  for (auto _ : state)
    benchmark::DoNotOptimize(SetDIBitsToDevice(window.dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, p.pixels.data(),
                                               p.rgbInfo(), DIB_RGB_COLORS));
  setRate(state, kMegapixels, p.pixels.size());
}

// The caller owns the bitmap and has to delete it.
HBITMAP pictureBitmap(HDC dc) {
  Picture &p = picture();
  return CreateDIBitmap(dc, &p.rgbInfo()->bmiHeader, CBM_INIT, p.pixels.data(), p.rgbInfo(), DIB_RGB_COLORS);
}

void BM_BitBltDeviceBitmap(benchmark::State &state) {
  Window window;
  HBITMAP bitmap = pictureBitmap(window.dc);
  HDC memory = CreateCompatibleDC(window.dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(window.dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
  // Counted at 4 bytes per pixel, like BM_MemcpySurfaceBytes, not at the picture's single byte.
  setRate(state, kMegapixels, static_cast<size_t>(kWidth) * kHeight * 4);
  // GDI does not delete a bitmap that is still selected, so the old one goes back first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void BM_StretchDIBitsToHalf(benchmark::State &state) {
  Window window;
  Picture &p = picture();
  for (auto _ : state)
    benchmark::DoNotOptimize(StretchDIBits(window.dc, 0, 0, kWidth / 2, kHeight / 2, 0, 0, kWidth, kHeight,
                                           p.pixels.data(), p.rgbInfo(), DIB_RGB_COLORS, SRCCOPY));
  // The rate counts the 3.84 megapixels read, not the 0.96 that are drawn at 1200x800.
  setRate(state, kMegapixels, p.pixels.size());
}

void convertTo(benchmark::State &state, WORD bits, DWORD compression) {
  Window window;
  HBITMAP bitmap = pictureBitmap(window.dc);
  // Room for a full table of 256 colours, which GetDIBits writes behind the header for the 8-bit
  // format.
  std::vector<uint8_t> info(40 + 256 * 4);
  BITMAPINFOHEADER h{40, kWidth, kHeight, 1, bits, compression, 0, 0, 0, 0, 0};
  std::memcpy(info.data(), &h, sizeof h);
  auto *bi = reinterpret_cast<BITMAPINFO *>(info.data());
  // Without a pixel buffer the call only fills in the header, including the size of the image. At
  // 24 bits that is 2400 * 3 * 1600 = 11,520,000 bytes.
  GetDIBits(window.dc, bitmap, 0, kHeight, nullptr, bi, DIB_RGB_COLORS);
  std::vector<uint8_t> out(bi->bmiHeader.biSizeImage);
  size_t bytes = out.size();
  for (auto _ : state) {
    // GetDIBits writes to the header, so each iteration starts from the same request. The size has
    // to be set after this copy, which puts it back to 0.
    std::memcpy(info.data(), &h, sizeof h);
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(out.size());
    benchmark::DoNotOptimize(GetDIBits(window.dc, bitmap, 0, kHeight, out.data(), bi, DIB_RGB_COLORS));
  }
  // The bytes are those of the converted result, so the byte rates of the two formats have
  // different bases while the megapixel rates compare directly.
  setRate(state, kMegapixels, bytes);
  DeleteObject(bitmap);
}

void BM_GetDIBitsTo24Bits(benchmark::State &state) { convertTo(state, 24, BI_RGB); }
void BM_GetDIBitsToRle8(benchmark::State &state) { convertTo(state, 8, BI_RLE8); }

BENCHMARK(BM_MemcpyDibBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySurfaceBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDIBitsToDevicePaletteRelative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDIBitsToDeviceRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltDeviceBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchDIBitsToHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetDIBitsTo24Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetDIBitsToRle8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
