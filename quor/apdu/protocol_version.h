// The protocol version bit map every Init and InitResponse carries.
#ifndef QUOR_APDU_PROTOCOL_VERSION_H
#define QUOR_APDU_PROTOCOL_VERSION_H

#include <cstdint>

// Writes the version as a bit map with tag 3 (0x03 0x01 0x80); null when full.
char *writeProtocolVersion(char *buf, int32_t *len);

#endif
