// A printable stamp of the current local time.
#ifndef QUOR_UTIL_TIMESTAMP_H
#define QUOR_UTIL_TIMESTAMP_H

// The local time as "Sun Dec 20 04:36:53 2026" (no newline), or
// "Time Unknown" when it cannot be converted; valid until the next call.
const char *printable_time();

#endif
