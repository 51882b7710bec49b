// Reads arbitrary bytes as a GIF the way the viewer shows one, through the
// image layer alone: the header block of its first image, then that image
// decoded into a whole picture, into one row buffer, and with every finished
// row handed to a display.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/image_size_cap.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_picture.h"
#include "glimra/image/gif_source.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

namespace {

// Reads every byte of each row shown, so a row outside the picture shows.
void touchRow(void *context, int, const uint8_t *row) {
  const auto stride = *static_cast<const uint32_t *>(context);
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < stride; ++i) sum = static_cast<uint8_t>(sum + row[i]);
}

void decodePicture(const uint8_t *data, size_t size, bool singleRow, bool shown) {
  GifSource source;
  startMemorySource(source, data, size);
  GifBlocks blocks;
  if (readGifBlocks(source, blocks, 1) != GifStatus::kImageLimit) return;
  HGLOBAL header = makeGifHeaderBlock(blocks);
  if (header == nullptr) return;
  BITMAPINFOHEADER info;
  readDibInfo(header, &info);
  GlobalFree(header);
  if (static_cast<int64_t>(info.biWidth) * info.biHeight > kMaxFuzzPixels) return;
  uint32_t stride = rowStride(info.biWidth, info.biBitCount);
  std::vector<uint8_t> pixels(singleRow ? stride : info.biSizeImage);
  const RowDisplay display = {&stride, touchRow};
  decodeGifPicture(source, blocks, pixels.data(), singleRow, info.biBitCount, shown ? &display : nullptr, kQuietWork);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  decodePicture(data, size, false, false);
  decodePicture(data, size, true, true);
  decodePicture(data, size, false, true);
  return 0;
}
