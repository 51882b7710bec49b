// Temporary folders for tests that write files.
#ifndef TESTS_SUPPORT_TEMP_FOLDER_H
#define TESTS_SUPPORT_TEMP_FOLDER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A new empty folder under /tmp, removed with everything in it.
struct TempFolder {
  explicit TempFolder(const std::string &prefix = "test") {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    path = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  // The path of name inside the folder.
  std::string file(const std::string &name) const { return (path / name).string(); }

  std::filesystem::path path;
};

#endif
