// The type block of a document record: tag 132, the total size of its
// entries, then each type name as a string with tag 133.
#ifndef QUOR_PROFILE_TYPE_BLOCK_H
#define QUOR_PROFILE_TYPE_BLOCK_H

#include <cstdint>

#include "quor/codec/tags.h"

// Writes the list under tag; nothing for a null list, the tag and length 0
// for an empty one. Null when it does not fit.
char *writeTypeBlock(char *const *types, data_tag tag, char *buffer, int32_t *len);

// Reads a type block into a new list (null when it holds no names); position
// after, or null (*types null) when an entry overruns the block or the block
// runs past end.
const char *readTypeBlock(char ***types, const char *buffer, const char *end);

#endif
