// Seeker codes: escape sequences that servers embed in headlines and text.
// ESC followed by '(' or ')' is a 2-byte code; ESC and any other byte starts
// a 5-byte code.
#ifndef QUOR_TRANSPORT_SEEKER_CODES_H
#define QUOR_TRANSPORT_SEEKER_CODES_H

#include <cstdint>

constexpr char kSeekerEscape = 27;

// Bytes the seeker code starting at index takes (2 or 5).
int32_t seekerCodeLength(const char *string, int32_t index, int32_t length);

// Removes the seeker codes from the first *length bytes of string in place
// and stores the new count through length; never reads past *length bytes.
// Returns string.
char *delete_seeker_codes(char *string, int32_t *length);

// Cleans a headline in place: seeker codes removed, leading and trailing
// bytes outside 32..126 dropped, except those of well-formed UTF-8
// sequences (letters beyond ASCII). Returns the first kept character (the
// terminating zero when nothing is kept).
char *trim_junk(char *headline);

#endif
