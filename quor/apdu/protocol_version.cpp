#include "quor/apdu/protocol_version.h"

#include "quor/codec/bitmap.h"

namespace {

constexpr data_tag kProtocolVersionTag = 3;

// Built on first use and kept for the life of the library.
const bit_map *protocolVersion() {
  static const bit_map *version = makeBitMap(1, 1);
  return version;
}

}  // namespace

char *writeProtocolVersion(char *buf, int32_t *len) {
  return writeBitMap(protocolVersion(), kProtocolVersionTag, buf, len);
}
