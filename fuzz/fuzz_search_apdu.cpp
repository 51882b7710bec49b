// Reads arbitrary bytes as a Search APDU with its query (server side).
#include <cstddef>
#include <cstdint>

#include "quor/apdu/apdu_search.h"
#include "quor/profile/quor_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto *begin = reinterpret_cast<const char *>(data);
  SearchAPDU *search = nullptr;
  if (readSearchAPDU(&search, begin, begin + size) == nullptr) return 0;
  freeSearchInfo(search->QueryType, search->Query);
  freeSearchAPDU(search);
  return 0;
}
