// The GIF encoder: the bytes of the file it puts out, what it refuses, and
// files that our decoder, giflib and Pillow all read back to the same pixels.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "glimra/image/byte_sink.h"
#include "glimra/image/gif_writer.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_codes.h"
#include "glimra/image/support/gif_picture_block.h"
#include "glimra/image/support/image_blocks_fixture.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/image/support/reference_lzw.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Keeps what it is given; after room bytes it takes no more.
class MemorySink final : public ByteSink {
 public:
  // The default room of SIZE_MAX amounts to no limit.
  explicit MemorySink(size_t room = SIZE_MAX) : room_(room) {}
  bool put(const void *bytes, uint32_t count) override {
    // A put is taken whole or not at all: with room 5 and 3 bytes kept, a put of 3 is refused and
    // kept stays as it was. The subtraction cannot wrap as long as kept grows only here, since its
    // size then stays within room_.
    if (count > room_ - kept.size()) return false;
    const auto *first = static_cast<const uint8_t *>(bytes);
    kept.insert(kept.end(), first, first + count);
    return true;
  }
  Bytes kept;

 private:
  size_t room_;
};

// Tests encode through write(), then either inspect the returned bytes or hand last_ to a decoder
// that reads from disk.
class GifWriterTest : public ImageBlocksTest {
 protected:
  // Encodes the image and answers the file's bytes (empty when refused),
  // also kept in a file for the readers that want one.
  Bytes write(HGLOBAL dib, bool interlaced = false, int transparentIndex = kNoTransparentIndex) {
    MemorySink sink;
    if (!encodeGif(sink, dib, interlaced, transparentIndex)) return {};
    // The counter gives every accepted image its own file name. A refused image returns earlier,
    // so last_ still names the file before it.
    last_ = dir_.file("out" + std::to_string(files_++) + ".gif");
    writeFile(last_, sink.kept);
    return sink.kept;
  }

  std::string last_;
  int files_ = 0;
};

TEST_F(GifWriterTest, HeaderTableAndCodeSizeFollowTheBitCount) {
  // The flags are 0x80 plus the bit count less one, so 4 bits give 0x83 for 10 colours and for 16
  // alike. The minimum code size equals the bit count, except that 1 bit gives 2, the smallest the
  // format allows.
  struct Case {
    int bits;
    int colours;
    uint8_t flags;
    int minCodeSize;
  } cases[] = {{1, 2, 0x80, 2}, {4, 10, 0x83, 4}, {4, 16, 0x83, 4}, {8, 256, 0x87, 8}, {8, 3, 0x87, 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.colours << " colours");
    const std::vector<RGBQUAD> colours = distinctColours(c.colours);
    const Bytes file = write(keep(makePackedDib(7, 3, c.bits, colours, noise(7, 3, c.colours, 1))));
    ASSERT_FALSE(file.empty());
    // Six signature bytes and seven of screen descriptor make the 13 bytes before the colour
    // table.
    const Bytes screen(file.begin(), file.begin() + 13);
    EXPECT_EQ(screen, (Bytes{'G', 'I', 'F', '8', '7', 'a', 7, 0, 3, 0, c.flags, 0, 0})) << hex(screen);
    // The table is sized by the bit count, not by the colours in use: 8 bits with 3 colours still
    // give 256 entries, and the last 253 must be black.
    const int entries = 1 << c.bits;
    for (int i = 0; i < entries; ++i) {
      const Bytes entry(file.begin() + 13 + 3 * i, file.begin() + 16 + 3 * i);
      const Bytes expected =
          i < c.colours ? Bytes{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue} : Bytes{0, 0, 0};
      EXPECT_EQ(entry, expected) << "entry " << i;
    }
    GifRaster raster;
    ASSERT_TRUE(parseGifRaster(file, &raster));
    const Bytes descriptor(file.begin() + raster.descriptorAt, file.begin() + raster.descriptorAt + 10);
    // The last byte is zero: no local colour table and no interlacing.
    EXPECT_EQ(descriptor, (Bytes{0x2C, 0, 0, 0, 0, 7, 0, 3, 0, 0})) << hex(descriptor);
    EXPECT_EQ(raster.minCodeSize, c.minCodeSize);
    ASSERT_FALSE(raster.codes.empty());
    // The data must open with a clear code. For a minimum code size of 2 that is the value 4,
    // written in 3 bits.
    EXPECT_EQ(raster.codes[0].value, 1 << c.minCodeSize);
    EXPECT_EQ(raster.codes[0].width, c.minCodeSize + 1);
    EXPECT_TRUE(raster.trailerFollows);
  }
}

