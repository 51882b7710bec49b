/*
 * Turns query terms and whole queries into tagged bytes and back. TermType says which of a term's
 * other fields mean something; freeing, sizing and writing each switch on it and panic on an
 * unknown value. Reading goes the other way, from the tag at the front of the bytes to the type of
 * term to make. writeQuery first adds up the sizes of the terms, then writes them into one block
 * of that size; readQuery walks such a block term by term and gives up the whole list at the first
 * bad one.
 */
#include "quor/profile/query_terms.h"

#include <cstring>

#include "quor/codec/lists.h"
#include "quor/codec/strings.h"
#include "quor/util/memory.h"
#include "quor/util/report.h"

namespace {

// kAttributeValueTag has no case in readQueryTerm because the value is read right after the
// attribute list, as the second half of the same term.
enum : data_tag {
  kResultSetTag = 31,
  kAttributeListTag = 44,
  kAttributeValueTag = 45,
  kOperatorTag = 46,
};

constexpr int kAttributeCount = 6;
constexpr size_t kAttributeListSize = 18;  // six two-character codes, five blanks, NUL

// Copies at most size - 1 characters and ends the copy with NUL, so a three-byte field keeps "ab"
// of "abc". A null from gives an empty code.
void copyCode(char *to, size_t size, const char *from) {
  size_t i = 0;
  for (; from != nullptr && i + 1 < size && from[i] != '\0'; i++) to[i] = from[i];
  to[i] = '\0';
}

// Sets TermType alone. The caller fills in the fields of that type, and code that reads a term
// must check TermType before it touches them.
query_term *makeTerm(int32_t type) {
  auto *qt = static_cast<query_term *>(fs_malloc(sizeof(query_term)));
  qt->TermType = type;
  return qt;
}

[[noreturn]] void unknownTermType(const query_term *qt) {
  panic("Implementation error: Unknown term type %ld", static_cast<long>(qt->TermType));
}

// The order of the codes must stay the one in which attributeTermFrom hands them to
// makeAttributeTerm, or attributes would change places between writing and reading. Wider code
// fields would also need a larger kAttributeListSize, as strcat checks no bounds.
void joinAttributes(const query_term *qt, char (&list)[kAttributeListSize]) {
  const char *codes[kAttributeCount] = {qt->Use,       qt->Relation,   qt->Position,
                                        qt->Structure, qt->Truncation, qt->Completeness};
  list[0] = '\0';
  for (int i = 0; i < kAttributeCount; i++) {
    if (i > 0) std::strcat(list, " ");
    std::strcat(list, codes[i]);
  }
}

// Splits a blank-separated attribute list into exactly six codes.
query_term *attributeTermFrom(char *list, const any *value) {
  char *codes[kAttributeCount] = {};
  int count = 0;
  char *cursor = list;
  // Cuts the list in place: blanks become NUL, which ends the code before them, so "1 3" leaves
  // two pointers into list and a count of 2. A run of blanks separates like a single one, and
  // blanks at the end add no code.
  while (*cursor != '\0') {
    while (*cursor == ' ') *cursor++ = '\0';
    if (*cursor == '\0') break;
    // A seventh code refuses the list before codes could be overrun; fewer than six are refused
    // after the loop.
    if (count == kAttributeCount) return nullptr;
    codes[count++] = cursor;
    while (*cursor != '\0' && *cursor != ' ') cursor++;
  }
  if (count != kAttributeCount) return nullptr;
  return makeAttributeTerm(codes[0], codes[1], codes[2], codes[3], codes[4], codes[5], value);
}

// Needs *qt null on entry, as readQueryTerm leaves it. The final test looks at *qt and not at at,
// because a list without exactly six codes fails while at is still a good position.
const char *readAttributeTerm(query_term **qt, const char *at, const char *end) {
  char *list = nullptr;
  any *value = nullptr;
  at = readString(&list, at, end);
  at = readAny(&value, at, end);
  if (at != nullptr) *qt = attributeTermFrom(list, value);
  // Released on success too, since the new term holds its own copies of the codes and the value.
  fs_free(list);
  freeAny(value);
  return *qt != nullptr ? at : nullptr;
}

const char *readResultSetTerm(query_term **qt, const char *at, const char *end) {
  any *resultSet = nullptr;
  at = readAny(&resultSet, at, end);
  if (at != nullptr) *qt = makeResultSetTerm(resultSet);
  freeAny(resultSet);
  return at;
}

const char *readOperatorTerm(query_term **qt, const char *at, const char *end) {
  char *code = nullptr;
  at = readString(&code, at, end);
  if (at != nullptr) *qt = makeOperatorTerm(code);
  fs_free(code);
  return at;
}

}  // namespace

