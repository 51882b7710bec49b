// How quor-index stores a file in the Xapian database and how quor-server
// reads it back: one document per file, found by a unique term made from
// its name, with what the server lists and checks in the document data.
#ifndef QUOR_TOOLS_SHARED_INDEX_RECORD_H
#define QUOR_TOOLS_SHARED_INDEX_RECORD_H

#include <cstdint>
#include <optional>
#include <string>

struct IndexRecord {
  std::string root;  // the canonical folder the file was indexed under
  std::string name;  // relative to root, '/'-separated
  int64_t size = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  std::string headline;  // the first non-empty line
};

// The term that names exactly one indexed file.
std::string uniqueTermOf(const std::string &name);

// Stemmed terms carry this prefix (the indexer adds both forms of a word).
constexpr char kStemmedPrefix = 'Z';

// The document data holding record, and the record read back from it
// (nothing when the data was not written by encodeRecord).
std::string encodeRecord(const IndexRecord &record);
std::optional<IndexRecord> decodeRecord(const std::string &data);

// The stemming language of the index and of its queries.
constexpr const char *kStemLanguage = "english";

#endif
