// Sets the library's time limits (seconds, as the environment variables
// take them) for the life of the object, restoring what was there before.
#ifndef TESTS_QUOR_TRANSPORT_SUPPORT_TIME_LIMITS_H
#define TESTS_QUOR_TRANSPORT_SUPPORT_TIME_LIMITS_H

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class ScopedTimeLimits {
 public:
  ScopedTimeLimits(const char *connect, const char *idle, const char *exchange) {
    set("QUOR_CONNECT_TIMEOUT", connect);
    set("QUOR_IDLE_TIMEOUT", idle);
    set("QUOR_EXCHANGE_TIMEOUT", exchange);
  }
  ~ScopedTimeLimits() {
    for (const auto &[name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ScopedTimeLimits(const ScopedTimeLimits &) = delete;
  ScopedTimeLimits &operator=(const ScopedTimeLimits &) = delete;

 private:
  void set(const char *name, const char *seconds) {
    const char *old = std::getenv(name);
    saved_.push_back({name, old == nullptr ? std::nullopt : std::optional<std::string>(old)});
    setenv(name, seconds, 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Seconds since start, for checking that a call ended within its limit.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#endif
