// The subcommands of glimra-tool. Each runs with the arguments after its
// name and answers the exit code.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_COMMANDS_H

// Exit codes: done (warnings that did not stop the job are allowed), bad
// usage, and a job that a warning ended.
constexpr int kExitDone = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailed = 2;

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
