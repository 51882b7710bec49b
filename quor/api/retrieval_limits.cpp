/*
 * Turns environment variables into the limits of one document retrieval. retrievalLimits reads
 * them afresh at every call and keeps no state between calls. bytesFrom and countFrom put the
 * fallback in place of a missing or malformed value, so the caller sees no error.
 */
#include "quor/api/retrieval_limits.h"

#include <cerrno>
#include <cstdlib>

#include "quor/transport/timeouts.h"

namespace {

constexpr int64_t kDefaultDocumentBytes = int64_t{256} << 20;
constexpr int32_t kDefaultRetrievalMs = 300000;
// Their answers, 29 KB each, fit in a socket's buffers.
constexpr int32_t kDefaultRequestsAhead = 16;
constexpr int32_t kMostRequestsAhead = 64;
// Beyond it a limit no longer protects a disk.
constexpr int64_t kLargestBytes = int64_t{1} << 40;

// The factor of a size suffix; 0 for an unknown one.
int64_t suffixFactor(const char *suffix) {
  if (suffix[0] == '\0') return 1;
  if (suffix[1] != '\0') return 0;
  switch (suffix[0]) {
    case 'K':
    case 'k':
      return int64_t{1} << 10;
    case 'M':
    case 'm':
      return int64_t{1} << 20;
    case 'G':
    case 'g':
      return int64_t{1} << 30;
    default:
      return 0;
  }
}

}  // namespace

int64_t bytesFrom(const char *variable, int64_t fallback) {
  const char *text = std::getenv(variable);
  // strtoll would accept leading blanks and a sign; asking for a digit first refuses both.
  if (text == nullptr || *text < '0' || *text > '9') return fallback;
  char *end = nullptr;
  errno = 0;
  long long number = std::strtoll(text, &end, 10);
  int64_t factor = suffixFactor(end);
  // Dividing the ceiling keeps the product from overflowing: with G the quotient is 1024, so 1024G
  // passes and 1025G gives the fallback.
  if (errno != 0 || factor == 0 || number <= 0 || number > kLargestBytes / factor) return fallback;
  return number * factor;
}

int32_t countFrom(const char *variable, int32_t fallback, int32_t most) {
  const char *text = std::getenv(variable);
  if (text == nullptr || *text < '0' || *text > '9') return fallback;
  char *end = nullptr;
  long number = std::strtol(text, &end, 10);
  // An overflowing number needs no errno test, as strtol returns LONG_MAX, far above the 64
  // allowed here.
  return *end == '\0' && number >= 1 && number <= most ? static_cast<int32_t>(number) : fallback;
}

RetrievalLimits retrievalLimits() {
  return {bytesFrom("QUOR_DOCUMENT_LIMIT", kDefaultDocumentBytes),
          millisecondsFrom("QUOR_RETRIEVAL_TIMEOUT", kDefaultRetrievalMs),
          countFrom("QUOR_REQUESTS_AHEAD", kDefaultRequestsAhead, kMostRequestsAhead)};
}
