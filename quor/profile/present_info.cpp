/*
 * Hands each caller its own buffer position back, so a Present APDU gains no bytes, len stays
 * untouched and nothing is allocated.
 */
#include "quor/profile/present_info.h"

char *writePresentInfo(const PresentAPDU *, char *buffer, int32_t *) { return buffer; }

char *writePresentResponseInfo(const PresentResponseAPDU *, char *buffer, int32_t *) { return buffer; }

const char *readPresentInfo(void **info, const char *buffer, const char *) {
  *info = nullptr;
  return buffer;
}

const char *readPresentResponseInfo(void **info, const char *buffer, const char *) {
  *info = nullptr;
  return buffer;
}
