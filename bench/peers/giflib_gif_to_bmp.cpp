// The plainest giflib program converting a GIF's first image to a BMP at the
// depth its colours need (8, 4 or 1 bits): the peer of glimra-tool convert
// in the whole-process comparison.
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Decodes the first image of a GIF into a canvas of palette indices the size of the GIF's screen,
// then builds the complete BMP in memory and writes it in one go. The headers, palette and rows
// are appended to one vector in file order, so the sequence of the put calls is the file layout.
// put16 and put32 append the low byte first, as BMP requires.
void put16(std::vector<uint8_t> &out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

int fail(const char *what) {
  std::fprintf(stderr, "giflib_gif_to_bmp: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return fail("usage: giflib_gif_to_bmp IN.gif OUT.bmp");
  int error = 0;
  GifFileType *gif = DGifOpenFileName(argv[1], &error);
  if (!gif) return fail("cannot open");
  GifRecordType record;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return fail("bad record");
    if (record == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType *block;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail("bad extension");
      // An extension's remaining sub-blocks must be read to the end, where block becomes null,
      // before the next record can be read.
      while (block && DGifGetExtensionNext(gif, &block) == GIF_OK && block) {
      }
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) return fail("no image");
  const int width = gif->SWidth, height = gif->SHeight;
  const GifImageDesc &desc = gif->Image;
  const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  // rowOf points straight into the canvas, so an image reaching beyond the screen would be decoded
  // outside its row or past the end.
  if (!map || desc.Left + desc.Width > width || desc.Top + desc.Height > height) return fail("unsupported");
  const int colours = map->ColorCount;
  // Picks the smallest of the three depths that holds the palette: 2 colours take 1 bit, 3 to 16
  // take 4, and 17 or more take 8.
  const int bits = colours > 16 ? 8 : colours > 2 ? 4 : 1;
  const uint32_t stride = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;

  // Pixels the image does not cover keep the background index.
  std::vector<uint8_t> indices(static_cast<size_t>(width) * height, static_cast<uint8_t>(gif->SBackGroundColor));
  auto rowOf = [&](int y) { return indices.data() + static_cast<size_t>(desc.Top + y) * width + desc.Left; };
  if (desc.Interlace) {
    // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    static const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = first[pass]; y < desc.Height; y += step[pass]) {
        if (DGifGetLine(gif, rowOf(y), desc.Width) == GIF_ERROR) return fail("bad data");
      }
    }
  } else {
    for (int y = 0; y < desc.Height; ++y) {
      if (DGifGetLine(gif, rowOf(y), desc.Width) == GIF_ERROR) return fail("bad data");
    }
  }

  std::vector<uint8_t> out;
  // Pixel data starts after both headers and four bytes per colour; 16 colours give 14 + 40 + 64 =
  // 118.
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colours);
  out.reserve(offset + stride * height);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + stride * height);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));
  put16(out, 1);
  put16(out, static_cast<unsigned>(bits));
  put32(out, 0);
  put32(out, stride * height);
  put32(out, 0);
  put32(out, 0);
  put32(out, static_cast<uint32_t>(colours));
  put32(out, 0);
  for (int i = 0; i < colours; ++i) {
    out.push_back(map->Colors[i].Blue);
    out.push_back(map->Colors[i].Green);
    out.push_back(map->Colors[i].Red);
    out.push_back(0);
  }
  // BMP stores the bottom row first.
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t *from = indices.data() + static_cast<size_t>(y) * width;
    const size_t start = out.size();
    // The new bytes are zero, which the |= packing below needs and which also fills the row
    // padding. The row pointer is taken only after the resize, since growing the vector may move
    // it.
    out.resize(start + stride, 0);
    uint8_t *row = out.data() + start;
    for (int x = 0; x < width; ++x) {
      if (bits == 8)
        row[x] = from[x];
      else if (bits == 4)
        row[x / 2] |= static_cast<uint8_t>((from[x] & 15) << (x % 2 ? 0 : 4));
      else
        row[x / 8] |= static_cast<uint8_t>((from[x] & 1) << (7 - x % 8));
    }
  }
  // The colour map belongs to gif, so closing has to wait until the palette is written out.
  DGifCloseFile(gif, &error);
  FILE *file = std::fopen(argv[2], "wb");
  // fclose is checked too, because buffered data may fail to reach the disk only then.
  if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
    return fail("cannot write");
  }
  return 0;
}
