// Reads arbitrary bytes as an InitResponse APDU with its Quor record.
#include <cstddef>
#include <cstdint>

#include "quor/apdu/apdu_init.h"
#include "quor/profile/quor_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto *begin = reinterpret_cast<const char *>(data);
  InitResponseAPDU *response = nullptr;
  if (readInitResponseAPDU(&response, begin, begin + size) != nullptr)
    freeQUORInitResponse(response->UserInformationField);
  freeInitResponseAPDU(response);
  return 0;
}
