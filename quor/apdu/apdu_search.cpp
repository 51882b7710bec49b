/*
 * Encodes and decodes a search together with the query that follows it. Three bounds and the
 * replace flag go by position; tagged elements then carry the names, query type and reference,
 * which the reader accepts in any order. In memory a name list is a null-terminated array, while
 * in the encoding it is one string with separator characters, and the join and split helpers
 * convert between the two. The form of the query depends on QueryType, so the fixed part must be
 * read before it.
 */
#include "quor/apdu/apdu_search.h"

#include <cstring>
#include <string>

#include "quor/apdu/apdu_frame.h"
#include "quor/apdu/user_info.h"
#include "quor/codec/binary_int.h"
#include "quor/codec/lists.h"
#include "quor/codec/strings.h"
#include "quor/profile/quor_search.h"
#include "quor/util/memory.h"

namespace {

constexpr pdu_type kSearchType = 22;
constexpr uint32_t kBoundSize = 3;
// Names must not contain either separator: joining does not escape them, so splitting would cut
// the name there.
constexpr char kNameSeparator = 0x1F;
constexpr char kPairSeparator = 0x1E;

enum : data_tag {
  kReferenceIDTag = 2,
  kResultSetNameTag = 17,
  kDatabaseNamesTag = 18,
  kElementSetNamesTag = 19,
  kQueryTypeTag = 20,
};

// Joins names with 0x1F; null for a null or empty list.
char *joinDatabaseNames(char *const *names) {
  if (listLength(names) == 0) return nullptr;
  std::string joined;
  for (size_t i = 0; names[i] != nullptr; i++) {
    if (i > 0) joined += kNameSeparator;
    joined += names[i];
  }
  return s_strdup(joined.c_str());
}

// One name becomes 0x1F and the name; pairs become database 0x1F element-set
// with 0x1E between pairs. Null for a null or empty list.
char *joinElementSetNames(char *const *names) {
  size_t count = listLength(names);
  if (count == 0) return nullptr;
  std::string joined;
  if (count == 1) {
    // The leading separator marks a lone name that belongs to no database: F becomes 0x1F F, and
    // splitElementSetNames tests for that first.
    joined = std::string(1, kNameSeparator) + names[0];
  } else {
    // The names db1, F, db2, B become db1 0x1F F 0x1E db2 0x1F B. Testing i + 1 keeps names[i + 1]
    // inside the list; with three names the third has no partner and is not written.
    for (size_t i = 0; i + 1 < count; i += 2) {
      if (i > 0) joined += kPairSeparator;
      joined += std::string(names[i]) + kNameSeparator + names[i + 1];
    }
  }
  return s_strdup(joined.c_str());
}

char **appendCopy(char **list, const std::string &text) { return appendToList(list, s_strdup(text.c_str())); }

// Splits at every 0x1F, dropping empty names.
char **splitDatabaseNames(const char *joined) {
  char **names = nullptr;
  std::string name;
  for (const char *c = joined;; c++) {
    // The terminator is treated like a separator so that the last name is stored too: a 0x1F 0x1F
    // b gives a and b. If no name is found the result stays null.
    if (*c == kNameSeparator || *c == '\0') {
      if (!name.empty()) names = appendCopy(names, name);
      name.clear();
      if (*c == '\0') break;
    } else {
      name += *c;
    }
  }
  return names;
}

// Undoes joinElementSetNames. Each turn of the loop adds exactly two entries, which keeps database
// and element set paired: db1 without a 0x1F gives db1 and an empty name. Empty text gives a null
// list.
char **splitElementSetNames(const char *joined) {
  if (joined[0] == kNameSeparator) return appendCopy(nullptr, joined + 1);
  char **names = nullptr;
  const char *c = joined;
  while (*c != '\0') {
    const char *database = c;
    while (*c != '\0' && *c != kNameSeparator) c++;
    names = appendCopy(names, std::string(database, c));
    if (*c == kNameSeparator) c++;
    const char *elementSet = c;
    while (*c != '\0' && *c != kPairSeparator) c++;
    names = appendCopy(names, std::string(elementSet, c));
    if (*c == kPairSeparator) c++;
  }
  return names;
}

char *writeFixedPart(const SearchAPDU *search, char *at, int32_t *len) {
  at = writePDUType(kSearchType, at, len);
  at = writeBinaryInteger(search->SmallSetUpperBound, kBoundSize, at, len);
  at = writeBinaryInteger(search->LargeSetLowerBound, kBoundSize, at, len);
  at = writeBinaryInteger(search->MediumSetPresentNumber, kBoundSize, at, len);
  at = writeBoolean(search->ReplaceIndicator, at, len);
  at = writeString(search->ResultSetName, kResultSetNameTag, at, len);
  // The joined text is needed only while its bytes are written to the buffer, so it is freed at
  // once, whether or not the write succeeded.
  char *databases = joinDatabaseNames(search->DatabaseNames);
  at = writeString(databases, kDatabaseNamesTag, at, len);
  fs_free(databases);
  at = writeString(search->QueryType, kQueryTypeTag, at, len);
  char *elements = joinElementSetNames(search->ElementSetNames);
  at = writeString(elements, kElementSetNamesTag, at, len);
  fs_free(elements);
  return writeAny(search->ReferenceID, kReferenceIDTag, at, len);
}

// Reads a joined name list into a new list, replacing an earlier one.
template <typename Split>
const char *readNameList(char ***list, Split split, const char *at, const char *end) {
  char *joined = nullptr;
  at = readString(&joined, at, end);
  if (at == nullptr) return nullptr;
  // The old list is dropped only after the new text has been read; on failure it stays in the
  // record for freeSearchAPDU to release.
  freeStringList(*list);
  *list = split(joined);
  fs_free(joined);
  return at;
}

const char *readOptionalField(SearchAPDU *search, const char *at, const char *end) {
  switch (peekTag(at, end)) {
    case kResultSetNameTag:
      return readStringReplacing(&search->ResultSetName, at, end);
    case kDatabaseNamesTag:
      return readNameList(&search->DatabaseNames, splitDatabaseNames, at, end);
    case kElementSetNamesTag:
      return readNameList(&search->ElementSetNames, splitElementSetNames, at, end);
    case kQueryTypeTag:
      return readStringReplacing(&search->QueryType, at, end);
    case kReferenceIDTag:
      return readAnyReplacing(&search->ReferenceID, at, end);
    default:
      return refuseElement(at);
  }
}

// The four leading values carry no tags, so this order must match writeFixedPart: three 3-byte
// integers, then the flag.
const char *readFixedPart(SearchAPDU *search, const char *at, const char *fixedEnd) {
  at = readBinaryInteger(&search->SmallSetUpperBound, kBoundSize, at, fixedEnd);
  at = readBinaryInteger(&search->LargeSetLowerBound, kBoundSize, at, fixedEnd);
  at = readBinaryInteger(&search->MediumSetPresentNumber, kBoundSize, at, fixedEnd);
  at = readBoolean(&search->ReplaceIndicator, at, fixedEnd);
  while (at != nullptr && at < fixedEnd) at = readOptionalField(search, at, fixedEnd);
  return at;
}

void freeSearchFields(SearchAPDU *search) {
  fs_free(search->ResultSetName);
  freeStringList(search->DatabaseNames);
  fs_free(search->QueryType);
  freeStringList(search->ElementSetNames);
  freeAny(search->ReferenceID);
}

}  // namespace

