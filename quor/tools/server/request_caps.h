// What one request may ask of the server, whatever the engine, so that no
// client can make it read, score or hold without bound.
#ifndef QUOR_TOOLS_SERVER_REQUEST_CAPS_H
#define QUOR_TOOLS_SERVER_REQUEST_CAPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quor/tools/server/search_engine.h"

// The caps, each an option of the server; the defaults are sound for the
// client library, which keeps 500 titles.
struct RequestCaps {
  size_t mostHits = 500;                                 // hits one search returns
  size_t mostExamples = 100;                             // distinct example documents read; more are ignored
  int64_t mostExampleBytes = int64_t{1} << 20;           // read of one example
  int64_t mostExampleBytesInAll = int64_t{8} << 20;      // read of all examples of one search
};

// The examples with each distinct one (same file, range and chunk) kept
// once, in order, at most most.
std::vector<Example> distinctExamples(const std::vector<Example> &examples, size_t most);

#endif
