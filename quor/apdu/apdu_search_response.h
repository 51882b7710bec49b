// The SearchResponse APDU: search status and counts, with a
// QUORSearchResponse (document records, diagnostics) as user information.
#ifndef QUOR_APDU_APDU_SEARCH_RESPONSE_H
#define QUOR_APDU_APDU_SEARCH_RESPONSE_H

#include <cstdint>

#include "quor/codec/any.h"
#include "quor/codec/bytes.h"

struct QUORSearchResponse;

struct SearchResponseAPDU {
  pdu_type PDUType;  // 23
  int32_t SearchStatus;
  int32_t ResultCount;
  int32_t NumberOfRecordsReturned;
  int32_t NextResultSetPosition;
  int32_t ResultSetStatus;  // -1 when not sent
  int32_t PresentStatus;    // -1 when not sent
  any *ReferenceID;
  QUORSearchResponse *DatabaseDiagnosticRecords;  // not owned
};

// A new SearchResponse; refID is copied, records stored as passed.
SearchResponseAPDU *makeSearchResponseAPDU(int32_t result, int32_t count, int32_t recordsReturned, int32_t nextPos,
                                           int32_t resultStatus, int32_t presentStatus, const any *refID,
                                           QUORSearchResponse *records);

// Releases ReferenceID and the record, never the user information.
void freeSearchResponseAPDU(SearchResponseAPDU *response);

// Position after the APDU and its user information, or null when it does not fit.
char *writeSearchResponseAPDU(const SearchResponseAPDU *response, char *buffer, int32_t *len);

// Reads a SearchResponse whose length field is at buffer, with its
// QUORSearchResponse; position after, or null (*response null, everything
// released) when malformed, past end, or without user information.
const char *readSearchResponseAPDU(SearchResponseAPDU **response, const char *buffer, const char *end);

#endif
