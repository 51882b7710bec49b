// Answering the requests of one session: Init, keyword search and
// retrieval by byte range.
#ifndef QUOR_TOOLS_SERVER_REPLIES_H
#define QUOR_TOOLS_SERVER_REPLIES_H

#include <cstdint>
#include <string>

#include "quor/tools/server/session.h"

struct QUORSearchResponse;
struct SearchAPDU;

// What the client's Init fixed for the rest of the session.
struct SessionLimits {
  int32_t responseLimit = 30000;  // the largest response APDU the client takes
};

// What a request asked and what it got, for the server's log.
struct RequestReport {
  const char *kind = "unknown";  // "init", "search" or "retrieve"
  std::string database;          // the first it names
  std::string subject;           // the seed words, or the document retrieved
  const char *counted = nullptr; // "hits" or "bytes", with count
  int64_t count = 0;
  std::string diagnostic;        // the code the server answered with, if any
};

// Writes the response to the request APDU of length bytes at out (room for
// kServerMessageLimit bytes); its length, or 0 when the request is not one
// the server understands (the session then ends). report tells what it was.
int32_t answerRequest(ServerContext &context, SessionLimits &limits, const char *apdu, int32_t length, char *out,
                      RequestReport &report);

// True when the request APDU is an Init, which is answered without the
// engine (and so at once, on the event loop).
bool isInitRequest(const char *apdu, int32_t length);

// The response to an Init; 0 when it cannot be read.
int32_t answerInit(SessionLimits &limits, const char *apdu, const char *end, char *out);

// The response to a keyword search (query type other than "1").
int32_t answerKeywordSearch(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search,
                            char *out, RequestReport &report);

// The response to a retrieval (query type "1").
int32_t answerRetrieval(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search, char *out,
                        RequestReport &report);

// A response carrying only the diagnostic code and text.
int32_t answerWithDiagnostic(const SessionLimits &limits, const SearchAPDU *search, const char *code, const char *text,
                             char *out);

// Writes a SearchResponse with these records into out within the client's
// limit; its length, or 0 when it does not fit. The records stay the caller's.
int32_t writeResponse(const SessionLimits &limits, const SearchAPDU *search, int32_t resultCount,
                      QUORSearchResponse *records, char *out);

#endif
