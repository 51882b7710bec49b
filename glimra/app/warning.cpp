/*
 * Formats a warning into a fixed stack buffer and shows it in a message box.
 */
#include "glimra/app/warning.h"

#include <cstdarg>

#include "glimra/platform/platform.h"

int showWarning(const char *format, ...) {
  char text[kWarningTextSize];
  va_list args;
  va_start(args, format);
  wvsnprintf(text, sizeof text, format, args);
  va_end(args);
  MessageBox(nullptr, text, nullptr, MB_ICONEXCLAMATION | MB_OK);
  return 0;
}
