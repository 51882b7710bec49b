// Reads arbitrary bytes as an encoded document identifier and derives the
// local file name from it, as a server's identifier would be.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quor/profile/docid.h"
#include "quor/util/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  auto *bytes = static_cast<char *>(fs_malloc(size));
  if (size > 0) std::memcpy(bytes, data, size);
  any *raw = makeAny(static_cast<uint32_t>(size), bytes);
  freeDocID(docIDFromAny(raw));
  char filename[kLocalFileNameSize];
  int32_t start = 0;
  int32_t end = 0;
  local_id_to_file(raw, filename, &start, &end);
  freeAny(raw);
  return 0;
}
