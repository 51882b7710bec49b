// Reading framed requests and writing framed responses on a connection.
#include "quor/tools/server/session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "quor/tools/server/replies.h"
#include "quor/transport/header.h"

namespace {

// Reads exactly count bytes; false when the client ends or fails first.
bool readExactly(int fd, char *buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = recv(fd, buffer + done, count - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool sendAll(int fd, const char *data, size_t count) {
  while (count > 0) {
    ssize_t sent = send(fd, data, count, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    count -= static_cast<size_t>(sent);
  }
  return true;
}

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
    if (length < 0 || !readExactly(fd, request.data() + kQuorHeaderSize, static_cast<size_t>(length))) break;
    int32_t answer;
    {
      std::lock_guard<std::mutex> lock(context.codec);
      answer = answerRequest(context, limits, request.data() + kQuorHeaderSize, length,
                             response.data() + kQuorHeaderSize);
    }
    if (answer <= 0) break;
    writeQUORPacketHeader(response.data(), answer, 'z', "quor      ", ' ', ' ', '2');
    if (!sendAll(fd, response.data(), static_cast<size_t>(kQuorHeaderSize + answer))) break;
  }
  close(fd);
}
