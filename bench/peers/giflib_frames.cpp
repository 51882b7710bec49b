// The plainest giflib program doing glimra-tool frames' job: DGifSlurp, then
// every image composed onto the logical screen (disposal, transparency) and
// written as OUTDIR/frame-NNNN.bmp, 24 bits, transparent pixels white. The
// peer of glimra-tool frames in bench/gif_frames.py.
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Decodes a whole GIF into memory, replays its images in order on one canvas and writes the canvas
// as a BMP after each. A canvas pixel is 0x00RRGGBB, or kClear where nothing has been drawn. Each
// frame builds on what the one before left, so for every image the order is fixed: save if needed,
// draw, write, then dispose.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kClear = 0xFF000000;  // the top byte marks a transparent pixel

int fail(const char *what) {
  std::fprintf(stderr, "giflib_frames: %s\n", what);
  return 1;
}

// Writes the low byte first whatever the host's byte order: 54 becomes 36 00 00 00 in hex.
void put32(uint8_t *at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool writeBmp(const std::string &name, const std::vector<uint32_t> &canvas, int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15, and (15 + 3) & ~3 gives
  // 16. The zero-filled buffer supplies the padding.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * height, 0);
  file[0] = 'B';
  file[1] = 'M';
  put32(&file[2], static_cast<uint32_t>(file.size()));
  put32(&file[10], 54);
  put32(&file[14], 40);
  put32(&file[18], static_cast<uint32_t>(width));
  put32(&file[22], static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up, so canvas row 0 goes last in the file.
    uint8_t *row = &file[54 + static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = canvas[static_cast<size_t>(y) * width + x];
      if (pixel & kClear) pixel = kWhite;
      row[3 * x] = static_cast<uint8_t>(pixel);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
  FILE *out = std::fopen(name.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose comes first in the condition so that it runs even after a short write; it also reports
  // errors in flushing.
  return std::fclose(out) == 0 && written;
}

struct Rect {
  int left, top, right, bottom;
};

// Right and bottom are exclusive. On a screen 100 wide, an image at 90 with width 20 ends at 100,
// not 110; one wholly outside becomes an empty rectangle, which the loops skip.
Rect clipped(const GifImageDesc &d, int width, int height) {
  Rect r = {d.Left, d.Top, d.Left + d.Width, d.Top + d.Height};
  if (r.right > width) r.right = width;
  if (r.bottom > height) r.bottom = height;
  if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
  return r;
}

void fill(std::vector<uint32_t> &canvas, int width, const Rect &r, uint32_t pixel) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) canvas[static_cast<size_t>(y) * width + x] = pixel;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return fail("usage: giflib_frames IN.gif OUTDIR");
  int error = 0;
  GifFileType *gif = DGifOpenFileName(argv[1], &error);
  if (!gif) return fail("cannot open");
  if (DGifSlurp(gif) == GIF_ERROR && gif->ImageCount == 0) return fail("bad file");
  const int width = gif->SWidth, height = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, kClear);
  std::vector<uint32_t> saved;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage &image = gif->SavedImages[i];
    // These defaults hold for an image without a graphics control block. NO_TRANSPARENT_COLOR is
    // -1, which no index from 0 to 255 equals.
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const Rect r = clipped(image.ImageDesc, width, height);
    if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
    const int frameWidth = image.ImageDesc.Width;
    for (int y = r.top; y < r.bottom; ++y) {
      // Steps by the image's full width, not the clipped one, or rows of an image cut at the right
      // edge would shift.
      const GifByteType *from = image.RasterBits + static_cast<size_t>(y - image.ImageDesc.Top) * frameWidth;
      for (int x = r.left; x < r.right; ++x) {
        const int index = from[x - image.ImageDesc.Left];
        // A transparent pixel leaves what earlier frames drew.
        if (index == control.TransparentColor) continue;
        uint32_t pixel = 0;
        // An index outside the colour map, or a missing map, gives opaque black.
        if (map && index < map->ColorCount) {
          const GifColorType &c = map->Colors[index];
          pixel = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
        }
        canvas[static_cast<size_t>(y) * width + x] = pixel;
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.bmp", i + 1);
    if (!writeBmp(argv[2] + std::string(name), canvas, width, height)) return fail("cannot write");
    // Disposal follows the write, so it shows only in the next frame. The swap brings back the
    // copy taken before drawing.
    if (control.DisposalMode == DISPOSE_BACKGROUND) fill(canvas, width, r, kClear);
    if (control.DisposalMode == DISPOSE_PREVIOUS) canvas.swap(saved);
  }
  DGifCloseFile(gif, &error);
  return 0;
}
