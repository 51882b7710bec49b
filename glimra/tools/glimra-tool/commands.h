// The subcommands of glimra-tool. Each runs with its own name in argv[0] and
// its arguments after it, and answers the exit code.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H

#include <cstdio>

#include "glimra/tools/glimra-tool/exit_codes.h"

struct ToolCommand {
  const char *name;
  const char *usage;  // the arguments after the name
  int (*run)(int argc, char **argv);
};

// The command of that name, or null.
const ToolCommand *findToolCommand(const char *name);

// "usage: glimra-tool NAME USAGE" on stream.
void printCommandUsage(const ToolCommand &command, FILE *stream);

// The usage of every command, one a line, on stream.
void printToolUsage(FILE *stream);

int runInfo(int argc, char **argv);
int runConvert(int argc, char **argv);
int runResize(int argc, char **argv);
int runDither(int argc, char **argv);
int runMirror(int argc, char **argv);
int runFlip(int argc, char **argv);
int runTrim(int argc, char **argv);
int runFrames(int argc, char **argv);

#endif
