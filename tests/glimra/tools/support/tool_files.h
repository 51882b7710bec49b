// What the tests of glimra-tool share: where the tool is and arguments quoted
// for the shell (the files they read back through the shared helpers).
#ifndef TESTS_GLIMRA_TOOLS_SUPPORT_TOOL_FILES_H
#define TESTS_GLIMRA_TOOLS_SUPPORT_TOOL_FILES_H

#include <string>

#include "tests/support/file_contents.h"

namespace tool_test {

// The glimra-tool of this build.
std::string toolPath();

// s in single quotes, for a shell command line.
std::string shellQuoted(const std::string &s);

}  // namespace tool_test

#endif
