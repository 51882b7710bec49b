// Reads arbitrary bytes as a SearchResponse APDU with its Quor records.
#include <cstddef>
#include <cstdint>

#include "quor/apdu/apdu_search_response.h"
#include "quor/profile/search_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto *begin = reinterpret_cast<const char *>(data);
  SearchResponseAPDU *response = nullptr;
  if (readSearchResponseAPDU(&response, begin, begin + size) != nullptr)
    freeQUORSearchResponse(response->DatabaseDiagnosticRecords);
  freeSearchResponseAPDU(response);
  return 0;
}
