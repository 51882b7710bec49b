// The subcommands of glimra-tool. Each runs with the arguments after its
// name and answers the exit code.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H

#include "glimra/tools/glimra-tool/exit_codes.h"

struct ToolCommand {
  const char *name;
  const char *usage;  // the arguments after the name
  int (*run)(int argc, char **argv);
};

int runInfo(int argc, char **argv);
int runConvert(int argc, char **argv);
int runResize(int argc, char **argv);
int runDither(int argc, char **argv);
int runMirror(int argc, char **argv);
int runFlip(int argc, char **argv);
int runTrim(int argc, char **argv);

#endif
