// Every file of the shared corpus opened as the viewer opens it: files to
// decode match their reference decodes, files to reject are refused, and
// nothing else may crash.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "glimra/app/current_image.h"
#include "glimra/app/image_release.h"
#include "glimra/app/open_image.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_files.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Opens each manifest row the way the viewer does and holds the outcome against reference decodes.
// readManifest numbers the rows, a Python script dumps its references into a temporary folder, and
// the two lists meet through that row number. Each open leaves its result in the global viewer
// state, which currentColours and sameColours read, so the comparison has to finish before
// releaseImage clears the way for the next file.
struct CorpusFile {
  int row;
  std::string path;
  std::string format;
  std::string expect;
  std::string details;
};

// Rows of 32 bits per pixel without bit fields, under a sound 40-byte header,
// are read as 24-bit rows, past what the corpus asks of a reader; they must
// then show their reference.
bool readAsTwentyFourBits(const CorpusFile &file) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Files with a zero width or height are left to the manifest's own verdict.
  const std::string &d = file.details;
  return d.rfind("hdr=40 ", 0) == 0 && d.find("planes=1 bpp=32 comp=RGB") != std::string::npos &&
         d.find(" w=0 ") == std::string::npos && d.find(" h=0 ") == std::string::npos;
}

std::vector<CorpusFile> readManifest(const std::string &corpus) {
  std::vector<CorpusFile> files;
  std::ifstream in(corpus + "/MANIFEST.tsv");
  std::string line;
  // The title line is dropped, so row 0 is the first line of data.
  std::getline(in, line);
  for (int row = 0; std::getline(in, line); ++row) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    // A row with fewer than eight fields is left out but still uses up its number, which keeps
    // later rows in step with the references.
    if (fields.size() > 7) files.push_back({row, fields[0], fields[2], fields[5], fields[7]});
  }
  return files;
}

struct Reference {
  int width;
  int height;
  Bytes rgb;
  Bytes indices;  // empty without an index reference
};

std::map<int, Reference> readReferences(const std::string &dir) {
  std::map<int, Reference> refs;
  std::ifstream in(dir + "/refs.txt");
  int row, width, height, hasIndices;
  std::string path;
  // The path is read only to get past it to the numbers. Extraction ends at white space, so it
  // must be a single word, and the first record that does not parse ends the loop.
  while (in >> row >> path >> width >> height >> hasIndices) {
    Reference ref{width, height, readFileBytes(dir + "/" + std::to_string(row) + ".rgb"), {}};
    if (hasIndices) ref.indices = readFileBytes(dir + "/" + std::to_string(row) + ".idx");
    refs[row] = ref;
  }
  return refs;
}

Bytes flatten(const std::vector<Rgb> &pixels) {
  Bytes out;
  for (const Rgb &p : pixels) out.insert(out.end(), {p.red, p.green, p.blue});
  return out;
}

// The current image's colours, run-length data decoded by the platform.
Bytes currentColours() {
  const BITMAPINFOHEADER header = headerOf(viewer.imageDib);
  if (header.biCompression == BI_RGB) return flatten(rgbPixels(viewer.imageDib));
  HGLOBAL plain = bitmapToDib(viewer.imageBitmap, BI_RGB, 24, viewer.imagePalette);
  // An empty result fails the size check in sameColours, so a failed conversion shows as a
  // mismatch.
  if (!plain) return {};
  const Bytes colours = flatten(rgbPixels(plain));
  GlobalFree(plain);
  return colours;
}

// The references show pixels that run-length data skips in the colour of
// entry 0; the format leaves them undefined and the platform leaves them
// black.
bool sameColours(const Bytes &ours, const Bytes &reference, bool runLength) {
  if (ours.size() != reference.size()) return false;
  if (!runLength) return ours == reference;
  const std::vector<Rgb> table = colourTable(viewer.imageDib);
  const Rgb entry0 = table.empty() ? Rgb{0, 0, 0} : table[0];
  for (size_t i = 0; i < ours.size(); i += 3) {
    const bool same = ours[i] == reference[i] && ours[i + 1] == reference[i + 1] && ours[i + 2] == reference[i + 2];
    // With entry 0 at (255, 0, 0), our (0, 0, 0) passes against a reference of (255, 0, 0) but
    // fails against (0, 0, 255).
    const bool skipped = ours[i] == 0 && ours[i + 1] == 0 && ours[i + 2] == 0 && reference[i] == entry0.red &&
                         reference[i + 1] == entry0.green && reference[i + 2] == entry0.blue;
    if (!same && !skipped) return false;
  }
  return true;
}

class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = corpusDir();
    if (corpus_.empty()) GTEST_SKIP() << "no corpus beside the project";
    if (!havePillow()) GTEST_SKIP() << "Pillow is needed to read the reference decodes";
    glimra::headless::start();
    // The test reads viewer.imageDib right after openImage with no paint in between, so decoding
    // must not be put off.
    decodeAtLoad();
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a skip as well, so these calls must cope with a SetUp that
    // started nothing.
    releaseImage();
    glimra::headless::stop();
  }
  std::string corpus_;
};

TEST_F(CorpusTest, FilesOpenAsTheirReferencesSay) {
  TempFolder refs;
  ASSERT_EQ(runCommand(std::string(kPython) + " " + PROJECT_SOURCE_DIR +
                       "/tests/glimra/image/support/dump_corpus_refs.py " + corpus_ + " " + refs.path.string()),
            0);
  const std::map<int, Reference> references = readReferences(refs.path.string());
  int compared = 0;
  for (const CorpusFile &file : readManifest(corpus_)) {
    SCOPED_TRACE(file.path + " (" + file.expect + ")");
    setFileName((corpus_ + "/" + file.path).c_str());
    const bool opened = openImage(nullptr);
    const bool decodes = file.expect == "decode" || readAsTwentyFourBits(file);
    // The 24-bit reading overrides a manifest verdict of reject. A row that is neither to decode
    // nor to reject may open or fail.
    if (file.expect == "reject" && !decodes) {
      EXPECT_FALSE(opened);
    }
    if (decodes) {
      ASSERT_TRUE(opened);
    }
    const auto ref = references.find(file.row);
    if (opened && decodes && ref != references.end()) {
      const BITMAPINFOHEADER header = headerOf(viewer.imageDib);
      // A wrong size ends the whole test, not just this file, because the pixel comparison would
      // mean nothing.
      ASSERT_EQ(header.biWidth, ref->second.width);
      ASSERT_EQ(header.biHeight, ref->second.height);
      if (file.format == "gif" && !ref->second.indices.empty()) {
        EXPECT_TRUE(indexedPixels(viewer.imageDib).indices == ref->second.indices);
      }
      EXPECT_TRUE(sameColours(currentColours(), ref->second.rgb, header.biCompression != BI_RGB));
      ++compared;
    }
    releaseImage();
  }
  // A manifest that is absent or empty gives no rows, and without this check the test would pass
  // having compared nothing.
  EXPECT_GT(compared, 0);
}

}  // namespace
