// The limits of one retrieval, and how many of its chunk requests are on the
// way at once, read from the environment at every call:
//   QUOR_DOCUMENT_LIMIT     the most bytes a document may have, as the title
//                           lists it and as the answers bring it: a whole
//                           number, optionally followed by K, M or G (powers
//                           of 1024); 256M by default
//   QUOR_RETRIEVAL_TIMEOUT  seconds (fractions allowed) from the start of a
//                           GET_DOCUMENT call to its end; 300 by default
//   QUOR_REQUESTS_AHEAD     chunk requests sent before their answers have
//                           come, 1 to 64; 16 by default (1: one round trip
//                           a chunk, for a server that drops what follows
//                           the request it reads)
#ifndef QUOR_API_RETRIEVAL_LIMITS_H
#define QUOR_API_RETRIEVAL_LIMITS_H

#include <cstdint>

struct RetrievalLimits {
  int64_t documentBytes;
  int32_t wholeMs;
  int32_t requestsAhead;
};

RetrievalLimits retrievalLimits();

// The environment variable's bytes; fallback when unset or not a positive
// whole number (with its suffix) of at most 1T.
int64_t bytesFrom(const char *variable, int64_t fallback);

// The environment variable's whole number from 1 to most; fallback when it
// is unset or anything else.
int32_t countFrom(const char *variable, int32_t fallback, int32_t most);

#endif
