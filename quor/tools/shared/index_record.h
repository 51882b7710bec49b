// How quor-index stores a file in the Xapian database and how quor-server
// reads it back: one document per file, found by a unique term made from
// its name, with what the server lists and checks in the document data.
#ifndef QUOR_TOOLS_SHARED_INDEX_RECORD_H
#define QUOR_TOOLS_SHARED_INDEX_RECORD_H

#include <cstdint>
#include <optional>
#include <string>

#include "quor/tools/shared/text_encoding.h"

struct IndexRecord {
  std::string root;  // the canonical folder the file was indexed under
  std::string name;  // relative to root, '/'-separated
  int64_t size = 0;
  int64_t modified = 0;                         // nanoseconds since the epoch
  TextEncoding encoding = TextEncoding::kUtf8;  // what the file was read as
  std::string headline;
};

// The term that names exactly one indexed file.
std::string uniqueTermOf(const std::string &name);

// The document data holding record, and the record read back from it
// (nothing when the data was not written by encodeRecord).
std::string encodeRecord(const IndexRecord &record);
std::optional<IndexRecord> decodeRecord(const std::string &data);

#endif