query_term *makeAttributeTerm(const char *use, const char *relation, const char *position, const char *structure,
                              const char *truncation, const char *completeness, const any *term) {
  query_term *qt = makeTerm(kAttributeTerm);
  copyCode(qt->Use, sizeof qt->Use, use);
  copyCode(qt->Relation, sizeof qt->Relation, relation);
  copyCode(qt->Position, sizeof qt->Position, position);
  copyCode(qt->Structure, sizeof qt->Structure, structure);
  copyCode(qt->Truncation, sizeof qt->Truncation, truncation);
  copyCode(qt->Completeness, sizeof qt->Completeness, completeness);
  qt->Term = duplicateAny(term);
  return qt;
}

query_term *makeResultSetTerm(const any *resultSet) {
  query_term *qt = makeTerm(kResultSetTerm);
  qt->ResultSetID = duplicateAny(resultSet);
  return qt;
}

query_term *makeOperatorTerm(const char *operatorCode) {
  query_term *qt = makeTerm(kOperatorTerm);
  copyCode(qt->Operator, sizeof qt->Operator, operatorCode);
  return qt;
}

void freeTerm(query_term *qt) {
  switch (qt->TermType) {
    case kAttributeTerm:
      freeAny(qt->Term);
      break;
    case kResultSetTerm:
      freeAny(qt->ResultSetID);
      break;
    case kOperatorTerm:
      break;
    default:
      unknownTermType(qt);
  }
  fs_free(qt);
}

char *writeQueryTerm(const query_term *qt, char *buffer, int32_t *len) {
  switch (qt->TermType) {
    case kAttributeTerm: {
      char list[kAttributeListSize];
      joinAttributes(qt, list);
      char *at = writeString(list, kAttributeListTag, buffer, len);
      // The value starts where the list ended, and both writes draw on the same len.
      return writeAny(qt->Term, kAttributeValueTag, at, len);
    }
    case kResultSetTerm:
      return writeAny(qt->ResultSetID, kResultSetTag, buffer, len);
    case kOperatorTerm:
      return writeString(qt->Operator, kOperatorTag, buffer, len);
    default:
      unknownTermType(qt);
  }
}

const char *readQueryTerm(query_term **qt, const char *buffer, const char *end) {
  *qt = nullptr;
  switch (peekTag(buffer, end)) {
    case kAttributeListTag:
      return readAttributeTerm(qt, buffer, end);
    case kResultSetTag:
      return readResultSetTerm(qt, buffer, end);
    case kOperatorTag:
      return readOperatorTerm(qt, buffer, end);
    default:
      return refuseElement(buffer);
  }
}

// Must mirror writeQueryTerm tag for tag, because writeQuery allocates exactly the sum of these
// sizes.
uint32_t getQueryTermSize(const query_term *qt) {
  switch (qt->TermType) {
    case kAttributeTerm: {
      char list[kAttributeListSize];
      joinAttributes(qt, list);
      return writtenStringSize(kAttributeListTag, list) + writtenAnySize(kAttributeValueTag, qt->Term);
    }
    case kResultSetTerm:
      return writtenAnySize(kResultSetTag, qt->ResultSetID);
    case kOperatorTerm:
      return writtenStringSize(kOperatorTag, qt->Operator);
    default:
      unknownTermType(qt);
  }
}

any *writeQuery(query_term *const *terms) {
  if (terms == nullptr) return nullptr;
  uint32_t size = 0;
  for (size_t i = 0; terms[i] != nullptr; i++) size += getQueryTermSize(terms[i]);
  auto *bytes = static_cast<char *>(fs_malloc(size));
  auto free = static_cast<int32_t>(size);
  char *at = bytes;
  for (size_t i = 0; terms[i] != nullptr; i++) at = writeQueryTerm(terms[i], at, &free);
  return makeAny(size, bytes);
}

query_term **readQuery(const any *info) {
  if (info == nullptr) return nullptr;
  const char *at = info->bytes;
  const char *end = info->bytes + info->size;
  auto **terms = static_cast<query_term **>(fs_malloc(sizeof(query_term *)));
  // The terms must fill info exactly: reading stops only when at meets end, so bytes left after a
  // term are taken for another term.
  while (at != end) {
    query_term *qt = nullptr;
    at = readQueryTerm(&qt, at, end);
    if (at == nullptr) {
      freeList(terms, freeTerm);
      return nullptr;
    }
    terms = appendToList(terms, qt);
  }
  return terms;
}
