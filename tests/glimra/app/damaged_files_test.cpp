// Truncated and corrupted files: every prefix of a few small files and
// random byte flips open or fail with the right warning, never crash and
// never read outside their blocks (run under the sanitizer build).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "glimra/app/current_image.h"
#include "glimra/app/dib_palette.h"
#include "glimra/app/image_release.h"
#include "glimra/app/image_saving.h"
#include "glimra/app/open_image.h"
#include "glimra/app/support/opened_image_fixture.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/gif_codes.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Puts shortened and altered copies of small GIF and BMP files through the viewer's open path and
// checks both the result and the warnings. The fixture encodes its source files from images in
// memory; open then writes the damaged bytes to one reused path, opens and converts them, and
// releases the image before the next trial. Some tests know the exact outcome for each length,
// while expectSound accepts a failure with any single warning from this set.
const std::set<std::string> kOpenWarnings = {"Unable to read image description", "CreatePalette() Failed",
                                             "No Memory Available!", "Could not load RLE!", "Could not create bitmap!"};

class DamagedFilesTest : public OpenedImageTest {
 protected:
  // Opens the bytes as the current image; the warnings it showed go to
  // shown.
  bool open(const Bytes &file, std::vector<std::string> *shown) {
    // The list of warnings keeps growing over a test, so its length beforehand marks where this
    // call's own begin. With 3 before and 4 after, shown gets just the fourth.
    const size_t before = warningsShown().size();
    const std::string path = dir_.file("damaged");
    writeFile(path, file);
    setFileName(path.c_str());
    const bool opened = openImage(nullptr);
    if (opened && viewer.imageDib && viewer.imageBitmap) {
      // Drawing and converting must cope with whatever was read.
      HGLOBAL plain = bitmapToDib(viewer.imageBitmap, BI_RGB, 24, viewer.imagePalette);
      GlobalFree(plain);
    }
    const std::vector<std::string> all = warningsShown();
    shown->assign(all.begin() + static_cast<long>(before), all.end());
    releaseImage();
    return opened;
  }

  // A failed open shows exactly one of the open warnings.
  void expectSound(const Bytes &file) {
    std::vector<std::string> shown;
    if (open(file, &shown)) {
      // A file that opens may stay silent or say once that its data ran out; no other text is
      // accepted.
      for (const std::string &text : shown) EXPECT_EQ(text, "Premature EOF Found");
      EXPECT_LE(shown.size(), 1u);
    } else {
      // The assertion stops here on a wrong count, since the next line needs shown[0] to exist.
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(kOpenWarnings.count(shown[0]), 1u) << shown[0];
    }
  }

  // Takes over dib and frees it once written, so callers can pass a freshly made block straight
  // in. The write is checked with EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  Bytes written(HGLOBAL dib, bool gif) {
    const std::string path = dir_.file(gif ? "source.gif" : "source.bmp");
    EXPECT_TRUE(gif ? writeGif(path.c_str(), dib, false) : writeBmp(path.c_str(), dib));
    GlobalFree(dib);
    return readFileBytes(path);
  }

  Bytes runLength(int bits) {
    const int colours = bits == 8 ? 40 : 16;
    std::vector<uint8_t> pixels;
    // Runs of five equal pixels give the encoder something to pack. As 23 is no multiple of five,
    // runs also straddle row ends: colour 4 covers the last three pixels of the first row and the
    // first two of the next.
    for (int i = 0; i < 23 * 9; ++i) pixels.push_back(static_cast<uint8_t>((i / 5) % colours));
    HGLOBAL source = makePackedDib(23, 9, bits, distinctColours(colours), pixels);
    HPALETTE palette = createDibPalette(source);
    HBITMAP bitmap = dibToBitmap(source, palette);
    // Encoding goes through a device bitmap, so bitmap and palette must both live until this call
    // returns.
    HGLOBAL encoded = bitmapToDib(bitmap, bits == 8 ? BI_RLE8 : BI_RLE4, bits, palette);
    DeleteObject(bitmap);
    DeleteObject(palette);
    GlobalFree(source);
    return written(encoded, false);
  }

  std::vector<Bytes> smallFiles() {
    ImageSpec interlaced{3, 2, 9, 7};
    interlaced.interlaced = true;
    interlaced.localColourBits = 3;
    // Between them these cover an interlaced GIF with its own colour table and a comment block, a
    // plain GIF, and BMPs of 4 bits, 24 bits and both run-length kinds. The true-colour noise is
    // 15 wide because 5 pixels take 3 bytes each.
    return {
        concat({gifScreen({14, 11, 4, 2}), Bytes{0x21, 0xFE, 0x02, 'h', 'i', 0x00}, gifDescriptor(interlaced),
                gifRaster(3, rootRaster(3, noise(9, 7, 8, 1))), Bytes{0x3B}}),
        written(makePackedDib(17, 6, 8, distinctColours(200), noise(17, 6, 200, 2)), true),
        written(makePackedDib(13, 5, 4, distinctColours(12), noise(13, 5, 12, 3)), false),
        written(makeTrueColourDib(5, 4, noise(15, 4, 256, 4)), false),
        runLength(8),
        runLength(4),
    };
  }

  TempFolder dir_;
};

