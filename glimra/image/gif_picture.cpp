#include "glimra/image/gif_picture.h"

#include <cstring>
#include <memory>

#include "glimra/image/dib_model.h"
#include "glimra/image/gif_frame_decoder.h"
#include "glimra/image/pixel_packing.h"

namespace {

// Messages run after every this many pixels, background pixels included.
constexpr int kPixelsPerPump = 321;

WORD bitCountForColours(size_t colours) { return colours > 16 ? 8 : colours > 2 ? 4 : 1; }

// The picture being decoded into, and the image's place on it.
struct Picture {
  uint8_t *pixels;
  bool singleRow;
  uint32_t stride;
  int bitCount;
  int width;  // the logical screen
  int height;
  const GifImage *image;
  int left;  // where the image's rows start on the screen
  uint8_t background;
  const RowDisplay *display;
  const WorkHooks *hooks;
  GifRowSink sink;
  int rowsDone = 0;
  int lastPercentage = 0;
  bool stopped = false;
};

uint8_t *pictureRow(const Picture &p, int y) {
  return p.singleRow ? p.pixels : p.pixels + static_cast<size_t>(p.height - 1 - y) * p.stride;
}

// Writes one picture row from its left end on, in pieces, at the picture's
// depth.
class RowFiller {
 public:
  RowFiller(const Picture &p, uint8_t *row) : row_(row), bitCount_(p.bitCount) {
    const size_t used = (static_cast<size_t>(p.width) * static_cast<size_t>(p.bitCount) + 7) / 8;
    std::memset(row + used, 0, p.stride - used);
  }

  void repeat(uint8_t value, int count) {
    if (count <= 0) return;
    if (bitCount_ == 8) {
      std::memset(row_ + x_, value, static_cast<size_t>(count));
      x_ += count;
    } else if (bitCount_ == 4) {
      packBits<4, true>(row_, x_, byte_, &value, count);
    } else {
      packBits<1, true>(row_, x_, byte_, &value, count);
    }
  }

  void copy(const uint8_t *values, int count) {
    if (count <= 0) return;
    if (bitCount_ == 8) {
      // A frame decoded in place needs no copy.
      if (values != row_ + x_) std::memcpy(row_ + x_, values, static_cast<size_t>(count));
      x_ += count;
    } else if (bitCount_ == 4) {
      packBits<4, false>(row_, x_, byte_, values, count);
    } else {
      packBits<1, false>(row_, x_, byte_, values, count);
    }
  }

  ~RowFiller() {
    if (bitCount_ != 8) alignPackedByte(row_, x_, byte_, bitCount_);
  }

  RowFiller(const RowFiller &) = delete;
  RowFiller &operator=(const RowFiller &) = delete;

 private:
  uint8_t *row_;
  int bitCount_;
  int x_ = 0;
  int byte_ = 0;
};

void showProgress(Picture &p) {
  const int percentage = static_cast<int>(static_cast<int64_t>(p.rowsDone) * 100 / p.height);
  if (percentage == p.lastPercentage) return;
  p.lastPercentage = percentage;
  if (p.hooks->progress) p.hooks->progress(percentage);
}

void finishPictureRow(Picture &p, int y, const uint8_t *row) {
  if (p.display && p.display->show) p.display->show(p.display->context, y, row);
  ++p.rowsDone;
  showProgress(p);
}

bool pumpPicture(void *context) {
  auto &p = *static_cast<Picture *>(context);
  if (p.hooks->pump && p.hooks->pump()) p.stopped = true;
  return p.stopped;
}

// Counts pixels written outside the decode, pumping on the same rhythm.
void countOwnPixels(Picture &p, int count) {
  p.sink.pauseCountdown -= count;
  while (p.sink.pauseCountdown <= 0) {
    p.sink.pauseCountdown += kPixelsPerPump;
    pumpPicture(&p);
  }
}

void fillBackgroundRow(Picture &p, int y) {
  uint8_t *row = pictureRow(p, y);
  {
    RowFiller filler(p, row);
    filler.repeat(p.background, p.width);
  }
  countOwnPixels(p, p.width);
  finishPictureRow(p, y, row);
}

// Rows ready: frame row frameY placed with the background to its left and
// right, its columns past the screen dropped. The background pixels count
// towards the next pause.
void placeFrameRow(void *context, int frameY, const uint8_t *values, int count) {
  auto &p = *static_cast<Picture *>(context);
  const GifImage &image = *p.image;
  const int y = image.top + frameY;
  if (y >= p.height) return;
  uint8_t *row = pictureRow(p, y);
  const int left = p.left < p.width ? p.left : p.width;
  const int room = p.width - left;
  const bool whole = count == image.width;
  const int trailing = whole && image.width < room ? room - image.width : 0;
  {
    RowFiller filler(p, row);
    filler.repeat(p.background, left);
    filler.copy(values, count < room ? count : room);
    filler.repeat(p.background, trailing);
  }
  // A pause this brings about comes when the decode goes on.
  p.sink.pauseCountdown -= left + trailing;
  if (whole) finishPictureRow(p, y, row);
}

// Points the sink at the picture's own rows when the frame lies wholly on
// an 8-bit picture that keeps every row, so the decoder reads back from
// there.
void decodeInPlaceWhenItFits(Picture &p) {
  const GifImage &image = *p.image;
  const bool fits = p.left + image.width <= p.width && image.top + image.height <= p.height;
  if (p.bitCount != 8 || p.singleRow || !fits || image.width == 0 || image.height == 0) return;
  p.sink.frame = pictureRow(p, image.top) + p.left;
  p.sink.rowStep = -static_cast<ptrdiff_t>(p.stride);
}

}  // namespace

