// Reading framed requests and writing framed responses on a connection.
#include "quor/tools/server/session.h"

#include <unistd.h>

#include <vector>

#include "quor/tools/server/replies.h"
#include "quor/transport/exchange.h"
#include "quor/transport/header.h"

namespace {

// Reads exactly count bytes (buffer holds one more); false when the client
// ends or fails first.
bool readExactly(int fd, char *buffer, int32_t count) { return read_from_stream(fd, buffer, count) == count; }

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

void runSession(ServerContext &context, int fd) {
  SessionLimits limits;
  std::vector<char> request(kQuorHeaderSize + kServerMessageLimit + 1);
  std::vector<char> response(kQuorHeaderSize + kServerMessageLimit + 1);
  for (;;) {
    if (!readExactly(fd, request.data(), kQuorHeaderSize)) break;
    int32_t length = requestLength(request.data());
    if (length < 0 || !readExactly(fd, request.data() + kQuorHeaderSize, length)) break;
    int32_t answer;
    {
      std::lock_guard<std::mutex> lock(context.codec);
      answer = answerRequest(context, limits, request.data() + kQuorHeaderSize, length,
                             response.data() + kQuorHeaderSize);
    }
    if (answer <= 0) break;
    writeQUORPacketHeader(response.data(), answer, 'z', "quor      ", ' ', ' ', '2');
    if (!sendAll(fd, response.data(), kQuorHeaderSize + answer)) break;
  }
  close(fd);
}
