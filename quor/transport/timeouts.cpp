/*
 * Turns the three time limits from seconds in the environment into milliseconds. networkTimeouts
 * calls millisecondsFrom once per variable, which has millisecondsIn parse the text; a 0 from
 * there marks unusable text and selects the default.
 */
#include "quor/transport/timeouts.h"

#include <cstdlib>

namespace {

constexpr int32_t kDefaultConnectMs = 10000;
constexpr int32_t kDefaultIdleMs = 15000;
constexpr int32_t kDefaultExchangeMs = 30000;
// A day: beyond it a limit no longer protects anyone, and it fits in poll's int.
constexpr double kLongestSeconds = 86400;

}  // namespace

int32_t millisecondsIn(const char *text) {
  if (*text == '\0') return 0;
  char *end = nullptr;
  double seconds = std::strtod(text, &end);
  if (*end != '\0' || !(seconds > 0) || seconds > kLongestSeconds) return 0;
  auto ms = static_cast<int32_t>(seconds * 1000);
  // "0.0004" is 0.4 ms and truncates to 0, which callers would take for unusable text.
  return ms > 0 ? ms : 1;
}

int32_t millisecondsFrom(const char *variable, int32_t fallback) {
  const char *text = std::getenv(variable);
  int32_t ms = text == nullptr ? 0 : millisecondsIn(text);
  return ms > 0 ? ms : fallback;
}

NetworkTimeouts networkTimeouts() {
  return {millisecondsFrom("QUOR_CONNECT_TIMEOUT", kDefaultConnectMs),
          millisecondsFrom("QUOR_IDLE_TIMEOUT", kDefaultIdleMs),
          millisecondsFrom("QUOR_EXCHANGE_TIMEOUT", kDefaultExchangeMs)};
}