TEST_F(DamagedFilesTest, EveryPrefixOfAGifWarnsAsItShould) {
  const Bytes file = written(makePackedDib(21, 9, 4, distinctColours(16), noise(21, 9, 16, 5)), true);
  GifRaster raster;
  ASSERT_TRUE(parseGifRaster(file, &raster));
  // An image descriptor takes 10 bytes counting its separator; a file cut before its end has no
  // image to describe.
  const size_t descriptorEnd = raster.descriptorAt + 10;
  for (size_t length = 0; length <= file.size(); ++length) {
    SCOPED_TRACE(length);
    std::vector<std::string> shown;
    const bool opened = open(Bytes(file.begin(), file.begin() + static_cast<long>(length)), &shown);
    if (length < descriptorEnd) {
      EXPECT_FALSE(opened);
      // The last byte of a GIF is its trailer, and losing that alone goes unnoticed. In a file of
      // 100 bytes, a cut to 98 warns while 99 and 100 open silently.
      EXPECT_EQ(shown, std::vector<std::string>{"Unable to read image description"});
    } else if (length + 1 < file.size()) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(shown, std::vector<std::string>{"Premature EOF Found"});
    } else {
      EXPECT_TRUE(opened);
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(DamagedFilesTest, EveryPrefixOfARunLengthFileSaysItIsCut) {
  for (int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    const Bytes file = runLength(bits);
    for (size_t length = 0; length <= file.size(); ++length) {
      SCOPED_TRACE(length);
      std::vector<std::string> shown;
      const bool opened = open(Bytes(file.begin(), file.begin() + static_cast<long>(length)), &shown);
      // The file header takes 14 bytes and the info header 40. From 54 bytes on the file opens,
      // even with its colour table cut, and a single lost byte is enough for the warning.
      if (length < 14 + 40) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(shown, std::vector<std::string>{"Unable to read image description"});
      } else if (length < file.size()) {
        EXPECT_TRUE(opened);
        EXPECT_EQ(shown, std::vector<std::string>{"Premature EOF Found"});
      } else {
        EXPECT_TRUE(opened);
        EXPECT_TRUE(shown.empty());
      }
    }
  }
}

TEST_F(DamagedFilesTest, EveryPrefixOfSmallFilesOpensOrFailsSoundly) {
  for (const Bytes &file : smallFiles()) {
    SCOPED_TRACE(hex(Bytes(file.begin(), file.begin() + 16)));
    for (size_t length = 0; length < file.size(); ++length) {
      SCOPED_TRACE(length);
      expectSound(Bytes(file.begin(), file.begin() + static_cast<long>(length)));
    }
  }
}

// A BMP of 32 bits per pixel, 3 x 2, its pixels a count.
Bytes bmp32() {
  Bytes file = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size 78, data at 54
                40,  0,   0,  0, 3, 0, 0, 0, 2, 0, 0,  0, 1, 0, 32, 0};
  // The zeros filled in here include the compression field, which makes this BI_RGB.
  file.resize(54, 0);
  for (uint8_t i = 0; i < 24; ++i) file.push_back(i);
  return file;
}

// Plain rows cut short are kept as far as they go, the rest black, and the
// user hears of the cut as for a cut GIF or run-length file.
TEST_F(DamagedFilesTest, PlainBmpCutInsideItsRowsSaysSo) {
  const Bytes files[] = {written(makePackedDib(13, 5, 4, distinctColours(12), noise(13, 5, 12, 3)), false),
                         written(makeTrueColourDib(5, 4, noise(15, 4, 256, 4)), false), bmp32()};
  for (const Bytes &file : files) {
    // Thirty bytes reach past the bit count at offset 28, so the trace tells the files apart by
    // size and depth.
    SCOPED_TRACE(hex(Bytes(file.begin(), file.begin() + 30)));
    std::vector<std::string> shown;
    EXPECT_TRUE(open(file, &shown));
    EXPECT_TRUE(shown.empty());
    // Three bytes reach beyond row padding into pixels: 13 pixels of 4 bits fill 7 bytes, padded
    // to 8, so the cut takes the padding byte and two bytes of pixels.
    EXPECT_TRUE(open(Bytes(file.begin(), file.end() - 3), &shown));
    EXPECT_EQ(shown, std::vector<std::string>{"Premature EOF Found"});
  }
}

TEST_F(DamagedFilesTest, RandomByteFlipsOpenOrFailSoundly) {
  // A fixed seed repeats the same damage in each run, so a failing variant can be found again. All
  // files draw from this one sequence, so adding or reordering files changes the damage to those
  // after.
  std::mt19937 random(20261220);
  for (const Bytes &file : smallFiles()) {
    SCOPED_TRACE(hex(Bytes(file.begin(), file.begin() + 16)));
    for (int variant = 0; variant < 300; ++variant) {
      Bytes damaged = file;
      const int flips = 1 + static_cast<int>(random() % 4);
      // The mask runs from 1 to 255 and is never 0, so each flip changes the byte it hits.
      for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      SCOPED_TRACE(variant);
      expectSound(damaged);
    }
  }
}

}  // namespace
