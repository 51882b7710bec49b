/*
 * Drops repeated examples and stops at a cap, keeping the order they came in.
 */
#include "quor/tools/server/request_caps.h"

#include <set>
#include <string>
#include <tuple>

std::vector<Example> distinctExamples(const std::vector<Example> &examples, size_t most) {
  using Key = std::tuple<std::string, int64_t, int64_t, int32_t, int32_t, int32_t>;
  std::set<Key> seen;
  std::vector<Example> kept;
  for (const Example &example : examples) {
    // Tested before adding, so a most of 0 keeps none; repeats do not count towards it.
    if (kept.size() == most) break;
    Key key{example.range.name, example.range.start, example.range.end,
            example.chunkCode,  example.chunkStart,  example.chunkEnd};
    if (seen.insert(key).second) kept.push_back(example);
  }
  return kept;
}
