// Making and reading the server's document identifiers.
#include "quor/tools/server/document_ids.h"

#include "quor/codec/any.h"
#include "quor/profile/docid.h"

any *identifierOf(const Document &document, const std::string &host, const std::string &database) {
  DocID *id = makeDocID();
  id->originalServer = stringToAny(host.c_str());
  id->originalDatabase = stringToAny(database.c_str());
  // A document a/b.txt of 1234 bytes gets "0 1234 a/b.txt", the whole file as a range.
  std::string local = "0 " + std::to_string(document.size) + " " + document.name;
  id->originalLocalID = stringToAny(local.c_str());
  id->copyrightDisposition = -1;
  any *encoded = anyFromDocID(id);
  // The caller gets the encoded form; the DocID was needed just to build it.
  freeDocID(id);
  return encoded;
}

std::optional<DocumentRange> rangeNamedBy(const any *identifier) {
  if (identifier == nullptr) return std::nullopt;
  // Collection::list refuses names that would not fit in this size with their terminating zero.
  char name[kLocalFileNameSize] = {};
  int32_t start = 0;
  int32_t end = 0;
  if (local_id_to_file(identifier, name, &start, &end) != 1) return std::nullopt;
  return DocumentRange{name, start, end};
}
