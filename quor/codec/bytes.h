// Single bytes, booleans and the PDU type (a one-byte binary integer).
#ifndef QUOR_CODEC_BYTES_H
#define QUOR_CODEC_BYTES_H

#include <cstdint>

using pdu_type = int32_t;

// Writes the low 8 bits of by; position after, or null when full.
char *writeByte(uint32_t by, char *buf, int32_t *len);

// Reads one byte; position after, or null (*by 0) at end of input.
const char *readByte(unsigned char *by, const char *buf, const char *end);

// Writes the low 8 bits of flag (callers pass 0 or 1).
char *writeBoolean(int32_t flag, char *buf, int32_t *len);

// Reads a boolean byte: 1 only for the byte 1, else 0. Null at end of input.
const char *readBoolean(int32_t *flag, const char *buf, const char *end);

char *writePDUType(pdu_type pduType, char *buf, int32_t *len);
const char *readPDUType(pdu_type *pduType, const char *buf, const char *end);

// The PDU type of the APDU whose length field is at buf (the byte two places
// further); -1 when the input ends before it.
pdu_type peekPDUType(const char *buf, const char *end);

#endif
