// What one request may ask of the server, whatever the engine, so that no
// client can make it read, score or hold without bound.
#ifndef QUOR_TOOLS_SERVER_REQUEST_CAPS_H
#define QUOR_TOOLS_SERVER_REQUEST_CAPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quor/tools/server/search_engine.h"

// The most hits one search returns: the client library keeps 500 titles.
constexpr size_t kMostHits = 500;
// The most distinct example documents one search reads; more are ignored.
constexpr size_t kMostExamples = 100;
// The most bytes read of one example, and of all examples of one search.
constexpr int64_t kMostExampleBytes = int64_t{1} << 20;
constexpr int64_t kMostExampleBytesInAll = int64_t{8} << 20;

// The examples with each distinct one (same file, range and chunk) kept
// once, in order, at most kMostExamples.
std::vector<Example> distinctExamples(const std::vector<Example> &examples);

#endif
