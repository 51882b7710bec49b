// Reads arbitrary bytes as an encoded type-1 query and rebuilds its documents.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/text_query.h"
#include "quor/util/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  auto *bytes = static_cast<char *>(fs_malloc(size));
  if (size > 0) std::memcpy(bytes, data, size);
  any *query = makeAny(static_cast<uint32_t>(size), bytes);
  freeList(readQUORTextQuery(query), freeDocObj);
  freeAny(query);
  return 0;
}
