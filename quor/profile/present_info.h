// The user information of the Present APDUs: the profile defines none.
#ifndef QUOR_PROFILE_PRESENT_INFO_H
#define QUOR_PROFILE_PRESENT_INFO_H

#include <cstdint>

struct PresentAPDU;
struct PresentResponseAPDU;

// Write nothing; return buffer.
char *writePresentInfo(const PresentAPDU *present, char *buffer, int32_t *len);
char *writePresentResponseInfo(const PresentResponseAPDU *response, char *buffer, int32_t *len);

// Yield no information (*info null) and consume nothing.
const char *readPresentInfo(void **info, const char *buffer, const char *end);
const char *readPresentResponseInfo(void **info, const char *buffer, const char *end);

#endif
