/*
 * Locates glimra-tool under PROJECT_BINARY_DIR, a macro the build has to define.
 */
#include "tool_files.h"

namespace tool_test {

std::string toolPath() { return std::string(PROJECT_BINARY_DIR) + "/glimra/tools/glimra-tool"; }

std::string shellQuoted(const std::string &s) { return "'" + s + "'"; }

}  // namespace tool_test
