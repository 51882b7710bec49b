// Feeds arbitrary bytes to the exchange as a server's answer: the search for
// the header, the 25-byte header and its length, and the response after it.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "quor/transport/exchange.h"
#include "quor/transport/header.h"

namespace {

// Small enough that long answers take the path that refuses them.
constexpr int32_t kResponseRoom = 1024;
// Stays within what a socket pair buffers, so the answer is written whole
// before the exchange reads it.
constexpr size_t kMaxAnswer = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > kMaxAnswer) return 0;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  if (sendAll(ends[1], reinterpret_cast<const char *>(data), static_cast<int32_t>(size), limitsFor(1000, 1000))) {
    shutdown(ends[1], SHUT_WR);
    char request[kQuorHeaderSize + 1];
    static char response[kQuorHeaderSize + kResponseRoom + 1];
    interpret_message(request, 0, response, kResponseRoom, ends[0], 0);
  }
  close(ends[0]);
  close(ends[1]);
  return 0;
}
