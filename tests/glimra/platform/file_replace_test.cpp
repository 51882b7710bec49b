// Writing a file in place of another: the old one is replaced whole or not
// at all, and a device or folder is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "glimra/platform/platform.h"

namespace {

namespace fs = std::filesystem;

class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glimra-replace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    target = folder + "/picture.bmp";
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0640);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string contents() const {
    std::ifstream in(target, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

  std::string folder;
  std::string target;
};

TEST_F(FileReplace, KeptFileTakesThePlaceWithTheOldPermissions) {
  HFILE file = OpenReplacement(target.c_str());
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(_lwrite(file, "new!", 4), 4u);
  EXPECT_EQ(contents(), "old");  // nothing shows until it is kept
  EXPECT_TRUE(CloseReplacement(file, TRUE));
  EXPECT_EQ(contents(), "new!");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplace, DiscardedFileLeavesTheOldOneAndNoTrace) {
  HFILE file = OpenReplacement(target.c_str());
  ASSERT_NE(file, HFILE_ERROR);
  _lwrite(file, "half", 4);
  EXPECT_FALSE(CloseReplacement(file, FALSE));
  EXPECT_EQ(contents(), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplace, DevicesFoldersAndMissingFoldersAreRefused) {
  for (const std::string &name : {std::string("/dev/full"), folder, folder + "/none/picture.bmp"}) {
    EXPECT_EQ(OpenReplacement(name.c_str()), HFILE_ERROR) << name;
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
