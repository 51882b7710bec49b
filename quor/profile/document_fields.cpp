/*
 * Writes, reads and releases any record that a DocumentLayout describes, reaching each member
 * through its byte offset and choosing the codec call by its kind. Writing walks the table from
 * first to last, while reading looks up each arriving tag in it, so elements may come in any
 * order. Reading and releasing share releaseField, which keeps repeated elements and failed reads
 * from leaking.
 */
#include "quor/profile/document_fields.h"

#include "quor/codec/any.h"
#include "quor/codec/lists.h"
#include "quor/codec/numbers.h"
#include "quor/codec/strings.h"
#include "quor/profile/type_block.h"
#include "quor/profile/user_info_header.h"
#include "quor/util/memory.h"

namespace {

// T must be the member's real type, since nothing checks it against the offset. This overload
// returns a reference so that readers can store into the member; the const one returns a copy.
template <typename T>
T &fieldOf(void *record, const DocumentField &field) {
  return *reinterpret_cast<T *>(static_cast<char *>(record) + field.offset);
}

template <typename T>
T fieldOf(const void *record, const DocumentField &field) {
  return *reinterpret_cast<const T *>(static_cast<const char *>(record) + field.offset);
}

char *writeField(const DocumentField &field, const void *record, char *at, int32_t *len) {
  switch (field.kind) {
    case FieldKind::Any:
      return writeAny(fieldOf<any *>(record, field), field.tag, at, len);
    case FieldKind::Number:
      return writeNum(fieldOf<int32_t>(record, field), field.tag, at, len);
    case FieldKind::String:
      return writeString(fieldOf<char *>(record, field), field.tag, at, len);
    case FieldKind::Types:
      return writeTypeBlock(fieldOf<char **>(record, field), field.tag, at, len);
  }
  return nullptr;
}

void releaseField(const DocumentField &field, void *record) {
  switch (field.kind) {
    case FieldKind::Any:
      freeAny(fieldOf<any *>(record, field));
      break;
    case FieldKind::Number:
      break;
    case FieldKind::String:
      fs_free(fieldOf<char *>(record, field));
      break;
    case FieldKind::Types:
      freeStringList(fieldOf<char **>(record, field));
      break;
  }
}

// Reads one element into its field, replacing an earlier value.
const char *readField(const DocumentField &field, void *record, const char *at, const char *end) {
  // Frees the first value when a tag comes twice, so the last one wins. The member itself is not
  // cleared, so the reader below has to overwrite it.
  releaseField(field, record);
  switch (field.kind) {
    case FieldKind::Any:
      return readAny(&fieldOf<any *>(record, field), at, end);
    case FieldKind::Number:
      return readNum(&fieldOf<int32_t>(record, field), at, end);
    case FieldKind::String:
      return readString(&fieldOf<char *>(record, field), at, end);
    case FieldKind::Types:
      return readTypeBlock(&fieldOf<char **>(record, field), at, end);
  }
  return nullptr;
}

const DocumentField *fieldWithTag(const DocumentLayout &layout, data_tag tag) {
  for (size_t i = 0; i < layout.fieldCount; i++)
    if (layout.fields[i].tag == tag) return &layout.fields[i];
  return nullptr;
}

char *writeFields(const DocumentLayout &layout, const void *record, char *at, int32_t *len) {
  // A null from one field is handed on to the next writer and must come out as the final result.
  for (size_t i = 0; i < layout.fieldCount; i++) at = writeField(layout.fields[i], record, at, len);
  return at;
}

}  // namespace

char *writeDocumentRecord(const DocumentLayout &layout, const void *record, char *buffer, int32_t *len) {
  return writeUserInfoRecord(layout.headerTag, layout.defaultBodySize, buffer, len,
                             [&](char *body, int32_t *free) { return writeFields(layout, record, body, free); });
}

const char *readDocumentRecord(const DocumentLayout &layout, size_t recordSize, void **record, const char *buffer,
                               const char *end) {
  *record = nullptr;
  void *read = fs_malloc(recordSize);
  // Numbers have no null, so -1 marks one that was not sent and a transmitted 0 stays distinct.
  for (size_t i = 0; i < layout.fieldCount; i++)
    if (layout.fields[i].kind == FieldKind::Number) fieldOf<int32_t>(read, layout.fields[i]) = -1;
  const char *at = readUserInfoRecord(buffer, end, [&layout, read](const char *element, const char *bodyEnd) {
    // An unknown tag is refused, which fails the whole record. The layout's header tag is not
    // compared here, so the caller must choose the matching layout.
    const DocumentField *field = fieldWithTag(layout, peekTag(element, bodyEnd));
    return field != nullptr ? readField(*field, read, element, bodyEnd) : refuseElement(element);
  });
  if (at == nullptr) {
    freeDocumentRecord(layout, read);
    return nullptr;
  }
  *record = read;
  return at;
}

void freeDocumentRecord(const DocumentLayout &layout, void *record) {
  if (record == nullptr) return;
  // After a partial read the unread pointers are still null from the zeroed block.
  for (size_t i = 0; i < layout.fieldCount; i++) releaseField(layout.fields[i], record);
  fs_free(record);
}
