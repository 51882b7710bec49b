#include "quor/profile/docid.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "quor/codec/numbers.h"
#include "quor/codec/tags.h"
#include "quor/profile/structured_text_reader.h"
#include "quor/profile/structured_text_writer.h"
#include "quor/util/memory.h"
#include "quor/util/report.h"

namespace {

constexpr data_tag kDispositionTag = 7;
constexpr int32_t kNoDisposition = -1;

// The six identifiers in field order, with their tags (1 to 6) and keywords.
struct IdentifierField {
  data_tag tag;
  const char *keyword;
  any *DocID::*member;
};

// A row added here reaches every loop below, but its tag must differ from kDispositionTag, since
// docIDFromAny looks in the table first.
constexpr IdentifierField kIdentifierFields[] = {
    {1, ":original-server", &DocID::originalServer},           {2, ":original-database", &DocID::originalDatabase},
    {3, ":original-local-id", &DocID::originalLocalID},        {4, ":distributor-server", &DocID::distributorServer},
    {5, ":distributor-database", &DocID::distributorDatabase}, {6, ":distributor-local-id", &DocID::distributorLocalID},
};

const IdentifierField *field_with_tag(data_tag tag) {
  for (const IdentifierField &field : kIdentifierFields) {
    if (field.tag == tag) {
      return &field;
    }
  }
  return nullptr;
}

const IdentifierField *field_with_keyword(const char *keyword) {
  for (const IdentifierField &field : kIdentifierFields) {
    if (std::strcmp(field.keyword, keyword) == 0) {
      return &field;
    }
  }
  return nullptr;
}

void clear_identifiers(DocID *doc) {
  for (const IdentifierField &field : kIdentifierFields) {
    freeAny(doc->*field.member);
    // Nulling the member lets the record be refilled or freed later without a second release.
    doc->*field.member = nullptr;
  }
}

// The whole of text as a decimal number within 32 bits.
bool parse_number(const char *text, int32_t *number) {
  // strtol would accept empty text as 0 with nothing left over, so it is refused here.
  if (*text == '\0') {
    return false;
  }
  char *after = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  long value = std::strtol(text, &after, 10);
  // The explicit range matters where long has 64 bits: 2147483648 parses there without ERANGE but
  // does not fit. Trailing characters, as in "12x", are refused too.
  if (*after != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return false;
  }
  *number = static_cast<int32_t>(value);
  return true;
}

char *find_white_space(char *text) {
  while (*text != '\0' && !std::isspace(static_cast<unsigned char>(*text))) {
    ++text;
  }
  return *text == '\0' ? nullptr : text;
}

// Splits "start end file-name" (single white-space characters between the
// parts); false when the text does not have that form.
bool split_local_id(char *text, char *filename, int32_t *start_character, int32_t *end_character) {
  // "0 2500 my notes" gives 0, 2500 and "my notes": only the first two white-space characters cut,
  // so the name may contain more. A doubled space after the start leaves an empty end and fails.
  // The text is cut in place even on failure, while the outputs are set only on success.
  char *first_cut = find_white_space(text);
  if (first_cut == nullptr) {
    return false;
  }
  *first_cut = '\0';
  char *second_cut = find_white_space(first_cut + 1);
  if (second_cut == nullptr) {
    return false;
  }
  *second_cut = '\0';
  const char *name = second_cut + 1;
  size_t name_length = std::strlen(name);
  int32_t start = 0;
  int32_t end = 0;
  if (!parse_number(text, &start) || !parse_number(first_cut + 1, &end) || name_length == 0 ||
      name_length >= static_cast<size_t>(kLocalFileNameSize)) {
    return false;
  }
  std::memcpy(filename, name, name_length + 1);
  *start_character = start;
  *end_character = end;
  return true;
}

}  // namespace

// The code relies on zeroed memory here: null members can be cleared or replaced at once, and the
// disposition starts at 0, which is a set value, not kNoDisposition.
DocID *makeDocID() { return static_cast<DocID *>(fs_malloc(sizeof(DocID))); }

void freeDocID(DocID *doc) {
  if (doc == nullptr) {
    return;
  }
  clear_identifiers(doc);
  fs_free(doc);
}

// This and the next two getters prefer the distributor's value and fall back to the original one.
// The result still belongs to doc and must not be used after freeDocID.
any *GetServer(const DocID *doc) {
  return doc->distributorServer != nullptr ? doc->distributorServer : doc->originalServer;
}

any *GetDatabase(const DocID *doc) {
  return doc->distributorDatabase != nullptr ? doc->distributorDatabase : doc->originalDatabase;
}

any *GetLocalID(const DocID *doc) {
  return doc->distributorLocalID != nullptr ? doc->distributorLocalID : doc->originalLocalID;
}

int32_t GetCopyrightDisposition(const DocID *doc) { return doc->copyrightDisposition; }

