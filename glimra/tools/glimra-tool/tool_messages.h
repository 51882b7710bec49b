// What glimra-tool prints on stderr: every line starts with its name.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_MESSAGES_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_MESSAGES_H

// "glimra-tool: TEXT", then ": " and the system's reason when error is not 0.
void toolMessage(const char *text, int error = 0);

// "glimra-tool: COMMAND: " and the formatted reason why the command's
// arguments are refused.
void usageError(const char *command, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif
