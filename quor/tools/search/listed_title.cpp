/*
 * Turns a DOC record into a title with readable names. The record's identifier bytes are wrapped
 * without copying and decoded, and the names are copied out before the decoded form is freed.
 * Whatever cannot be decoded leaves its names empty, while rank and record are still returned.
 */
#include "quor/tools/search/listed_title.h"

#include "quor/codec/any.h"
#include "quor/profile/docid.h"

namespace {

std::string textOf(const any *value) {
  return value == nullptr ? std::string() : std::string(value->bytes, value->size);
}

}  // namespace

ListedTitle listedTitle(int rank, const DOC &doc) {
  ListedTitle title{rank, doc, {}, {}, {}};
  // A size outside the record's own array must not reach the decoders, which would read past it.
  if (doc.doc_size <= 0 || doc.doc_size > static_cast<int32_t>(sizeof doc.doc_bytes)) return title;
  any raw = {static_cast<uint32_t>(doc.doc_size), const_cast<char *>(doc.doc_bytes)};
  DocID *id = docIDFromAny(&raw);
  if (id == nullptr) return title;
  title.server = textOf(GetServer(id));
  title.database = textOf(GetDatabase(id));
  title.document = textOf(GetLocalID(id));
  freeDocID(id);
  char name[kLocalFileNameSize];
  int32_t start = 0;
  int32_t end = 0;
  // Comes last so that a file name, when there is one, replaces the whole local identifier set
  // above.
  if (local_id_to_file(&raw, name, &start, &end) == 1) title.document = name;
  return title;
}
