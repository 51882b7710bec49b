/*
 * Checks opening, reading, seeking, writing and closing files through OpenFile and the handle
 * calls around it. The fixture makes a fresh temporary folder the current directory, so the
 * relative names in the tests resolve there. Files are prepared and read back with separate
 * helpers, so the calls under test are not used to confirm their own results. Much of the checking
 * concerns the full name left in OFSTRUCT.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "glimra/platform/core/kernel.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class OpenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reported names are compared as strings with paths built from this folder, so links in
    // the temporary path must be resolved first.
    folder_ = fs::canonical(temp_.path);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  // The current directory belongs to the whole process. It is put back before the fixture's
  // members, and with them the temporary folder, are destroyed.
  void TearDown() override { fs::current_path(previous_); }
  void write(const std::string &name, const std::string &text) { writeFile(folder_ / name, text); }
  std::string read(const std::string &name) { return readFileText(folder_ / name); }
  TempFolder temp_{"glimra-file"};
  fs::path folder_;
  fs::path previous_;
};

TEST_F(OpenFileTest, ExistReportsTheFullyQualifiedNameAndClosesTheFile) {
  write("picture.gif", "GIF89a");
  fs::create_directory(folder_ / "sub");
  // The descriptor that reads the listing may be counted too, but equally in both calls, so the
  // comparison still holds.
  auto openDescriptors = [] {
    auto entries = fs::directory_iterator("/proc/self/fd");
    return std::distance(fs::begin(entries), fs::end(entries));
  };
  auto before = openDescriptors();
  OFSTRUCT info{};
  EXPECT_GT(OpenFile("sub/../picture.gif", &info, OF_EXIST), 0);
  EXPECT_EQ(std::string(info.szPathName), (folder_ / "picture.gif").string());
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(OpenFileTest, MissingFilesFoldersAndPipesAreErrors) {
  fs::create_directory(folder_ / "folder");
  // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here; the
  // call has to fail instead of hanging.
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  struct Case {
    const char *name;
    UINT style;
  };
  const Case cases[] = {
      {"absent.bmp", OF_READ},
      {"absent.bmp", OF_EXIST},
      {"absent.bmp", OF_READWRITE},
      {"folder", OF_READ},
      {"folder", OF_EXIST},
      {"", OF_READ},
      {"nofolder/new.bmp", OF_CREATE | OF_READWRITE},
      {"pipe", OF_READ},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.style));
    // Fresh and zeroed for each case, so a nonzero error code comes from this call.
    OFSTRUCT info{};
    EXPECT_EQ(OpenFile(c.name, &info, c.style), HFILE_ERROR);
    EXPECT_NE(info.nErrCode, 0);
  }
}

TEST_F(OpenFileTest, ReadSeekAndShortReadAtTheEnd) {
  write("data.bin", "0123456789");
  OFSTRUCT info{};
  HFILE file = OpenFile("data.bin", &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Origin 1 counts from the current position: 4 bytes read plus 3 gives 7. Asking for 16 bytes
  // there yields only "789", and the next read yields 0. Origin 2 counts from the end, so -2 gives
  // 8.
  EXPECT_EQ(_llseek(file, 3, 1), 7);
  EXPECT_EQ(_lread(file, buffer, 16), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(_lread(file, buffer, 16), 0u);
  EXPECT_EQ(_llseek(file, -2, 2), 8);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(file), 0);
  // The handle is no longer open, so a second close reports an error.
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST_F(OpenFileTest, CreateReplacesAnExistingFileAndReadWriteKeepsIt) {
  write("out.bmp", "old contents that are long");
  OFSTRUCT info{};
  // Creating empties the old file; otherwise its tail would follow the four bytes written.
  HFILE file = OpenFile("out.bmp", &info, OF_CREATE | OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(std::string(info.szPathName), (folder_ / "out.bmp").string());
  EXPECT_EQ(_lwrite(file, "BM12", 4), 4u);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  char back[4];
  EXPECT_EQ(_lread(file, back, 4), 4u);
  _lclose(file);
  EXPECT_EQ(read("out.bmp"), "BM12");

  file = OpenFile("out.bmp", &info, OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  // Only bytes 2 and 3 are overwritten, so "BM" in front shows that this open kept the contents.
  _llseek(file, 2, 0);
  EXPECT_EQ(_lwrite(file, "xy", 2), 2u);
  _lclose(file);
  EXPECT_EQ(read("out.bmp"), "BMxy");
}

TEST_F(OpenFileTest, CreatedFileGetsTheQualifiedNameOfItsFolder) {
  fs::create_directory(folder_ / "save");
  OFSTRUCT info{};
  // The file does not exist before the call, and the "." must not appear in the reported name.
  HFILE file = OpenFile("save/./new.gif", &info, OF_CREATE | OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_EQ(std::string(info.szPathName), (folder_ / "save" / "new.gif").string());
  EXPECT_TRUE(fs::exists(folder_ / "save" / "new.gif"));
}

// A link to no file resolves only once the open has made its target.
TEST_F(OpenFileTest, CreatedThroughALinkGetsTheNameOfTheFileMade) {
  // The link's target is relative, so it is looked up in the link's own folder and made.gif is
  // created beside it.
  fs::create_symlink("made.gif", folder_ / "link.gif");
  OFSTRUCT info{};
  HFILE file = OpenFile("link.gif", &info, OF_CREATE | OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_EQ(std::string(info.szPathName), (folder_ / "made.gif").string());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "made.gif"));
}

}  // namespace
