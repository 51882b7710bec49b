// Whole files read and written, for tests that make inputs and check what a
// program wrote.
#ifndef TESTS_SUPPORT_FILE_CONTENTS_H
#define TESTS_SUPPORT_FILE_CONTENTS_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Every byte of the file at path; empty when it cannot be read.
inline std::string readFileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> readFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the file at path (and any folder it needs) hold exactly these
// bytes; false when it cannot.
inline bool writeFile(const std::string &path, std::string_view bytes) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

inline bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  return writeFile(path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

#endif