// The transparent index giflib reads from the file's first image; -1 for none.
int giflibTransparentIndex(const std::string &path) {
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
  // A file that will not open gives -2, which matches no expected value in the cases and so cannot
  // pass for "no transparent colour".
  if (!gif) return -2;
  GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  // The second call fails when the first image has no control extension, which is the ordinary
  // case for a GIF without transparency. It runs only after a successful slurp, because it reads
  // the extensions the slurp saved.
  if (DGifSlurp(gif) != GIF_OK || DGifSavedExtensionToGCB(gif, 0, &control) != GIF_OK) control.TransparentColor = -1;
  DGifCloseFile(gif, &error);
  return control.TransparentColor;
}

TEST_F(GifWriterTest, TransparentColourMakesAGif89aWithAControlExtensionOnlyThen) {
  // Index 0 is a real transparent colour and must not be taken for "none". Index 16 lies just past
  // the 16 colours (0 to 15), so the file must come out as if no index had been given.
  struct Case {
    int transparentIndex;
    char version;
    int readBack;  // -1: no transparent colour
  } cases[] = {{3, '9', 3}, {0, '9', 0}, {kNoTransparentIndex, '7', -1}, {16, '7', -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.transparentIndex);
    const Bytes file = write(keep(makePackedDib(6, 2, 4, distinctColours(16), noise(6, 2, 16, 9))), false,
                             c.transparentIndex);
    // 13 bytes of header, 48 of table (16 colours of 3 bytes) and the 8 of a control extension
    // must be there before they are sliced below.
    ASSERT_GT(file.size(), 13u + 48u + 8u);
    EXPECT_EQ(file[4], c.version);
    const Bytes afterTable(file.begin() + 13 + 48, file.begin() + 13 + 48 + 8);
    if (c.readBack >= 0) {
      // The 1 is the transparency flag, the two zeros after it are the delay, and then comes the
      // index.
      EXPECT_EQ(afterTable, (Bytes{0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(c.readBack), 0})) << hex(afterTable);
    } else {
      EXPECT_EQ(afterTable[0], 0x2C) << "the image descriptor follows the table";
    }
    EXPECT_EQ(giflibTransparentIndex(last_), c.readBack);
  }
}

TEST_F(GifWriterTest, InterlacedFileHoldsTheRowsInPassOrder) {
  // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from 1.
  // With 3 rows the second pass is empty, and with 2 rows the third is too.
  struct Case {
    int height;
    std::vector<int> order;
  } cases[] = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {2, {0, 1}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<uint8_t> rows;
    // Each row is filled with its own number, so any decoded pixel tells which image row it came
    // from. Ten rows at most keep the numbers within 4 bits.
    for (int y = 0; y < c.height; ++y) rows.insert(rows.end(), 5, static_cast<uint8_t>(y));
    Bytes file = write(keep(makePackedDib(5, c.height, 4, distinctColours(16), rows)), true);
    GifRaster raster;
    ASSERT_TRUE(parseGifRaster(file, &raster));
    EXPECT_EQ(file[raster.descriptorAt + 9], 0x40);
    // Read without the interlace flag, the rows come in file order.
    file[raster.descriptorAt + 9] = 0;
    // This overwrites the file that write() made, so last_ now names the patched copy.
    writeFile(last_, file);
    HGLOBAL block = keep(decodeGifFile(last_));
    ASSERT_NE(block, nullptr);
    const IndexedImage decoded = indexedPixels(block);
    // Rows are 5 pixels wide, so index 5 * k is the first pixel of file row k.
    for (int k = 0; k < c.height; ++k) EXPECT_EQ(decoded.indices[5 * k], c.order[k]) << "file row " << k;
  }
}

