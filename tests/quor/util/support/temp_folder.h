// A temporary folder that is the current directory, for tests of code that
// writes its files there.
#ifndef TESTS_QUOR_UTIL_SUPPORT_TEMP_FOLDER_H
#define TESTS_QUOR_UTIL_SUPPORT_TEMP_FOLDER_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "tests/support/temp_folder.h"

// A temporary folder that is the current directory while the object lives,
// for code that writes its files there.
class WorkingFolder {
 public:
  WorkingFolder() {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) ADD_FAILURE() << "no current directory";
    previous_ = here;
    EXPECT_EQ(chdir(folder_.path.c_str()), 0);
  }
  ~WorkingFolder() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  TempFolder folder_;
  std::string previous_;
};

#endif
