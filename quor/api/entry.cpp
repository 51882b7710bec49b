// Load and unload hooks and the title limit.
#include <cstdio>

#include "quor.h"
#include "quor/api/state.h"

extern "C" int16_t LIBMAIN(int16_t, int16_t, int16_t, int32_t) {
  quor::state();
  return 1;
}

extern "C" int16_t WEP(int16_t) {
  // The streams belong to the host process as much as to the library, so
  // they are flushed but left open for the host.
  std::fflush(nullptr);
  return 1;
}

extern "C" int16_t SET_MAXDOCS(int16_t maximum) {
  quor::state().maxdocs = maximum;
  return maximum;
}
