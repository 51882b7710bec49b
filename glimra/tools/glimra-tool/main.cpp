// glimra-tool: the viewer's image formats and operations on the command line,
// without a window.
#include <getopt.h>

#include <cerrno>
#include <cstdio>

#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/tool_host.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

// What was printed on stdout reached it: a full disk fails the job.
int checkedOutput(int code) {
  errno = 0;
  const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!lost) return code;
  toolMessage("standard output", errno);
  return kExitFailed;
}

// The options before the command; the command's index in argv, or -1 once
// the tool's answer is *code.
int readToolOptions(int argc, char **argv, int *code) {
  static const option kLongs[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {nullptr, 0, nullptr, 0}};
  opterr = 0;
  // '+': the first operand is the command; its own options are its own.
  switch (getopt_long(argc, argv, "+hV", kLongs, nullptr)) {
    case 'h':
      printToolUsage(stdout);
      *code = kExitDone;
      return -1;
    case 'V':
      std::puts("glimra-tool " GLIMRA_VERSION);
      *code = kExitDone;
      return -1;
    case -1:
      if (optind < argc) return optind;
      toolMessage("no command given");
      break;
    default:
      if (optopt != 0) {
        std::fprintf(stderr, "glimra-tool: unknown option '-%c'\n", optopt);
      } else {
        std::fprintf(stderr, "glimra-tool: unknown option '%s'\n", argv[optind - 1]);
      }
  }
  printToolUsage(stderr);
  *code = kExitUsage;
  return -1;
}

int runTool(int argc, char **argv) {
  int code = kExitUsage;
  const int first = readToolOptions(argc, argv, &code);
  if (first < 0) return code;
  const ToolCommand *command = findToolCommand(argv[first]);
  if (!command) {
    std::fprintf(stderr, "glimra-tool: unknown command '%s'\n", argv[first]);
    printToolUsage(stderr);
    return kExitUsage;
  }
  startToolHost();
  code = command->run(argc - first, argv + first);
  if (code == kExitUsage) printCommandUsage(*command, stderr);
  if (code == kExitDone && toolWarned()) code = kExitFailed;
  return code;
}

}  // namespace

int main(int argc, char **argv) { return checkedOutput(runTool(argc, argv)); }
