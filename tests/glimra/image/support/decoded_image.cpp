/*
 * Brings images from different decoders into one form, so that tests can compare them directly.
 * Packed blocks are locked, their bottom-up rows turned over and their pixels unpacked into
 * vectors that outlive the lock. Indexed blocks go through indexedPixels, and rgbPixels builds on
 * it by looking each index up in the table. The giflib reader works in this process, while Pillow
 * and ImageMagick run as commands that leave raw bytes in a temporary folder. Those readers report
 * failure by false or an empty result and do not raise a test failure themselves.
 */
#include "glimra/image/support/decoded_image.h"

#include <gif_lib.h>

#include <cstdio>

#include "glimra/image/dib_model.h"
#include "glimra/platform/headless/headless.h"

namespace imagetest {

BITMAPINFOHEADER headerOf(HGLOBAL dib) {
  BITMAPINFOHEADER header;
  readDibInfo(dib, &header);
  return header;
}

// The leftmost pixel sits in the highest bits. In a 4-bit row the byte 0x3A holds 3 for x = 0 and
// 10 for x = 1; in a 1-bit row x = 10 is bit 5 of the second byte. Any depth other than 8 or 4 is
// read as 1 bit, so callers must keep to 1, 4 and 8.
static int packedIndex(const uint8_t *row, int x, int bits) {
  if (bits == 8) return row[x];
  if (bits == 4) return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

std::vector<Rgb> colourTable(HGLOBAL dib) {
  std::vector<Rgb> colours;
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  // The table begins where the header says it ends, so longer header forms work too.
  const auto *table = reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(header) + header->biSize);
  for (int i = 0; i < dibColorCount(header); ++i)
    colours.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  GlobalUnlock(dib);
  return colours;
}

IndexedImage indexedPixels(HGLOBAL dib) {
  IndexedImage image;
  image.colours = colourTable(dib);
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  image.width = header->biWidth;
  image.height = header->biHeight;
  const uint8_t *pixels = dibPixels(header);
  const uint32_t stride = rowStride(header->biWidth, header->biBitCount);
  for (int y = 0; y < image.height; ++y) {
    // Row 0 of the result is the last one stored: with a height of 3, y = 0 reads stored row 2.
    // This relies on a positive biHeight.
    const uint8_t *row = pixels + static_cast<size_t>(image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x)
      image.indices.push_back(static_cast<uint8_t>(packedIndex(row, x, header->biBitCount)));
  }
  GlobalUnlock(dib);
  return image;
}

std::vector<Rgb> rgbPixels(HGLOBAL dib) {
  std::vector<Rgb> out;
  const BITMAPINFOHEADER header = headerOf(dib);
  // Anything but 24 bits is taken to be an indexed image.
  if (header.biBitCount != 24) {
    const IndexedImage image = indexedPixels(dib);
    // A pixel may hold an index past a short colour table; it comes out black instead of reading
    // beyond the vector.
    for (uint8_t index : image.indices)
      out.push_back(index < image.colours.size() ? image.colours[index] : Rgb{0, 0, 0});
    return out;
  }
  const auto *locked = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  const uint8_t *pixels = dibPixels(locked);
  const uint32_t stride = rowStride(header.biWidth, 24);
  for (int y = 0; y < header.biHeight; ++y) {
    const uint8_t *row = pixels + static_cast<size_t>(header.biHeight - 1 - y) * stride;
    // The block stores blue, green, red, so the three bytes are taken in reverse.
    for (int x = 0; x < header.biWidth; ++x) out.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  GlobalUnlock(dib);
  return out;
}

bool giflibCanvas(const std::string &path, IndexedImage *out) {
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  // A damaged later part can fail the slurp after the first image is whole.
  const bool slurped = DGifSlurp(gif) == GIF_OK;
  // An image can already be counted while its pixels are still absent, so the count alone does not
  // prove there is a raster to copy.
  if ((!slurped && gif->ImageCount < 1) || gif->ImageCount < 1 || !gif->SavedImages[0].RasterBits) {
    DGifCloseFile(gif, &error);
    return false;
  }
  const SavedImage &first = gif->SavedImages[0];
  const GifImageDesc &desc = first.ImageDesc;
  out->width = gif->SWidth;
  out->height = gif->SHeight;
  out->indices.assign(static_cast<size_t>(out->width) * out->height, static_cast<uint8_t>(gif->SBackGroundColor));
  for (int y = 0; y < desc.Height; ++y) {
    for (int x = 0; x < desc.Width; ++x) {
      const int sx = desc.Left + x;
      const int sy = desc.Top + y;
      // Offsets in a GIF are unsigned, so an image can stick out only to the right or at the
      // bottom. Those pixels are dropped.
      if (sx >= out->width || sy >= out->height) continue;
      out->indices[static_cast<size_t>(sy) * out->width + sx] =
          first.RasterBits[static_cast<size_t>(y) * desc.Width + x];
    }
  }
  // The image's own table takes precedence over the screen's. With neither, the colours stay empty
  // and the call still succeeds.
  const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  out->colours.clear();
  if (map) {
    for (int i = 0; i < map->ColorCount; ++i)
      out->colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  }
  // Closing frees the rasters and colour maps, so it has to come after the last copy.
  DGifCloseFile(gif, &error);
  return true;
}

bool pillowDecode(const std::string &path, IndexedImage *out) {
  TempFolder dir;
  // The script writes indices and palette to two files and prints the size. It exits with 3 for an
  // image that is not in palette mode, which the exit check below turns into false.
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "im.load()\n"
      "if im.mode != 'P': sys.exit(3)\n"
      "open(sys.argv[2], 'wb').write(im.tobytes())\n"
      "open(sys.argv[3], 'wb').write(bytes(im.getpalette()))\n"
      "print(im.size[0], im.size[1])\n";
  writeFile(dir.file("decode.py"), Bytes(script.begin(), script.end()));
  std::string size;
  if (runCommand(std::string(kPython) + " " + dir.file("decode.py") + " '" + path + "' " + dir.file("idx") + " " +
                     dir.file("pal") + " 2>/dev/null",
                 &size) != 0) {
    return false;
  }
  if (sscanf(size.c_str(), "%d %d", &out->width, &out->height) != 2) return false;
  out->indices = readFileBytes(dir.file("idx"));
  const Bytes palette = readFileBytes(dir.file("pal"));
  out->colours.clear();
  // The bound i + 2 leaves out an incomplete triple at the end.
  for (size_t i = 0; i + 2 < palette.size(); i += 3)
    out->colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
  return true;
}

Bytes pillowRgb(const std::string &path) {
  TempFolder dir;
  const std::string command = std::string(kPython) +
                              " -c 'import sys; from PIL import Image; "
                              "open(sys.argv[2], \"wb\").write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' '" +
                              path + "' " + dir.file("rgb") + " 2>/dev/null";
  if (runCommand(command) != 0) return {};
  return readFileBytes(dir.file("rgb"));
}

Bytes magickRgb(const std::string &path) {
  TempFolder dir;
  // The rgb: prefix asks for bare samples without a header, and the depth of 8 makes each sample
  // one byte.
  if (runCommand("convert '" + path + "' -depth 8 rgb:" + dir.file("rgb") + " 2>/dev/null") != 0) return {};
  return readFileBytes(dir.file("rgb"));
}

}  // namespace imagetest
