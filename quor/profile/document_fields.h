// The fields the six document records share, described by tables so that
// one writer, one reader and one release serve every record kind.
#ifndef QUOR_PROFILE_DOCUMENT_FIELDS_H
#define QUOR_PROFILE_DOCUMENT_FIELDS_H

#include <cstddef>
#include <cstdint>

#include "quor/codec/tags.h"

enum class FieldKind { Any, Number, String, Types };

// One field of a record: its tag, its element and where it sits in the record.
struct DocumentField {
  data_tag tag;
  FieldKind kind;
  size_t offset;
};

// A record kind: its header tag, default body size and fields in record order.
struct DocumentLayout {
  data_tag headerTag;
  uint32_t defaultBodySize;
  const DocumentField *fields;
  size_t fieldCount;
};

// Writes record as a user-information record, fields in layout order, absent
// ones omitted. Null when it does not fit.
char *writeDocumentRecord(const DocumentLayout &layout, const void *record, char *buffer, int32_t *len);

// Reads a record of layout into a new zeroed block of recordSize bytes
// (numbers starting at -1). Position after, or null (*record null, all read
// released, readErrorPosition at a refused element) when malformed or past end.
const char *readDocumentRecord(const DocumentLayout &layout, size_t recordSize, void **record, const char *buffer,
                               const char *end);

// Releases what the fields of record own and the record; null is ignored.
void freeDocumentRecord(const DocumentLayout &layout, void *record);

#endif
