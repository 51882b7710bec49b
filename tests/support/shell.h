// Shell commands run by tests that drive or check with other programs.
#ifndef TESTS_SUPPORT_SHELL_H
#define TESTS_SUPPORT_SHELL_H

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ShellResult {
  int code;         // the exit status; -1 when the command could not run or was killed
  std::string out;  // everything it wrote on standard output
};

// Runs command through the shell and waits for it to end.
inline ShellResult runShell(const std::string &command) {
  ShellResult result{-1, ""};
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk;
  size_t got;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), got);
  const int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#endif
