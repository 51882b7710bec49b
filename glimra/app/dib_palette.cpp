/*
 * Builds logical palettes from DIB headers and can then turn a colour table into palette indices.
 * The block overload locks the memory and passes the header on to the other one. Indexing destroys
 * the colours it replaces, so a palette must be created before indexColourTable runs.
 */
#include "glimra/app/dib_palette.h"

#include <cstdlib>

#include "glimra/image/dib_model.h"

// Room for the largest palette: the header's first entry plus 255 more.
struct PaletteBuffer {
  LOGPALETTE palette;
  PALETTEENTRY more[255];
};

// RGBQUAD stores blue first and PALETTEENTRY red first, so the channels are copied by name.
static void fillFromColours(LOGPALETTE &palette, const RGBQUAD *colours, int count) {
  for (int i = 0; i < count; ++i) {
    palette.palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
  }
}

// Red changes fastest, then green, then blue: entry 77 gives 77 % 8 = 5, 9 % 8 = 1 and 77 / 64 =
// 1, so the colour is (160, 32, 64).
static void fillColourCube(LOGPALETTE &palette) {
  for (int i = 0; i < 256; ++i) {
    palette.palPalEntry[i] = {static_cast<BYTE>(32 * (i % 8)), static_cast<BYTE>(32 * ((i / 8) % 8)),
                              static_cast<BYTE>(64 * (i / 64)), 0};
  }
}

HPALETTE createDibPalette(const BITMAPINFO *info) {
  const BITMAPINFOHEADER &header = info->bmiHeader;
  if (header.biSize != sizeof(BITMAPINFOHEADER)) return nullptr;
  const int count = dibColorCount(&header);
  if (count == 0 && header.biBitCount != 24) return nullptr;
  // Colour counts above 256 come only from damaged headers; the platform
  // refuses them, so there is nothing to copy.
  if (count > 256) return nullptr;
  auto *buffer = static_cast<PaletteBuffer *>(std::calloc(1, sizeof(PaletteBuffer)));
  if (!buffer) return nullptr;
  LOGPALETTE &palette = buffer->palette;
  palette.palVersion = 0x300;
  if (count > 0) {
    palette.palNumEntries = static_cast<WORD>(count);
    fillFromColours(palette, info->bmiColors, count);
  } else {
    palette.palNumEntries = 256;
    fillColourCube(palette);
  }
  HPALETTE result = CreatePalette(&palette);
  std::free(buffer);
  return result;
}

HPALETTE createDibPalette(HGLOBAL block) {
  if (!block) return nullptr;
  const auto *info = static_cast<const BITMAPINFO *>(GlobalLock(block));
  if (!info) return nullptr;
  HPALETTE palette = createDibPalette(info);
  GlobalUnlock(block);
  return palette;
}

// Each index takes two bytes where a colour took four, so 256 entries fill only the first 512
// bytes of a 1024-byte table.
void indexColourTable(BITMAPINFOHEADER *header) {
  auto *indices = reinterpret_cast<uint16_t *>(reinterpret_cast<uint8_t *>(header) + header->biSize);
  const uint16_t count = dibColorCount(header);
  for (uint16_t i = 0; i < count; ++i) indices[i] = i;
}
