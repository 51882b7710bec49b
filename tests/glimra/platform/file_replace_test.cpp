// Writing a file in place of another: the old one is replaced whole or not
// at all, and a device or folder is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "glimra/platform/platform.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder holding a single file with known contents and permissions. The mode is
// set explicitly, so it does not depend on the process's umask.
class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.path.string();
    target = temp.file("picture.bmp");
    writeFile(target, "old");
    chmod(target.c_str(), 0640);
  }
  std::string contents() const { return readFileText(target); }
  // A temporary file left behind would raise this above 1.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

  TempFolder temp{"glimra-replace"};
  std::string folder;
  std::string target;
};

TEST_F(FileReplace, KeptFileTakesThePlaceWithTheOldPermissions) {
  HFILE file = OpenReplacement(target.c_str());
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(_lwrite(file, "new!", 4), 4u);
  EXPECT_EQ(contents(), "old");  // nothing shows until it is kept
  // TRUE keeps the new file and FALSE discards it. The result says whether the target was
  // replaced, so a discard answers FALSE even when it goes as asked.
  EXPECT_TRUE(CloseReplacement(file, TRUE));
  EXPECT_EQ(contents(), "new!");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions.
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

TEST_F(FileReplace, SaveStoppedBySigintOrSigtermLeavesNoTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A save in the middle of its writing when the signal comes.
      HFILE file = OpenReplacement(target.c_str());
      const bool writing = file != HFILE_ERROR && _lwrite(file, "half of it", 10) == 10;
      if (write(ready[1], writing ? "w" : "x", 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    EXPECT_EQ(state, 'w');
    EXPECT_EQ(entries(), 2u) << "the temporary file is there while it is written";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The program still ends as that signal ends it, and leaves the old file.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(contents(), "old");
    EXPECT_EQ(entries(), 1u);
  }
}

TEST_F(FileReplace, DevicesFoldersAndMissingFoldersAreRefused) {
  // A character device, an existing folder and a path whose folder is absent.
  for (const std::string &name : {std::string("/dev/full"), folder, folder + "/none/picture.bmp"}) {
    EXPECT_EQ(OpenReplacement(name.c_str()), HFILE_ERROR) << name;
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  // Had the refused call put a file in place of the device, this would no longer be a character
  // device.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
