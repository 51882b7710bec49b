/*
 * Formats the tool's stderr lines: toolMessage adds strerror's text for a nonzero error, while
 * usageError writes prefix, formatted reason and newline in separate calls, so any length fits.
 */
#include "glimra/tools/glimra-tool/tool_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void toolMessage(const char *text, int error) {
  if (error != 0) {
    std::fprintf(stderr, "glimra-tool: %s: %s\n", text, std::strerror(error));
  } else {
    std::fprintf(stderr, "glimra-tool: %s\n", text);
  }
}

void usageError(const char *command, const char *format, ...) {
  std::fprintf(stderr, "glimra-tool: %s: ", command);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}
