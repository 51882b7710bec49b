/*
 * Stores a list of type names as one tagged block with its byte count in front, and reads it back
 * name by name.
 */
#include "quor/profile/type_block.h"

#include "quor/codec/lists.h"
#include "quor/codec/strings.h"

namespace {

constexpr data_tag kTypeNameTag = 133;

}  // namespace

char *writeTypeBlock(char *const *types, data_tag tag, char *buffer, int32_t *len) {
  if (types == nullptr) return buffer;
  // The count precedes the names, so their encoded sizes are summed first, with the same tag the
  // second loop writes.
  uint32_t total = 0;
  for (size_t i = 0; types[i] != nullptr; i++) total += writtenStringSize(kTypeNameTag, types[i]);
  char *at = writeTagAndLength(tag, total, buffer, len);
  for (size_t i = 0; types[i] != nullptr; i++) at = writeString(types[i], kTypeNameTag, at, len);
  return at;
}

const char *readTypeBlock(char ***types, const char *buffer, const char *end) {
  *types = nullptr;
  data_tag tag = 0;
  uint32_t total = 0;
  const char *at = readTagAndLength(&tag, &total, buffer, end);
  if (at == nullptr) return nullptr;
  const char *blockEnd = at + total;
  char **read = nullptr;
  while (at != nullptr && at < blockEnd) {
    char *name = nullptr;
    // Bounded by blockEnd, not end, to keep a name within its block.
    at = readString(&name, at, blockEnd);
    if (at != nullptr) read = appendToList(read, name);
  }
  if (at == nullptr) {
    freeStringList(read);
    return nullptr;
  }
  *types = read;
  // An empty block also leaves *types null; the non-null position tells it from a failure.
  return at;
}
