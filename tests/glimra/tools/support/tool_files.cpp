#include "tool_files.h"

#include <fstream>
#include <iterator>

namespace tool_test {

std::string toolPath() { return std::string(PROJECT_BINARY_DIR) + "/glimra/tools/glimra-tool"; }

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shellQuoted(const std::string &s) { return "'" + s + "'"; }

}  // namespace tool_test
