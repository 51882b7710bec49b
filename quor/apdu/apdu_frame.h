// Framing shared by every APDU: a 2-byte length counting the bytes from the
// PDU type to the end of the fixed part; the user information follows
// uncounted.
#ifndef QUOR_APDU_APDU_FRAME_H
#define QUOR_APDU_APDU_FRAME_H

#include <cstdint>

#include "quor/codec/bytes.h"

// Reserves the length field at buffer; position of the PDU type, or null.
char *beginApdu(char *buffer, int32_t *len);

// Fills in the length of the fixed part that ends at fixedEnd; fixedEnd, or
// null when the fixed part did not fit (fixedEnd null) or is too long for
// the length field (free count 0).
char *endApdu(char *buffer, char *fixedEnd, int32_t *len);

// Reads the length field and the PDU type at buffer: the position after the
// type, with *fixedEnd set to the end of the fixed part; null when that runs
// past end or the type is not expected (another APDU's bytes).
const char *readApduFrame(const char *buffer, const char *end, pdu_type expected, const char **fixedEnd);

#endif
