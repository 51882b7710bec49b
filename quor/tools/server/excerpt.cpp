// Cutting an example document to the lines or bytes a request names.
#include <algorithm>

#include "quor/profile/docobj.h"
#include "quor/tools/server/search_engine.h"
#include "quor/tools/server/words.h"

std::string excerptOf(const std::string &text, const Example &example) {
  if (example.chunkCode == kChunkLines) return std::string(linesOf(text, example.chunkStart, example.chunkEnd));
  if (example.chunkCode == kChunkBytes) {
    // For a text of 10 bytes, a chunk from 8 to 50 gives the last 2 bytes, and one starting past
    // the end gives an empty string.
    auto size = static_cast<int64_t>(text.size());
    int64_t start = std::clamp<int64_t>(example.chunkStart, 0, size);
    int64_t end = std::clamp<int64_t>(example.chunkEnd, start, size);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  }
  // Any other chunk code makes the whole document the example.
  return text;
}