bool describeGifPicture(const GifBlocks &blocks, BITMAPINFOHEADER &header) {
  if (blocks.images.empty()) return false;
  const GifColourTable &colours = gifImageColours(blocks, blocks.images.front());
  if (colours.empty()) return false;
  header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = blocks.screenWidth;
  header.biHeight = blocks.screenHeight;
  header.biPlanes = 1;
  header.biBitCount = bitCountForColours(colours.size());
  header.biSizeImage = rowStride(header.biWidth, header.biBitCount) * static_cast<DWORD>(header.biHeight);
  header.biClrUsed = static_cast<DWORD>(colours.size());
  return dibHeaderIsUsable(header);
}

HGLOBAL makeGifHeaderBlock(const GifBlocks &blocks) {
  BITMAPINFOHEADER header;
  if (!describeGifPicture(blocks, header)) return nullptr;
  const GifColourTable &colours = gifImageColours(blocks, blocks.images.front());
  const DWORD tableEntries = 1u << header.biBitCount;
  HGLOBAL result = GlobalAlloc(GHND, sizeof header + 4 * tableEntries);
  if (!result) return nullptr;
  auto *bytes = static_cast<uint8_t *>(GlobalLock(result));
  std::memcpy(bytes, &header, sizeof header);
  uint8_t *table = bytes + sizeof header;
  std::memcpy(table, colours.data(), 3 * colours.size());
  widenColourTable(table, static_cast<int>(colours.size()), ColourTriple::kRedFirst);
  GlobalUnlock(result);
  return result;
}

GifStatus decodeGifPicture(GifSource &source, const GifBlocks &blocks, uint8_t *pixels, bool singleRow,
                           int bitCount, const RowDisplay *display, const WorkHooks &hooks) {
  const GifImage &image = blocks.images.front();
  Picture p = {.pixels = pixels,
               .singleRow = singleRow,
               .stride = rowStride(blocks.screenWidth, bitCount),
               .bitCount = bitCount,
               .width = blocks.screenWidth,
               .height = blocks.screenHeight,
               .image = &image,
               // A screen-wide image starts at column 0 whatever its left.
               .left = image.width == blocks.screenWidth ? 0 : image.left,
               .background = static_cast<uint8_t>(blocks.background),
               .display = display,
               .hooks = &hooks,
               .sink = {}};
  p.sink.context = &p;
  p.sink.rowReady = placeFrameRow;
  p.sink.pause = pumpPicture;
  p.sink.pauseEvery = kPixelsPerPump;
  p.sink.pauseCountdown = kPixelsPerPump;
  p.sink.valueLimit = 1 << bitCount;
  decodeInPlaceWhenItFits(p);

  const int rowsAbove = image.top < p.height ? image.top : p.height;
  for (int y = 0; y < rowsAbove; ++y) fillBackgroundRow(p, y);
  if (p.stopped) return GifStatus::kStopped;
  auto decoder = std::make_unique_for_overwrite<GifDecoder>();
  const GifStatus status = decodeGifFrame(*decoder, source, image, p.sink);
  const bool whole = status == GifStatus::kDone || status == GifStatus::kFrameFull;
  if (whole && !p.stopped) {
    for (int y = image.top + image.height; y < p.height; ++y) fillBackgroundRow(p, y);
  }
  return status;
}
