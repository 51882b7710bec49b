/*
 * Feeds the GIF decoder from a platform file handle. FileGifReader turns the decoder's reads and
 * seeks into _lread and _llseek calls; readFirstImage runs the block walk over it, and both public
 * functions start from that walk. readGifHeader then builds a header block, while decodeGif writes
 * pixels and warns when the data ends early.
 */
#include "glimra/app/gif_reader.h"

#include <climits>

#include "glimra/app/context_rows.h"
#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_picture.h"
#include "glimra/image/gif_source.h"

namespace {

// A GIF file read through the platform's file calls.
class FileGifReader final : public GifReader {
 public:
  explicit FileGifReader(HFILE file) : file_(file) {}

  size_t read(uint8_t *to, size_t size) override {
    const UINT got = _lread(file_, to, static_cast<UINT>(size));
    // An error reads like the end of the file: 0 bytes.
    return got == static_cast<UINT>(HFILE_ERROR) ? 0 : got;
  }

  bool seek(uint64_t offset) override {
    // Offsets past LONG_MAX are refused before the cast could change them.
    return offset <= LONG_MAX && _llseek(file_, static_cast<LONG>(offset), 0) == static_cast<LONG>(offset);
  }

 private:
  HFILE file_;
};

// Walks the file's blocks up to its first image descriptor.
bool readFirstImage(HFILE file, FileGifReader &reader, GifSource &source, GifBlocks &blocks) {
  if (_llseek(file, 0, 0) != 0) return false;
  startReaderSource(source, reader);
  // The limit of 1 makes kImageLimit the success here; any other status counts as failure.
  return readGifBlocks(source, blocks, 1) == GifStatus::kImageLimit;
}

}  // namespace

HGLOBAL readGifHeader(HFILE file) {
  FileGifReader reader(file);
  GifSource source;
  GifBlocks blocks;
  if (!readFirstImage(file, reader, source, blocks)) return nullptr;
  HGLOBAL header = makeGifHeaderBlock(blocks);
  if (header) _llseek(file, static_cast<LONG>(blocks.images.front().descriptorOffset), 0);
  return header;
}

void decodeGif(HFILE file, uint8_t *pixels, bool singleRow, HDC drawContext, const BITMAPINFO *header,
               const WorkHooks &hooks) {
  const BITMAPINFOHEADER &info = header->bmiHeader;
  const int bits = info.biBitCount;
  // Other depths or an empty picture leave pixels untouched.
  if ((bits != 1 && bits != 4 && bits != 8) || info.biWidth < 1 || info.biHeight < 1) return;
  FileGifReader reader(file);
  GifSource source;
  GifBlocks blocks;
  if (!readFirstImage(file, reader, source, blocks)) return;
  // Declared outside the block so that drawn is destroyed before the warning.
  GifStatus status;
  {
    // Whole pictures are drawn in bands; a single row each time it is done.
    const ContextRows drawn(drawContext, header, drawContext && !singleRow ? pixels : nullptr);
    status = decodeGifPicture(source, blocks, pixels, singleRow, bits, drawContext ? drawn.display() : nullptr, hooks);
  }
  if (status == GifStatus::kFileEnded) warnThrough(hooks, "Premature EOF Found");
}
