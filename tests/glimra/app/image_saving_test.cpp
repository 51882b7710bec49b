// Saving images to files: a refused image or a file that cannot be made
// leaves the old file as it was and no stray file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "glimra/app/image_saving.h"
#include "glimra/app/replaced_file.h"
#include "glimra/image/support/image_blocks_fixture.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"

using namespace imagetest;

namespace {

// The tests run the GIF and BMP writers, and writeReplacing beneath a writer of their own, on a
// path in the fixture's temporary folder, then read that path back as bytes. They judge a save by
// its returned bool, by the bytes now under the name and by filesInFolder, which counts the
// folder's direct entries. Since a test puts one file there itself, a count of 1 proves that no
// second file was left beside it.
class ImageSavingTest : public ImageBlocksTest {
 protected:
  size_t filesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.path), {}));
  }
};

TEST_F(ImageSavingTest, FailedSaveKeepsTheOldFileAndLeavesNothingElse) {
  HGLOBAL trueColour = keep(makeTrueColourDib(2, 2, std::vector<uint8_t>(12, 9)));
  struct Case {
    const char *name;
    std::function<bool(const char *)> save;
  } cases[] = {
      {"GIF of a 24-bit image", [&](const char *path) { return writeGif(path, trueColour, false); }},
      {"GIF of no block", [](const char *path) { return writeGif(path, nullptr, true); }},
      {"BMP of no block", [](const char *path) { return writeBmp(path, nullptr); }},
      {"a writer that fails halfway",
       [](const char *path) {
         // The sink has already taken four bytes when the writer gives up, so this case shows that
         // partial output does not reach the old file.
         return writeReplacing(path, [](ByteSink &sink) {
           sink.put("half", 4);
           return false;
         });
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file("existing");
    writeFile(path, Bytes{'k', 'e', 'e', 'p'});
    EXPECT_FALSE(c.save(path.c_str()));
    EXPECT_EQ(readFileBytes(path), (Bytes{'k', 'e', 'e', 'p'}));
    // The one entry is "existing" itself, written again at the start of each case.
    EXPECT_EQ(filesInFolder(), 1u);
  }
}

TEST_F(ImageSavingTest, FileThatCannotBeCreatedIsReported) {
  HGLOBAL dib = keep(makePackedDib(2, 2, 8, distinctColours(2), {0, 1, 1, 0}));
  EXPECT_FALSE(writeGif(dir_.file("no-such-folder/out.gif").c_str(), dib, false));
  EXPECT_FALSE(writeBmp(dir_.file("no-such-folder/out.bmp").c_str(), dib));
}

TEST_F(ImageSavingTest, SavedFileReplacesTheOldOneWhole) {
  HGLOBAL dib = keep(makePackedDib(2, 2, 8, distinctColours(2), {0, 1, 1, 0}));
  const std::string path = dir_.file("picture");
  writeFile(path, Bytes(100000, 'x'));
  ASSERT_TRUE(writeGif(path.c_str(), dib, false));
  const Bytes gif = readFileBytes(path);
  EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 6), (Bytes{'G', 'I', 'F', '8', '7', 'a'}));
  // The old file was 100000 bytes of 'x', so a leftover tail would end in 'x' and not in the GIF
  // trailer.
  EXPECT_EQ(gif.back(), 0x3B);
  ASSERT_TRUE(writeBmp(path.c_str(), dib));
  const Bytes bmp = readFileBytes(path);
  EXPECT_EQ(bmp[0], 'B');
  // File header 14, info header 40, two colours of 4 bytes, and two rows of 2 pixels padded to 4
  // bytes: 70 in all.
  EXPECT_EQ(bmp.size(), 14u + 40 + 2 * 4 + 2 * 4);
  EXPECT_EQ(filesInFolder(), 1u);
}

}  // namespace
