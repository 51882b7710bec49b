/*
 * Draws the chosen pictures of a shared corpus onto in-memory surfaces and compares the result
 * with reference decodes. The manifest becomes a list of files, one Python run turns the
 * references into raw RGB, and the test walks both lists by the same index, so their order must
 * stay in step. Files outside the comparison are still drawn, on a small fixed surface, for the
 * sake of their memory accesses. The test skips when the corpus is absent or when no picture could
 * be compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_test_helpers.h"
#include "glimra/platform/core/kernel.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(PROJECT_SOURCE_DIR) / ".." / "shared" / "corpus";
const std::string kScripts = std::string(PROJECT_SOURCE_DIR) + "/tests/glimra/platform/data/";

struct CorpusFile {
  std::string path, expect, ref;
};

// The BMP files of the manifest that are run-length encoded or to be decoded.
std::vector<CorpusFile> corpusFiles() {
  std::ifstream manifest(kCorpus / "MANIFEST.tsv");
  std::vector<CorpusFile> files;
  std::string line;
  // The first line is dropped because it holds no file entry.
  std::getline(manifest, line);
  while (std::getline(manifest, line)) {
    std::vector<std::string> column;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) column.push_back(field);
    // The size check has to come first: it keeps the column accesses here and below in range for
    // short or blank lines.
    if (column.size() < 18 || column[2] != "bmp") continue;
    bool rle = column[4].find("rle4") != std::string::npos || column[4].find("rle8") != std::string::npos;
    if (!rle && column[5] != "decode") continue;
    // An RLE file is kept whatever column 5 says; the test compares it only if that says "decode".
    files.push_back(CorpusFile{column[0], column[5], column[15]});
  }
  return files;
}

// Reads four bytes, lowest first: 36 04 00 00 gives 0x436, or 1078. The caller must make sure that
// at + 3 is inside the vector. The cast keeps a top byte of 0x80 or more from being shifted into
// the sign of an int.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Each reference picture as Pillow reads it, raw RGB; empty where Pillow is
// missing or the picture cannot be read.
std::vector<std::vector<uint8_t>> referencePixels(const std::vector<CorpusFile> &files) {
  // One empty entry for each file, so that every return path leaves a vector the caller can index
  // by file number.
  std::vector<std::vector<uint8_t>> pixels(files.size());
  const char *python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (std::system((std::string(python) + " -c 'import PIL' >/dev/null 2>&1").c_str()) != 0) return pixels;
  const TempFolder folder("glimra-corpus");
  // Results are read back by argument position as 0.rgb, 1.rgb and so on. A file without a
  // reference therefore still passes "-", which keeps the later numbers aligned.
  std::string command = std::string(python) + " " + kScripts + "pillow_rgb.py " + folder.path.string();
  for (const CorpusFile &f : files)
    command += " '" + (f.ref == "-" ? std::string("-") : (kCorpus / f.ref).string()) + "'";
  if (std::system((command + " 2>/dev/null").c_str()) == 0) {
    for (size_t i = 0; i < files.size(); ++i) pixels[i] = readFileBytes(folder.file(std::to_string(i) + ".rgb"));
  }
  return pixels;
}

// Real files, plain and run-length encoded: every one is drawn without
// reading past the file (held in a block of its exact size), and those to be
// decoded look as their reference decode (by ImageMagick or Pillow), pixels
// that RLE data skips showing colour 0.
TEST(DibCorpus, FilesDrawAsTheirReferenceDecodes) {
  if (!fs::exists(kCorpus / "MANIFEST.tsv")) GTEST_SKIP() << "test corpus not present";
  std::vector<CorpusFile> files = corpusFiles();
  ASSERT_FALSE(files.empty());
  std::vector<std::vector<uint8_t>> references = referencePixels(files);
  int compared = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const CorpusFile &f = files[i];
    SCOPED_TRACE(f.path);
    std::vector<uint8_t> file = readFileBytes(kCorpus / f.path);
    // The file header takes 14 bytes and BITMAPINFOHEADER 40. All 40 are copied below even when
    // the file has the shorter core header.
    if (file.size() < 14 + 40) continue;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(file.size() - 14));
    auto *dib = static_cast<uint8_t *>(GlobalLock(block));
    std::memcpy(dib, file.data() + 14, file.size() - 14);
    auto *info = reinterpret_cast<BITMAPINFO *>(dib);
    const BITMAPINFOHEADER h = info->bmiHeader;
    const uint32_t offset = le32(file, 10);
    // The stored offset counts from the start of the file, the block starts 14 bytes later: 1078
    // becomes dib + 1064. An offset outside the file gives null bits, and the call is still made
    // with them.
    const uint8_t *bits = offset >= 14 && offset < file.size() ? dib + (offset - 14) : nullptr;
    BITMAPCOREHEADER core;
    std::memcpy(&core, dib, sizeof core);
    // Both header kinds begin with their own size, which tells them apart before any other field
    // is used.
    const bool coreHeader = h.biSize == sizeof core;
    const int width = coreHeader ? core.bcWidth : h.biWidth;
    const int height = coreHeader ? core.bcHeight : h.biHeight;
    const int bitCount = coreHeader ? core.bcBitCount : h.biBitCount;
    // Core tables have 3 bytes per entry, the others 4. At 8 bits that is 3 << 8 = 768 bytes, or 4
    // * 256 = 1024 when biClrUsed is 0.
    const size_t tableBytes = bitCount > 8 ? 0
                              : coreHeader ? 3u << bitCount
                                           : 4 * (h.biClrUsed ? h.biClrUsed : 1u << bitCount);
    // Pixel data overlapping the colour table is the file reader's matter.
    const bool dataAfterTable = offset >= 14 + h.biSize + tableBytes;
    const bool inScope = f.expect == "decode" && (h.biSize == 40 || coreHeader) && height > 0 && dataAfterTable &&
                         !references[i].empty();
    // Sizes from the header become surface sizes only for files in scope; elsewhere they may be
    // negative or huge.
    const int w = inScope ? width : 64, rows = inScope ? height : 64;
    const uint8_t *table = dib + h.biSize;
    // Entries are stored blue, green, red. The surface starts in this colour, so pixels the RLE
    // data skips already have their expected value.
    const uint32_t colourZero = table[2] << 16 | table[1] << 8 | table[0];
    gdi_test::SurfaceContext s(w, rows, colourZero);
    int drawn = SetDIBitsToDevice(s.dc, 0, 0, width, height, 0, 0, 0, height, bits, info, DIB_RGB_COLORS);
    if (inScope) {
      ++compared;
      EXPECT_EQ(drawn, height);
      const std::vector<uint8_t> &ref = references[i];
      // The reference has 8 bytes ahead of its pixels, then 3 per pixel without row padding: a 2 x
      // 2 picture takes 20 bytes.
      ASSERT_EQ(ref.size(), 8 + 3 * static_cast<size_t>(w) * rows);
      int differing = 0;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t *p = ref.data() + 8 + 3 * (static_cast<size_t>(y) * w + x);
          // Differences are counted so that a bad picture gives one failure instead of one for
          // each pixel.
          differing += s.at(x, y) != static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        }
      EXPECT_EQ(differing, 0);
    }
    GlobalUnlock(block);
    GlobalFree(block);
  }
  if (compared == 0) GTEST_SKIP() << "python3 with Pillow is not available";
}

}  // namespace
