// Reading a whole file, for tests that check what a program wrote.
#ifndef TESTS_QUOR_UTIL_SUPPORT_FILE_CONTENTS_H
#define TESTS_QUOR_UTIL_SUPPORT_FILE_CONTENTS_H

#include <fstream>
#include <sstream>
#include <string>

// Every byte of the file at path; empty when it cannot be read.
inline std::string fileContents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#endif
