/*
 * Walks a GIF from its screen header to its trailer and records the layout without decoding
 * pixels. The walk reads one introducer byte at a time and hands over to the extension or
 * descriptor reader, each of which must leave the source just after what it read. Graphic control
 * data is gathered in a pending image until a descriptor completes it. What was collected before
 * an early end stays in the result, so callers get the status and the images found so far.
 */
#include "glimra/image/gif_blocks.h"

#include <cstring>

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr uint8_t kColourTableFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;

// Low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
int little16(const uint8_t *bytes) { return bytes[0] | (bytes[1] << 8); }

// Reads the table that packed (a screen's or descriptor's flags) announces;
// false when the bytes end inside it.
bool readColourTable(GifSource &source, uint8_t packed, GifColourTable &table) {
  table.clear();
  if ((packed & kColourTableFlag) == 0) return true;
  // The low three bits hold the exponent less one: 0x80 announces 2 colours, 0x87 announces 256.
  table.resize(size_t{1} << ((packed & 7) + 1));
  static_assert(sizeof(GifColour) == 3);
  return readGifBytes(source, reinterpret_cast<uint8_t *>(table.data()), 3 * table.size());
}

GifStatus readScreen(GifSource &source, GifBlocks &blocks) {
  uint8_t screen[13];
  if (!readGifBytes(source, screen, sizeof screen)) return GifStatus::kFileEnded;
  std::memcpy(blocks.signature, screen, sizeof blocks.signature);
  blocks.screenWidth = little16(screen + 6);
  blocks.screenHeight = little16(screen + 8);
  blocks.colourResolution = ((screen[10] >> 4) & 7) + 1;
  blocks.background = screen[11];
  blocks.aspect = screen[12];
  return readColourTable(source, screen[10], blocks.globalTable) ? GifStatus::kDone : GifStatus::kFileEnded;
}

// One data sub-block into data (255 bytes of room); its length, 0 for the
// terminator, -1 when the bytes end.
int readSubBlock(GifSource &source, uint8_t *data) {
  uint8_t length;
  if (!readGifBytes(source, &length, 1) || !readGifBytes(source, data, length)) return -1;
  return length;
}

GifGraphicControl graphicControlOf(const uint8_t *data) {
  GifGraphicControl control;
  // For a flags byte of 0x09 the disposal is 2, no input is awaited, and bit 0 makes the fourth
  // byte the transparent index.
  control.disposal = (data[0] >> 2) & 7;
  control.waitsForInput = (data[0] & 2) != 0;
  control.delay = little16(data + 1);
  control.transparentIndex = (data[0] & 1) != 0 ? data[3] : -1;
  return control;
}

bool isLoopingApplication(const uint8_t *data, int length) {
  return length == 11 && (std::memcmp(data, "NETSCAPE2.0", 11) == 0 || std::memcmp(data, "ANIMEXTS1.0", 11) == 0);
}

// The extension after its introducer: a Graphic Control Extension becomes
// the pending control for the next image, a looping application extension
// gives the loop count, every other one is passed over.
GifStatus readExtension(GifSource &source, GifBlocks &blocks, GifImage &next) {
  uint8_t label;
  if (!readGifBytes(source, &label, 1)) return GifStatus::kFileEnded;
  uint8_t data[255];
  bool looping = false;
  // The position of a sub-block matters: the first holds the control data or the application's
  // name, the second the loop count. Later ones are still read, so that the source ends up after
  // the terminator.
  for (int index = 0;; ++index) {
    const int length = readSubBlock(source, data);
    if (length < 0) return GifStatus::kFileEnded;
    if (length == 0) return GifStatus::kDone;
    // Four bytes are required because the transparent index is taken from the fourth. A second
    // control before the same image replaces the first.
    if (index == 0 && label == kGraphicControlLabel && length >= 4) {
      next.hasControl = true;
      next.control = graphicControlOf(data);
    } else if (index == 0 && label == kApplicationLabel) {
      looping = isLoopingApplication(data, length);
    } else if (looping && index == 1 && length >= 3 && data[0] == 1) {
      // Data 1, 3, 0 sets the count to 3; the count stays untouched unless the first sub-block
      // named a looping application.
      blocks.loopCount = little16(data + 1);
    }
  }
}

// The descriptor after its separator and the local table.
GifStatus readDescriptor(GifSource &source, GifImage &image) {
  uint8_t descriptor[9];
  if (!readGifBytes(source, descriptor, sizeof descriptor)) return GifStatus::kFileEnded;
  image.left = little16(descriptor);
  image.top = little16(descriptor + 2);
  image.width = little16(descriptor + 4);
  image.height = little16(descriptor + 6);
  image.interlaced = (descriptor[8] & kInterlaceFlag) != 0;
  if (!readColourTable(source, descriptor[8], image.localTable)) return GifStatus::kFileEnded;
  // Taken before the data is skipped, so it points at the minimum code size byte, ahead of the
  // sub-blocks.
  image.dataOffset = gifOffset(source);
  return GifStatus::kDone;
}

// The image data: its minimum code size, then its sub-blocks.
GifStatus skipImageData(GifSource &source) {
  return skipGifBytes(source, 1) ? skipGifSubBlocks(source) : GifStatus::kFileEnded;
}

}  // namespace

GifStatus skipGifSubBlocks(GifSource &source) {
  for (;;) {
    uint8_t length;
    if (!readGifBytes(source, &length, 1)) return GifStatus::kFileEnded;
    if (length == 0) return GifStatus::kDone;
    if (!skipGifBytes(source, length)) return GifStatus::kFileEnded;
  }
}

GifStatus readGifBlocks(GifSource &source, GifBlocks &blocks, size_t imageLimit) {
  blocks = GifBlocks{};
  GifStatus status = readScreen(source, blocks);
  // Lives across rounds of the loop, so a control read in one round is still there when a later
  // round reaches the descriptor.
  GifImage next;
  while (status == GifStatus::kDone) {
    // Noted before the introducer is read, so the descriptor offset is that of the separator byte
    // itself.
    const uint64_t at = gifOffset(source);
    uint8_t introducer;
    if (!readGifBytes(source, &introducer, 1)) return GifStatus::kFileEnded;
    if (introducer == kTrailer) return GifStatus::kDone;
    if (introducer == kExtensionIntroducer) {
      status = readExtension(source, blocks, next);
    } else if (introducer != kImageSeparator) {
      return GifStatus::kBadBlock;
    } else {
      next.descriptorOffset = at;
      status = readDescriptor(source, next);
      if (status != GifStatus::kDone) break;
      // Stored before its data is skipped: an image whose data is cut short is still listed, and
      // openGifAnimation tests the last one for that.
      blocks.images.push_back(std::move(next));
      // A fresh record keeps this image's control and local table from passing to the next image.
      next = GifImage{};
      // Checked after the store and before the skip, so the source is left at the last image's
      // data. A limit of 0 is never met, as the list then holds at least one image.
      if (blocks.images.size() == imageLimit) return GifStatus::kImageLimit;
      status = skipImageData(source);
    }
  }
  return status;
}

const GifColourTable &gifImageColours(const GifBlocks &blocks, const GifImage &image) {
  // A local table replaces the global one entirely. The result can be empty when neither exists,
  // and it refers into the arguments, so they must outlive its use.
  return image.localTable.empty() ? blocks.globalTable : image.localTable;
}
