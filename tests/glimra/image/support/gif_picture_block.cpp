/*
 * Decodes a GIF's first image from memory into one movable block: the blocks up to that image are
 * parsed, a header block is made from them, then grown by biSizeImage zeroed bytes for the decoder
 * to fill.
 */
#include "glimra/image/support/gif_picture_block.h"

#include "glimra/image/dib_model.h"
#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_picture.h"
#include "glimra/image/gif_source.h"

namespace imagetest {

HGLOBAL decodeGifBytes(const Bytes &file, GifStatus *status, const WorkHooks &hooks) {
  GifSource source;
  startMemorySource(source, file.data(), file.size());
  GifBlocks blocks;
  // With a limit of one image, kImageLimit is the result that lets decoding go on; any other
  // returns null and leaves status unwritten.
  if (readGifBlocks(source, blocks, 1) != GifStatus::kImageLimit) return nullptr;
  HGLOBAL block = makeGifHeaderBlock(blocks);
  if (!block) return nullptr;
  BITMAPINFOHEADER header;
  readDibInfo(block, &header);
  if (!GlobalReAlloc(block, GlobalSize(block) + header.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    GlobalFree(block);
    return nullptr;
  }
  auto *locked = static_cast<BITMAPINFOHEADER *>(GlobalLock(block));
  // The block is returned whatever the decoder answers, so only status tells a caller about broken
  // image data.
  const GifStatus decoded =
      decodeGifPicture(source, blocks, dibPixels(locked), false, header.biBitCount, nullptr, hooks);
  GlobalUnlock(block);
  if (status) *status = decoded;
  return block;
}

HGLOBAL decodeGifFile(const std::string &path) { return decodeGifBytes(readFileBytes(path)); }

}  // namespace imagetest
