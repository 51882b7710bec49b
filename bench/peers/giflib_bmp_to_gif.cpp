// The plainest giflib program converting an uncompressed 1-, 4- or 8-bit BMP
// to a GIF at the same depth: the peer of glimra-tool convert in the
// whole-process comparison.
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Loads the whole BMP into memory, checks its headers, copies the palette into a giflib colour map
// and writes the rows as one GIF image. BMP rows are packed and stored bottom first, so each is
// unpacked to one index per byte and sent in reverse order. get32 assembles little-endian fields
// byte by byte, so neither alignment nor the host's byte order matters.
uint32_t get32(const uint8_t *at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

int fail(const char *what) {
  std::fprintf(stderr, "giflib_bmp_to_gif: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return fail("usage: giflib_bmp_to_gif IN.bmp OUT.gif");
  FILE *in = std::fopen(argv[1], "rb");
  if (!in) return fail("cannot open");
  std::vector<uint8_t> file;
  uint8_t chunk[65536];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) file.insert(file.end(), chunk, chunk + got);
  std::fclose(in);
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed-offset header
  // reads below stay inside the file.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || get32(&file[14]) != 40) return fail("not a BMP");
  const auto width = static_cast<int32_t>(get32(&file[18]));
  const auto height = static_cast<int32_t>(get32(&file[22]));
  const int bits = file[28] | file[29] << 8;
  const uint32_t offset = get32(&file[10]);
  uint32_t colours = get32(&file[46]);
  if (colours == 0) colours = 1u << bits;
  // Rows are padded to four bytes: 10 pixels at 4 bits are 40 bits, which gives 8 bytes.
  const uint32_t stride = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
  // The product is taken in 64 bits so that large dimensions cannot wrap past the size check. A
  // negative height, which marks a top-down BMP, is refused.
  if ((bits != 1 && bits != 4 && bits != 8) || get32(&file[30]) != 0 || width <= 0 || height <= 0 || colours > 256 ||
      offset + static_cast<uint64_t>(stride) * height > file.size()) {
    return fail("unsupported BMP");
  }
  ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t *entry = &file[54 + 4 * i];
    // BMP palette entries are stored blue, green, red.
    map->Colors[i] = {entry[2], entry[1], entry[0]};
  }
  int error = 0;
  GifFileType *gif = EGifOpenFileName(argv[2], false, &error);
  if (!gif || EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_ERROR ||
      EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
    return fail("cannot write");
  }
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *row = &file[offset + static_cast<size_t>(height - 1 - y) * stride];
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel sits in the highest bits: at 4 bits, byte 0x3A gives 3 and then 10.
      if (bits == 8)
        line[x] = row[x];
      else if (bits == 4)
        line[x] = static_cast<GifPixelType>((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
      else
        line[x] = static_cast<GifPixelType>((row[x / 8] >> (7 - x % 8)) & 1);
    }
    if (EGifPutLine(gif, line.data(), width) == GIF_ERROR) return fail("cannot write");
  }
  // EGifPutScreenDesc made its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK ? 0 : fail("cannot close");
}