SearchAPDU *makeSearchAPDU(int32_t small, int32_t large, int32_t medium, int32_t replace, const char *name,
                           char *const *databases, const char *type, char *const *elements, const any *refID,
                           void *queryInfo) {
  auto *search = static_cast<SearchAPDU *>(fs_malloc(sizeof(SearchAPDU)));
  search->PDUType = kSearchType;
  search->SmallSetUpperBound = small;
  search->LargeSetLowerBound = large;
  search->MediumSetPresentNumber = medium;
  search->ReplaceIndicator = replace;
  search->ResultSetName = s_strdup(name);
  search->DatabaseNames = copyStringList(databases);
  search->QueryType = s_strdup(type);
  search->ElementSetNames = copyStringList(elements);
  search->ReferenceID = duplicateAny(refID);
  search->Query = queryInfo;
  return search;
}

// Query is left alone, so after a successful readSearchAPDU the caller has to release the decoded
// query separately.
void freeSearchAPDU(SearchAPDU *search) {
  if (search == nullptr) return;
  freeSearchFields(search);
  fs_free(search);
}

char *writeSearchAPDU(const SearchAPDU *search, char *buffer, int32_t *len) {
  char *at = beginApdu(buffer, len);
  at = endApdu(buffer, writeFixedPart(search, at, len), len);
  if (at == nullptr || search->Query == nullptr) return at;
  return writeSearchInfo(search, at, len);
}

const char *readSearchAPDU(SearchAPDU **search, const char *buffer, const char *end) {
  *search = nullptr;
  const char *fixedEnd = nullptr;
  auto *read = static_cast<SearchAPDU *>(fs_malloc(sizeof(SearchAPDU)));
  read->PDUType = kSearchType;
  const char *at = readApduFrame(buffer, end, kSearchType, &fixedEnd);
  at = readFixedPart(read, at, fixedEnd);
  // Query is a void pointer whose real type follows from QueryType, so the bytes ahead are checked
  // against that type before they are decoded. A mismatch is handled like malformed input.
  if (at != nullptr && searchInfoMatchesQueryType(read->QueryType, at, end))
    at = readSearchInfo(&read->Query, at, end);
  else
    at = nullptr;
  if (at == nullptr) {
    freeSearchAPDU(read);
    return nullptr;
  }
  *search = read;
  return at;
}
