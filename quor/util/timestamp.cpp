/*
 * Formats the current local time into the shared TextState buffer, so each call overwrites the
 * text the previous one returned; a failure in any step gives the fixed text instead.
 */
#include "quor/util/timestamp.h"

#include <cstring>
#include <ctime>

#include "quor/util/text_state.h"

const char *printable_time() {
  char *text = quor::textState().printable_time;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr ||
      std::strftime(text, sizeof quor::textState().printable_time, "%a %b %e %H:%M:%S %Y", &local) == 0) {
    std::strcpy(text, "Time Unknown");
  }
  return text;
}
