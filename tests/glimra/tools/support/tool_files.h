// What the tests of glimra-tool share: where the tool is, the files they
// read back, and arguments quoted for the shell.
#ifndef TESTS_GLIMRA_TOOLS_SUPPORT_TOOL_FILES_H
#define TESTS_GLIMRA_TOOLS_SUPPORT_TOOL_FILES_H

#include <string>

namespace tool_test {

// The glimra-tool of this build.
std::string toolPath();

// The whole file; empty when it cannot be read.
std::string readFile(const std::string &path);

// s in single quotes, for a shell command line.
std::string shellQuoted(const std::string &s);

}  // namespace tool_test

#endif
