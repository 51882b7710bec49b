// Reads arbitrary bytes as a GIF file: its header and colours, then the first
// image decoded into memory, once into whole rows and once into one row.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/input_file.h"
#include "fuzz/support/viewer_host.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/gif_reader.h"
#include "glimra/platform/platform.h"

namespace {

// Decodes the image the file is at, laid out as the header block says.
void decodeInto(HFILE file, HGLOBAL header, bool singleRow) {
  BITMAPINFOHEADER info;
  if (!readDibInfo(header, &info)) return;
  const LONG imageStart = _llseek(file, 0, 1);
  const auto *locked = static_cast<const BITMAPINFO *>(GlobalLock(header));
  std::vector<uint8_t> pixels(singleRow ? rowStride(info.biWidth, info.biBitCount) : info.biSizeImage);
  decodeGif(file, pixels.data(), singleRow, nullptr, locked);
  GlobalUnlock(header);
  _llseek(file, imageStart, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr) return 0;
  startFuzzViewer();
  OFSTRUCT opened;
  const HFILE file = OpenFile(path, &opened, OF_READ);
  if (file != HFILE_ERROR) {
    if (HGLOBAL header = readGifHeader(file)) {
      decodeInto(file, header, false);
      decodeInto(file, header, true);
      GlobalFree(header);
    }
    _lclose(file);
  }
  endFuzzViewer();
  return 0;
}
