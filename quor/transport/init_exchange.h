// The Init exchange that opens every connection and fixes its working
// message length.
#ifndef QUOR_TRANSPORT_INIT_EXCHANGE_H
#define QUOR_TRANSPORT_INIT_EXCHANGE_H

#include <cstdint>

// The client's 19-character implementation text, sent with every Init.
constexpr const char *kImplementationText = "quor search library";

// Sends an Init from inBuffer (offering bufferSize as message and record
// size) and reads the answer into outBuffer; each buffer holds the 25-byte
// header, bufferSize APDU bytes and a zero after them. The working length:
// the server's MaximumRecordSize, capped at bufferSize. -1 when the request
// does not fit, the exchange fails, the answer cannot be read, the server
// refuses, or it announces a size of 0 or less.
int32_t init_connection(char *inBuffer, char *outBuffer, int32_t bufferSize, int32_t connection);

#endif
