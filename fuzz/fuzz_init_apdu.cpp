// Reads arbitrary bytes as an Init APDU (what a server receives first).
#include <cstddef>
#include <cstdint>

#include "quor/apdu/apdu_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto *begin = reinterpret_cast<const char *>(data);
  InitAPDU *init = nullptr;
  readInitAPDU(&init, begin, begin + size);
  freeInitAPDU(init);
  return 0;
}
