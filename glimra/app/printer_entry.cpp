#include "glimra/app/printer_entry.h"

#include <cstring>

namespace {

// Copies the token at *text, after any of skip, up to any of ends; false
// when it is empty.
bool takeToken(const char **text, const char *skip, const char *ends, char *out) {
  const char *start = *text + std::strspn(*text, skip);
  const size_t length = std::strcspn(start, ends);
  std::memcpy(out, start, length);
  out[length] = '\0';
  *text = start + length;
  return length != 0;
}

}  // namespace

bool parsePrinterEntry(const char *entry, PrinterEntry *out) {
  char text[kPrinterEntrySize];
  std::strncpy(text, entry, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  const char *at = text;
  return takeToken(&at, ",", ",", out->device) && takeToken(&at, ", ", ", ", out->driver) &&
         takeToken(&at, ", ", ", ", out->port);
}

bool readPrinterEntry(char *entry, PrinterEntry *out) {
  GetProfileString("windows", "device", "", entry, kPrinterEntrySize);
  return parsePrinterEntry(entry, out);
}
