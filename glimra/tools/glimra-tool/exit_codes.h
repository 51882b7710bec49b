// glimra-tool's exit codes, the convention of every tool in the tree.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_EXIT_CODES_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_EXIT_CODES_H

// The job was done, with no warning.
constexpr int kExitDone = 0;
// The job failed or was done only in part (a cut input written as far as it
// was decoded); the reason is on stderr.
constexpr int kExitFailed = 1;
// Bad usage: the arguments were wrong, and the usage line says how.
constexpr int kExitUsage = 2;

#endif