TEST_F(GifWriterTest, UnwritableImagesAreRefusedBeforeAnyByteIsPut) {
  struct Case {
    const char *name;
    HGLOBAL dib;
  } cases[] = {
      {"24 bits", makeTrueColourDib(2, 2, std::vector<uint8_t>(12, 9))},
      {"width 0", makePackedDib(0, 2, 8, distinctColours(4), {})},
      {"more colours than 1 bit holds", makePackedDib(8, 1, 1, distinctColours(3), std::vector<uint8_t>(8, 1))},
      {"no block", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The null case has no block to hand over for cleanup.
    if (c.dib) keep(c.dib);
    MemorySink sink;
    EXPECT_FALSE(encodeGif(sink, c.dib, false));
    // Refusal alone is not enough: the checks must come before the first put, or the sink would be
    // left with part of a file.
    EXPECT_TRUE(sink.kept.empty());
  }
}

TEST_F(GifWriterTest, SinkThatTakesTooFewBytesFailsTheWrite) {
  HGLOBAL dib = keep(makePackedDib(300, 200, 8, distinctColours(256), noise(300, 200, 256, 7)));
  // The full file is written first because its length sets the cut points below.
  const Bytes whole = write(dib);
  ASSERT_FALSE(whole.empty());
  // Short at the screen descriptor, inside the LZW data, and at the trailer.
  for (const size_t room : {size_t{5}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(room);
    MemorySink sink(room);
    EXPECT_FALSE(encodeGif(sink, dib, false));
  }
}

TEST_F(GifWriterTest, FullTableIsClearedRightAfterTheCodeThatFindsItFull) {
  const Bytes file = write(keep(makePackedDib(300, 200, 8, distinctColours(256), noise(300, 200, 256, 7))));
  GifRaster raster;
  ASSERT_TRUE(parseGifRaster(file, &raster));
  // Without a clear in mid-stream the loop below would check nothing. The 60000 noisy pixels are
  // there to fill the table.
  ASSERT_FALSE(raster.nextFreeAtClear.empty());
  // Codes have at most 12 bits, so 4096 as the next free code means that no entry is left.
  for (int nextFree : raster.nextFreeAtClear) EXPECT_EQ(nextFree, 4096);
  // Counting starts at 1 to pass over the clear code that opens the data.
  for (size_t i = 1; i < raster.codes.size(); ++i) {
    if (raster.codes[i].value == 256) {
      // After a clear the width falls back from 12 bits to the starting 9, one more than the
      // minimum code size of 8.
      EXPECT_EQ(raster.codes[i + 1].width, 9);
    }
  }
}

TEST_F(GifWriterTest, RasterDataIsWhatThePlainAlgorithmWrites) {
  struct Case {
    int width;
    int height;
    int bits;
    int colours;
    bool interlaced;
  } cases[] = {{1, 1, 1, 2, false},       {40, 30, 1, 2, true},     {77, 41, 4, 16, false},
               {300, 200, 8, 256, false}, {187, 37, 8, 256, false}, {250, 250, 8, 7, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
    std::vector<uint8_t> pixels = noise(c.width, c.height, c.colours, 12);
    // Runs make long strings as well as short ones.
    for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = pixels[i / 3 % 97];
    const Bytes file =
        write(keep(makePackedDib(c.width, c.height, c.bits, distinctColours(c.colours), pixels)), c.interlaced);
    GifRaster raster;
    ASSERT_TRUE(parseGifRaster(file, &raster));
    // The encoder compresses rows in the order they stand in the file, so the reference must be
    // fed the same order.
    std::vector<uint8_t> fileOrder;
    const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (c.interlaced ? 4 : 1); ++pass) {
      // Without interlacing a single pass walks the rows one by one. With it, a height of 30 gives
      // rows 0, 8, 16, 24 in the first pass and 4, 12, 20, 28 in the second.
      for (int y = c.interlaced ? first[pass] : 0; y < c.height; y += c.interlaced ? step[pass] : 1) {
        fileOrder.insert(fileOrder.end(), pixels.begin() + y * c.width, pixels.begin() + (y + 1) * c.width);
      }
    }
    const Bytes expected = referenceRaster(c.bits, fileOrder);
    // The descriptor takes 10 bytes and no local table follows, so the slice starts at the minimum
    // code size byte. It stops before the one-byte trailer.
    const Bytes actual(file.begin() + static_cast<long>(raster.descriptorAt + 10), file.end() - 1);
    EXPECT_TRUE(actual == expected) << "sizes " << actual.size() << " and " << expected.size();
  }
}

// Every sub-block holds 1 to 255 bytes (only the last is empty), so readers
// never lose data.
void expectValidSubBlocks(const Bytes &file) {
  GifRaster raster;
  // A failed assertion here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(parseGifRaster(file, &raster));
  ASSERT_FALSE(raster.subBlockSizes.empty());
  EXPECT_EQ(raster.subBlockSizes.back(), 0);
  // Writing i + 1 on the left stops before the empty terminator and avoids subtracting from an
  // unsigned size.
  for (size_t i = 0; i + 1 < raster.subBlockSizes.size(); ++i) {
    EXPECT_GE(raster.subBlockSizes[i], 1);
    EXPECT_LE(raster.subBlockSizes[i], 255);
  }
  // The end code is the clear code plus one, 257 for a minimum code size of 8.
  EXPECT_EQ(raster.codes.back().value, (1 << raster.minCodeSize) + 1);
  EXPECT_TRUE(raster.trailerFollows);
}

// One image to write and read back. The seed matters only for noise; smooth images ignore it.
struct RoundTrip {
  int width;
  int height;
  int bits;
  int colours;
  unsigned seed;
  bool smooth;
};

std::vector<uint8_t> pixelsFor(const RoundTrip &c) {
  if (!c.smooth) return noise(c.width, c.height, c.colours, c.seed);
  std::vector<uint8_t> pixels;
  for (int y = 0; y < c.height; ++y) {
    // Blocks of 9 by 5 pixels share an index, which gives the encoder long repeats. With 16
    // colours, x = 20 and y = 12 give 2 + 2 = 4.
    for (int x = 0; x < c.width; ++x) pixels.push_back(static_cast<uint8_t>((x / 9 + y / 5) % c.colours));
  }
  return pixels;
}

TEST_F(GifWriterTest, WrittenFilesReadBackIdenticallyHereInGiflibAndInPillow) {
  const bool pillow = havePillow();
  const RoundTrip cases[] = {
      {1, 1, 1, 2, 1, false},
      {33, 9, 1, 2, 2, false},
      {17, 11, 4, 10, 3, false},
      {64, 64, 4, 16, 4, true},
      {255, 3, 8, 256, 5, false},
      {300, 200, 8, 256, 6, false},
      {640, 480, 8, 200, 7, true},
      {1000, 40, 1, 2, 8, false},
      {123, 321, 4, 16, 9, false},
      // Its last codes leave 256 bytes to write after the end code.
      {187, 37, 8, 256, 11, false},
  };
  for (const RoundTrip &c : cases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits
                                      << (interlaced ? " interlaced" : ""));
      const std::vector<uint8_t> pixels = pixelsFor(c);
      const std::vector<RGBQUAD> colours = distinctColours(c.colours);
      const Bytes file = write(keep(makePackedDib(c.width, c.height, c.bits, colours, pixels)), interlaced);
      ASSERT_FALSE(file.empty());
      expectValidSubBlocks(file);
      std::vector<Rgb> padded;
      for (const RGBQUAD &q : colours) padded.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
      // Readers see the whole table in the file, so 10 colours at 4 bits are compared as 16, the
      // last 6 black.
      padded.resize(static_cast<size_t>(1) << c.bits, Rgb{0, 0, 0});

      GifStatus status;
      // The bytes are read back from disk, so this decoder, giflib and Pillow work from the same
      // file.
      HGLOBAL block = keep(decodeGifBytes(readFileBytes(last_), &status));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(status, GifStatus::kDone);
      const IndexedImage ours = indexedPixels(block);
      EXPECT_TRUE(ours.indices == pixels);
      EXPECT_EQ(ours.colours, padded);

      IndexedImage giflib;
      ASSERT_TRUE(giflibCanvas(last_, &giflib));
      EXPECT_TRUE(giflib.indices == pixels);
      EXPECT_EQ(giflib.colours, padded);

      // Without Pillow the other two readers still cover every case.
      if (!pillow) continue;
      IndexedImage pil;
      ASSERT_TRUE(pillowDecode(last_, &pil));
      EXPECT_TRUE(pil.indices == pixels);
      // Pillow's palette may be longer or shorter than the table in the file. Resizing cuts it or
      // fills it with black.
      pil.colours.resize(padded.size());
      EXPECT_EQ(pil.colours, padded);
    }
  }
}

}  // namespace
