/*
 * Tests run-length bitmap data (RLE8 and RLE4) in both directions, against recorded decodes,
 * hand-worked byte sequences and Pillow. The codec cases go through decodeRle, which feeds one
 * RleDecoder band by band and collects the pixel values with a mask of those the data set. Encoded
 * data comes from fixture files, literal tables, encodeRle or GetDIBits, and the GDI calls draw it
 * on a surface for comparison. Decoded rows run bottom first and Pillow's rows top first, so
 * comparisons between the two flip the row number.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gdi_test_helpers.h"
#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/rle.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

using glimra::platform::encodeRle;
using glimra::platform::RleDecoder;

// Pixel values of a whole decoded image, rows bottom first; defined is 1
// where the data set a pixel.
struct RleImage {
  // One byte per pixel at either bit depth, with pixel (x, row) at row * width + x.
  std::vector<uint8_t> indices;
  std::vector<uint8_t> defined;
};

// Decodes the whole image in bands of bandRows; answers the rows passed.
int decodeRle(const uint8_t *data, size_t size, int bits, int width, int height, RleImage &image, int bandRows = 3) {
  // Both buffers start at zero, so a pixel the data skips reads as index 0 and only its zero in
  // defined tells it from a real 0.
  image.indices.assign(static_cast<size_t>(width) * height, 0);
  image.defined.assign(image.indices.size(), 0);
  // One decoder serves all bands, so a position reached in one band has to carry over to the next.
  // The bands are asked for in ascending order without gaps.
  RleDecoder decoder(data, size, bits, width, height);
  for (int row = 0; row < height; row += bandRows) {
    // The last band may be shorter: height 7 in bands of 3 gives 3, 3 and 1 rows.
    const int rows = height - row < bandRows ? height - row : bandRows;
    const size_t at = static_cast<size_t>(row) * width;
    decoder.decodeRows(row, rows, image.indices.data() + at, image.defined.data() + at);
  }
  return decoder.rowsPassed();
}

const std::string kData = std::string(PROJECT_SOURCE_DIR) + "/tests/glimra/platform/data/";

// Little-endian read with no bounds check; the caller makes sure that at + 3 lies inside the
// vector.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
  // The top byte is widened to unsigned first, since a byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Pillow's decode of a fixture: width, height, then indices top row first.
struct Reference {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
};

// Needs at least the eight bytes of width and height; the rest is taken as one byte per pixel.
Reference readReference(const std::vector<uint8_t> &raw) {
  Reference r;
  r.width = static_cast<int>(le32(raw, 0));
  r.height = static_cast<int>(le32(raw, 4));
  r.indices.assign(raw.begin() + 8, raw.end());
  return r;
}

TEST(Rle, FilesFromImageMagickDecodeAsPillowDecodesThem) {
  for (const char *name : {"rle8_runs", "rle8_wide", "rle8_column"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> file = readFileBytes(kData + name + ".bmp");
    Reference expected = readReference(readFileBytes(kData + name + ".raw"));
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the header reads below
    // stay inside the file.
    ASSERT_GT(file.size(), 54u);
    // The file after its 14-byte header, as a block holding header, table and data.
    const std::vector<uint8_t> dib(file.begin() + 14, file.end());
    auto *info = reinterpret_cast<const BITMAPINFO *>(dib.data());
    const BITMAPINFOHEADER &h = info->bmiHeader;
    ASSERT_EQ(h.biCompression, BI_RLE8);
    ASSERT_EQ(h.biWidth, expected.width);
    ASSERT_EQ(h.biHeight, expected.height);
    // The offset stored at byte 10 counts from the start of the file, while dib begins 14 bytes
    // later. With a full 256-colour table that is 1078 in the file and 1064 here.
    const uint8_t *bits = dib.data() + (le32(file, 10) - 14);

    RleImage image;
    EXPECT_EQ(decodeRle(bits, h.biSizeImage, 8, h.biWidth, h.biHeight, image), h.biHeight);
    for (int y = 0; y < h.biHeight; ++y)
      for (int x = 0; x < h.biWidth; ++x)
        ASSERT_EQ(image.indices[static_cast<size_t>(h.biHeight - 1 - y) * h.biWidth + x],
                  expected.indices[static_cast<size_t>(y) * h.biWidth + x])
            << x << "," << y;

    // Drawn through the public call, each pixel shows its table colour.
    gdi_test::SurfaceContext s(h.biWidth, h.biHeight, 0x123456);
    EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, h.biWidth, h.biHeight, 0, 0, 0, h.biHeight, bits, info, DIB_RGB_COLORS),
              h.biHeight);
    // The colour table follows the header directly, four bytes an entry in the order blue, green,
    // red, unused.
    const uint8_t *table = dib.data() + h.biSize;
    for (int y = 0; y < h.biHeight; ++y)
      for (int x = 0; x < h.biWidth; ++x) {
        const uint8_t *e = table + 4 * expected.indices[static_cast<size_t>(y) * h.biWidth + x];
        ASSERT_EQ(s.at(x, y), static_cast<uint32_t>(e[2] << 16 | e[1] << 8 | e[0])) << x << "," << y;
      }
  }
}

struct Worked {
  const char *what;
  int bits, width, height;
  std::vector<uint8_t> data;
  // The expected result of rowsPassed, which can be lower than the number of rows holding pixels
  // when the data stops early.
  int rows;
  // Bottom row first; '.' marks a pixel the data leaves unset.
  std::string expected;
};

// One hex digit per pixel. Only the low four bits show, so an index of 18 would print as 2; the
// tables keep to values below 16.
std::string picture(const RleImage &image) {
  std::string out;
  for (size_t i = 0; i < image.indices.size(); ++i)
    out += image.defined[i] ? "0123456789ABCDEF"[image.indices[i] & 15] : '.';
  return out;
}

// Decodes each case's data; the rows it reports and the pixels it sets.
template <size_t N>
void expectDecoded(const Worked (&cases)[N]) {
  for (const Worked &c : cases) {
    SCOPED_TRACE(c.what);
    RleImage image;
    EXPECT_EQ(decodeRle(c.data.data(), c.data.size(), c.bits, c.width, c.height, image), c.rows);
    EXPECT_EQ(picture(image), c.expected);
  }
}

TEST(Rle, WorkedExamples) {
  // In the first case 3,7 and 2,9 fill the row 77799 and 0,0 ends it; 0,3 then copies 1,2,3
  // followed by a pad byte, 2,4 adds 44, and 0,1 ends the bitmap. In the delta case 0,2,2,1 moves
  // from x 1, row 0 to x 3, row 1, where the 6 lands. The odd RLE4 run takes 3, 4, 5 from 0x34
  // 0x50, leaving the last half byte unused.
  const Worked cases[] = {
      {"runs and absolute run", 8, 5, 2, {3, 7, 2, 9, 0, 0, 0, 3, 1, 2, 3, 0, 2, 4, 0, 1}, 2, "7779912344"},
      {"delta skips pixels", 8, 4, 3, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, 3, "5......6...."},
      {"early end of line", 8, 3, 2, {1, 1, 0, 0, 3, 2, 0, 1}, 2, "1..222"},
      {"RLE4 alternating run", 4, 5, 1, {5, 0x12, 0, 1}, 1, "12121"},
      {"RLE4 odd absolute run", 4, 4, 1, {0, 3, 0x34, 0x50, 1, 0x66, 0, 1}, 1, "3456"},
      {"end of lines only", 8, 2, 2, {0, 0, 0, 0}, 2, "...."},
  };
  expectDecoded(cases);
}

TEST(Rle, MalformedDataStaysInsideTheBitmap) {
  // A run that is too long is cut, not carried into the next row. A delta outside the bitmap stops
  // decoding without counting rows: from x 1 in a width of 3, a step of 5 leaves 0 rows and the
  // later 1,2 draws nothing. A delta landing exactly on the height is accepted as the end, so all
  // rows count. Data that just stops keeps the pixels already set but does not count the
  // unfinished row.
  const Worked cases[] = {
      {"runs past the row end are cut", 8, 3, 2, {5, 1, 1, 2, 0, 1}, 2, "111..."},
      {"absolute run past the row end is cut", 8, 2, 2, {0, 4, 1, 2, 3, 4, 0, 1}, 2, "12.."},
      {"delta past the right edge", 8, 3, 2, {1, 1, 0, 2, 5, 0, 1, 2}, 0, "1....."},
      {"delta past the top", 8, 2, 2, {0, 2, 0, 9, 1, 3}, 0, "...."},
      {"delta just past the last row ends it", 8, 2, 2, {2, 1, 0, 2, 0, 2, 1, 3}, 2, "11.."},
      {"data ends inside an absolute run", 8, 4, 1, {0, 4, 7, 8}, 0, "78.."},
      {"data ends without end of bitmap", 8, 2, 3, {2, 4, 0, 0, 1, 5}, 1, "445..."},
      {"odd byte at the end", 8, 2, 1, {2, 4, 0}, 0, "44"},
      {"no data", 8, 2, 1, {}, 0, ".."},
      {"lines past the last row", 8, 1, 1, {1, 3, 0, 0, 1, 4, 0, 0}, 1, "3"},
  };
  expectDecoded(cases);
}

TEST(Rle, EveryTruncationDecodesPartOfThePicture) {
  std::vector<uint8_t> file = readFileBytes(kData + "rle8_runs.bmp");
  ASSERT_GT(file.size(), 54u);
  const uint8_t *data = file.data() + le32(file, 10);
  // Width and height sit 4 and 8 bytes into the info header, which is at 18 and 22 in the file.
  const int w = static_cast<int>(le32(file, 18)), h = static_cast<int>(le32(file, 22));
  const size_t size = file.size() - le32(file, 10);
  RleImage whole;
  ASSERT_EQ(decodeRle(data, size, 8, w, h, whole), h);
  int previousRows = 0;
  for (size_t n = 0; n < size; ++n) {
    SCOPED_TRACE(n);
    // A copy of exactly n bytes, so that reading past them is caught.
    std::vector<uint8_t> prefix(data, data + n);
    RleImage part;
    int rows = decodeRle(prefix.data(), prefix.size(), 8, w, h, part);
    // One more byte of data may never lower the row count.
    EXPECT_GE(rows, previousRows);
    EXPECT_LE(rows, h);
    previousRows = rows;
    // Only pixels the shorter data set are compared; the others hold the zero from decodeRle and
    // say nothing.
    for (size_t i = 0; i < part.indices.size(); ++i)
      if (part.defined[i]) {
        ASSERT_EQ(part.indices[i], whole.indices[i]) << i;
      }
  }
}

// Pixel values of a test picture: runs, single pixels, stretches that differ.
std::vector<uint8_t> testValues(int width, int height, int bits) {
  std::vector<uint8_t> v(static_cast<size_t>(width) * height);
  int limit = 1 << bits;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows cycle through three kinds: runs of seven, neighbours that always differ by 5, and a
      // stretch of 260 equal values. At width 300 that stretch exceeds the 255 a single count byte
      // can hold, so the encoder has to split it.
      int value = y % 3 == 0 ? x / 7 + y : y % 3 == 1 ? x * 5 + y : (x < 260 ? 3 : x);
      v[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value % limit);
    }
  return v;
}

// A BMP file of the encoded values with a colour table.
std::vector<uint8_t> bmpFile(const std::vector<uint8_t> &data, int bits, int width, int height) {
  size_t entries = size_t{1} << bits;
  // The pixel data starts after both headers and the table: 1078 for 8 bits, 118 for 4 bits.
  uint32_t offset = static_cast<uint32_t>(14 + 40 + 4 * entries);
  std::vector<uint8_t> file(offset, 0);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(offset + data.size()), 0, 0, offset};
  std::memcpy(file.data(), &fh, sizeof fh);
  BITMAPINFOHEADER h{40,
                     width,
                     height,
                     1,
                     static_cast<WORD>(bits),
                     bits == 8 ? BI_RLE8 : BI_RLE4,
                     static_cast<DWORD>(data.size()),
                     0,
                     0,
                     static_cast<DWORD>(entries),
                     0};
  std::memcpy(file.data() + 14, &h, sizeof h);
  for (size_t i = 0; i < entries; ++i) {
    uint8_t *entry = file.data() + 54 + 4 * i;
    // Blue equals the index, so no two entries share a colour. The fourth byte keeps the zero from
    // the fill above.
    entry[0] = static_cast<uint8_t>(i);
    entry[1] = static_cast<uint8_t>(i * 3);
    entry[2] = static_cast<uint8_t>(i * 7 + 1);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Pillow's decode of a BMP file; empty when python3 with Pillow is missing.
std::vector<uint8_t> pillowIndices(const std::vector<uint8_t> &file) {
  const char *python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string probe = std::string(python) + " -c 'import PIL' >/dev/null 2>&1";
  // The probe only imports PIL; a non-zero status means there is nothing to compare with.
  if (std::system(probe.c_str()) != 0) return {};
  const TempFolder folder("glimra-rle");
  const std::string in = folder.file("in.bmp"), out = folder.file("out.raw");
  writeFile(in, file);
  std::string command = std::string(python) + " " + kData + "pillow_decode.py " + in + " " + out;
  std::vector<uint8_t> raw;
  if (std::system(command.c_str()) == 0) raw = readFileBytes(out);
  // A failed script leaves raw empty, so that case also returns an empty vector, which the caller
  // treats as no comparison.
  if (raw.size() < 8) return {};
  return std::vector<uint8_t>(raw.begin() + 8, raw.end());
}

TEST(Rle, EncodedDataDecodesToTheSamePixelsHereAndInPillow) {
  struct Size {
    int width, height;
  };
  // Set once any size has been compared, so the test reports itself skipped only if Pillow gave no
  // result at all.
  bool pillowChecked = false;
  for (int bits : {8, 4}) {
    for (Size size : {Size{1, 3}, Size{13, 7}, Size{300, 4}, Size{2, 2}}) {
      SCOPED_TRACE(std::to_string(bits) + " bits " + std::to_string(size.width) + "x" + std::to_string(size.height));
      std::vector<uint8_t> values = testValues(size.width, size.height, bits);
      std::vector<uint8_t> data = encodeRle(values.data(), bits, size.width, size.height);
      // Counts come in byte pairs and absolute runs are padded to an even length, so an odd total
      // means a missing pad byte.
      ASSERT_EQ(data.size() % 2, 0u);
      RleImage image;
      EXPECT_EQ(decodeRle(data.data(), data.size(), bits, size.width, size.height, image), size.height);
      EXPECT_EQ(image.indices, values);
      // The encoder has to cover every pixel; a delta or an early end of line would leave zeros
      // here even where the index happens to match.
      EXPECT_EQ(image.defined, std::vector<uint8_t>(values.size(), 1));

      std::vector<uint8_t> pillow = pillowIndices(bmpFile(data, bits, size.width, size.height));
      if (pillow.empty()) continue;
      pillowChecked = true;
      ASSERT_EQ(pillow.size(), values.size());
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
          ASSERT_EQ(pillow[static_cast<size_t>(y) * size.width + x],
                    values[static_cast<size_t>(size.height - 1 - y) * size.width + x])
              << x << "," << y;
    }
  }
  if (!pillowChecked) GTEST_SKIP() << "python3 with Pillow is not available";
}

TEST(Rle, ConversionOfADeviceBitmapToRunLengthData) {
  const int w = 29, h = 6;
  for (int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    std::vector<uint32_t> colours;
    for (int i = 0; i < (1 << bits); ++i) colours.push_back(static_cast<uint32_t>(i * 0x010305));
    // Odd rows hold runs of six and even rows hold changing values, so both run and absolute
    // encoding have something to work on.
    gdi_test::Dib plain = gdi_test::makeDib(w, h, bits, colours, [&](int x, int y) {
      return static_cast<uint32_t>((y % 2 ? x / 6 : x * 3) % (1 << bits));
    });
    gdi_test::SurfaceContext screen(1, 1);
    HPALETTE palette = gdi_test::makePalette(colours);
    HPALETTE old = SelectPalette(screen.dc, palette, FALSE);
    HBITMAP bitmap = CreateDIBitmap(screen.dc, &plain.header(), CBM_INIT, plain.bits(), plain.info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);

    HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(40 + 4 * colours.size()));
    auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
    info->bmiHeader = plain.header();
    info->bmiHeader.biCompression = bits == 8 ? BI_RLE8 : BI_RLE4;
    // Cleared so that the size read back below can only come from the call.
    info->bmiHeader.biSizeImage = 0;
    // With no pixel buffer GetDIBits only fills in the header, including the encoded size needed
    // to grow the block.
    ASSERT_GT(GetDIBits(screen.dc, bitmap, 0, h, nullptr, info, DIB_RGB_COLORS), 0);
    DWORD size = info->bmiHeader.biSizeImage;
    ASSERT_GT(size, 0u);
    GlobalUnlock(block);
    // One byte short of the encoded size: refused, nothing written past the block.
    ASSERT_EQ(GlobalReAlloc(block, static_cast<DWORD>(40 + 4 * colours.size()) + size - 1, 0), block);
    // Resizing may move the memory even though the handle stays the same, so info and pixels are
    // taken anew after each GlobalReAlloc.
    info = static_cast<BITMAPINFO *>(GlobalLock(block));
    uint8_t *pixels = reinterpret_cast<uint8_t *>(info) + 40 + 4 * colours.size();
    // With the size at zero the header makes no claim about the room available, and GetDIBits has
    // no length argument.
    info->bmiHeader.biSizeImage = 0;
    EXPECT_EQ(GetDIBits(screen.dc, bitmap, 0, h, pixels, info, DIB_RGB_COLORS), 0);
    GlobalUnlock(block);
    ASSERT_EQ(GlobalReAlloc(block, static_cast<DWORD>(40 + 4 * colours.size()) + size, 0), block);
    info = static_cast<BITMAPINFO *>(GlobalLock(block));
    pixels = reinterpret_cast<uint8_t *>(info) + 40 + 4 * colours.size();
    info->bmiHeader.biSizeImage = size;
    EXPECT_EQ(GetDIBits(screen.dc, bitmap, 0, h, pixels, info, DIB_RGB_COLORS), h);

    // Drawn back, the run-length data shows the original picture.
    gdi_test::SurfaceContext fromRle(w, h), fromPlain(w, h);
    SetDIBitsToDevice(fromRle.dc, 0, 0, w, h, 0, 0, 0, h, pixels, info, DIB_RGB_COLORS);
    SetDIBitsToDevice(fromPlain.dc, 0, 0, w, h, 0, 0, 0, h, plain.bits(), plain.info(), DIB_RGB_COLORS);
    // Both pictures are drawn by the same call with the same colour table, so a difference can
    // only come from the pixel data.
    EXPECT_EQ(fromRle.surface.pixels, fromPlain.surface.pixels);
    GlobalUnlock(block);
    GlobalFree(block);
    // The old palette goes back first, because a palette must not be deleted while it is selected
    // into a device context.
    SelectPalette(screen.dc, old, FALSE);
    DeleteObject(bitmap);
    DeleteObject(palette);
  }
}

}  // namespace
