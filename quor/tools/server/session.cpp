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

size_t RequestReader::wanted() const {
  if (apduLength_ < 0) return kQuorHeaderSize - headerBytes_;
  return static_cast<size_t>(apduLength_) - apdu_.size();
}

RequestReader::Status RequestReader::take(const char *bytes, size_t count) {
  if (apduLength_ < 0) {
    size_t part = std::min(count, kQuorHeaderSize - headerBytes_);
    std::copy(bytes, bytes + part, header_ + headerBytes_);
    headerBytes_ += part;
    bytes += part;
    count -= part;
    if (headerBytes_ < kQuorHeaderSize) return Incomplete;
    apduLength_ = requestLength(header_);
    if (apduLength_ < 0) return NotARequest;
  }
  // Grown as the bytes come, so a client that announces much and sends
  // little costs only what it sent.
  apdu_.append(bytes, std::min(count, wanted()));
  return wanted() == 0 ? Whole : Incomplete;
}

std::string RequestReader::takeApdu() {
  std::string whole = std::move(apdu_);
  apdu_.clear();
  headerBytes_ = 0;
  apduLength_ = -1;
  return whole;
}

std::string framedResponse(const char *apdu, int32_t length) {
  std::string message(kQuorHeaderSize + static_cast<size_t>(length), ' ');
  writeQUORPacketHeader(message.data(), length, 'z', "quor      ", ' ', ' ', '2');
  std::copy(apdu, apdu + length, message.data() + kQuorHeaderSize);
  return message;
}