// Works in two passes, first adding up the element sizes and then writing into a buffer of exactly
// that size.
any *anyFromDocID(const DocID *docID) {
  if (docID == nullptr) {
    return nullptr;
  }
  uint32_t size = 0;
  for (const IdentifierField &field : kIdentifierFields) {
    size += writtenAnySize(field.tag, docID->*field.member);
  }
  // writtenNumSize counts bytes for -1 too, while writeNum skips it; without this test the buffer
  // would be too large and the check below would panic.
  if (docID->copyrightDisposition != kNoDisposition) {
    size += writtenNumSize(kDispositionTag, docID->copyrightDisposition);
  }
  char *bytes = static_cast<char *>(fs_malloc(size));
  int32_t left = static_cast<int32_t>(size);
  char *at = bytes;
  for (const IdentifierField &field : kIdentifierFields) {
    at = writeAny(docID->*field.member, field.tag, at, &left);
  }
  at = writeNum(docID->copyrightDisposition, kDispositionTag, at, &left);
  if (at == nullptr || left != 0) {
    panic("Implementation error: document identifier of %lu bytes did not fit", static_cast<unsigned long>(size));
  }
  return makeAny(size, bytes);
}

// Elements may come in any order, and a repeated identifier replaces the earlier one. One
// unreadable or unknown element discards the whole record.
DocID *docIDFromAny(const any *rawDocID) {
  if (rawDocID == nullptr) {
    return nullptr;
  }
  DocID *doc = makeDocID();
  const char *at = rawDocID->bytes;
  const char *end = at + rawDocID->size;
  while (at != nullptr && at < end) {
    // An incomplete tag peeks as 0, which matches no row and so ends in refuseElement.
    data_tag tag = peekTag(at, end);
    if (const IdentifierField *field = field_with_tag(tag)) {
      at = readAnyReplacing(&(doc->*field->member), at, end);
    } else if (tag == kDispositionTag) {
      at = readNum(&doc->copyrightDisposition, at, end);
    } else {
      at = refuseElement(at);
    }
  }
  if (at == nullptr) {
    freeDocID(doc);
    return nullptr;
  }
  return doc;
}

// Returns 1 for equal, the reverse of memcmp's convention. Two nulls are equal, but null and an
// empty any are not.
int32_t safeCmp(const any *a1, const any *a2) {
  if (a1 == nullptr || a2 == nullptr) {
    return a1 == a2 ? 1 : 0;
  }
  if (a1->size != a2->size) {
    return 0;
  }
  return a1->size == 0 || std::memcmp(a1->bytes, a2->bytes, a1->size) == 0 ? 1 : 0;
}

int32_t cmpDocIDs(const DocID *d1, const DocID *d2) {
  if (d1 == nullptr || d2 == nullptr) {
    return d1 == d2 ? 1 : 0;
  }
  for (const IdentifierField &field : kIdentifierFields) {
    if (safeCmp(d1->*field.member, d2->*field.member) == 0) {
      return 0;
    }
  }
  return d1->copyrightDisposition == d2->copyrightDisposition ? 1 : 0;
}

void WriteDocID(const DocID *doc, std::FILE *file) {
  WriteNewline(file);
  WriteStartOfStruct("doc-id", file);
  for (const IdentifierField &field : kIdentifierFields) {
    if (doc->*field.member != nullptr) {
      WriteNewline(file);
      WriteSymbol(field.keyword, file);
      WriteAny(doc->*field.member, file);
    }
  }
  WriteNewline(file);
  WriteSymbol(":copyright-disposition", file);
  // Written even when it is -1, unlike in the packed form, where -1 is left out.
  WriteLong(doc->copyrightDisposition, file);
  WriteEndOfStruct(file);
}

// Old contents are dropped once the structure's start has been read. On a later failure doc keeps
// the fields read so far and still belongs to the caller.
int32_t ReadDocID(DocID *doc, std::FILE *file) {
  if (CheckStartOfStruct("doc-id", file) != kElementRead) {
    return 0;
  }
  clear_identifiers(doc);
  doc->copyrightDisposition = 0;
  for (;;) {
    char keyword[kStructNameSize];
    int32_t status = read_keyword(keyword, file);
    // The end of the enclosing structure is the one successful way out of the loop.
    if (status == kEnclosingEnded) {
      return 1;
    }
    if (status != kElementRead) {
      return 0;
    }
    if (const IdentifierField *field = field_with_keyword(keyword)) {
      // Reading into a fresh any keeps the present member intact if the read fails; on success a
      // repeated keyword replaces it.
      any *value = makeAny(0, nullptr);
      if (ReadAny(value, file) != kElementRead) {
        freeAny(value);
        return 0;
      }
      freeAny(doc->*field->member);
      doc->*field->member = value;
    } else if (std::strcmp(keyword, ":copyright-disposition") == 0) {
      if (ReadLong(file, &doc->copyrightDisposition) != kElementRead) {
        return 0;
      }
    } else {
      // The value of an unknown keyword is skipped so that the next pass starts at a keyword
      // again.
      SkipObject(file);
    }
  }
}

// Returns 1 when doc decodes and its local identifier splits, else 0 with the outputs untouched.
// filename must have room for kLocalFileNameSize characters, including the NUL.
int32_t local_id_to_file(const any *doc, char *filename, int32_t *start_character, int32_t *end_character) {
  DocID *decoded = docIDFromAny(doc);
  if (decoded == nullptr) {
    return 0;
  }
  // The copy is made before decoded is freed, because GetLocalID returns a pointer into it;
  // split_local_id also needs text it may cut.
  char *text = anyToString(GetLocalID(decoded));
  freeDocID(decoded);
  if (text == nullptr) {
    return 0;
  }
  bool split = split_local_id(text, filename, start_character, end_character);
  fs_free(text);
  return split ? 1 : 0;
}
