// What the server searches and retrieves from: the folder scanned at every
// query, or a Xapian index. The replies speak the protocol; an engine only
// ranks documents and reads their bytes.
#ifndef QUOR_TOOLS_SERVER_SEARCH_ENGINE_H
#define QUOR_TOOLS_SERVER_SEARCH_ENGINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quor/tools/server/document_ids.h"
#include "quor/tools/shared/collection.h"

// An example document of a request: the file range its identifier names,
// narrowed by the request to lines or bytes (chunk code of the protocol).
struct Example {
  DocumentRange range;
  int32_t chunkCode;
  int32_t chunkStart;
  int32_t chunkEnd;
};

// A request as the engines get it, already within the request caps
// (request_caps.h): examples distinct and no more than the cap, wanted at
// most the cap on hits; the byte caps on reading examples go with it.
struct SearchQuery {
  std::string seedWords;
  std::vector<Example> examples;
  size_t wanted;                  // the most hits to return
  int64_t exampleBytes;           // the most read of one example
  int64_t exampleBytesInAll;      // the most read of all examples
};

struct Hit {
  Document document;
  int32_t score;  // from 1 to 32767, higher is better
  std::string headline;
};

struct Ranking {
  std::vector<Hit> hits;  // best first, at most wanted
  int64_t matches;        // how many documents match (an estimate for an index)
};

// The bytes of a retrieval, or the diagnostic that refuses it.
struct Retrieved {
  std::optional<std::string> bytes;
  const char *code = nullptr;
  std::string diagnostic;
};

class SearchEngine {
 public:
  virtual ~SearchEngine() = default;
  // The documents matching query, best first; a diagnostic (code and text)
  // instead when the engine cannot answer.
  virtual Ranking search(const SearchQuery &query, std::string &diagnostic) = 0;
  // Bytes [start, end) of the named document.
  virtual Retrieved read(const std::string &name, int64_t start, int64_t end) = 0;
  // How many documents there are, for the start-up line.
  virtual int64_t documentCount() = 0;
};

// The part of an example's text that its chunk code names: the whole text,
// lines first to last (from 1, inclusive) or bytes [start, end).
std::string excerptOf(const std::string &text, const Example &example);

#endif
