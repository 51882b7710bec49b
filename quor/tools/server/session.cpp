// Reading framed requests and framing responses.
#include "quor/tools/server/session.h"

#include <algorithm>

namespace {

// The APDU length of a header whose length field is ten digits within the
// limit, or -1 for anything else (the client is not speaking the protocol).
int32_t requestLength(const char *header) {
  for (int i = 0; i < 10; i++)
    if (header[i] < '0' || header[i] > '9') return -1;
  quor_header fields;
  readQUORPacketHeader(header, &fields);
  int32_t length = getQUORPacketLength(&fields);
  return length > 0 && length <= kServerMessageLimit ? length : -1;
}

}  // namespace

RequestReader::Status RequestReader::take(const char *bytes, size_t count) {
  buffered_.append(bytes, count);
  return status();
}

RequestReader::Status RequestReader::status() const {
  if (buffered_.size() < kQuorHeaderSize) return Incomplete;
  int32_t length = requestLength(buffered_.data());
  if (length < 0) return NotARequest;
  return buffered_.size() >= kQuorHeaderSize + static_cast<size_t>(length) ? Whole : Incomplete;
}

std::string RequestReader::takeApdu() {
  auto length = static_cast<size_t>(requestLength(buffered_.data()));
  std::string apdu = buffered_.substr(kQuorHeaderSize, length);
  buffered_.erase(0, kQuorHeaderSize + length);
  return apdu;
}

std::string framedResponse(const char *apdu, int32_t length) {
  std::string message(kQuorHeaderSize + static_cast<size_t>(length), ' ');
  writeQUORPacketHeader(message.data(), length, 'z', "quor      ", ' ', ' ', '2');
  std::copy(apdu, apdu + length, message.data() + kQuorHeaderSize);
  return message;
}
