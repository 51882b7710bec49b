// The Search APDU: a title search (a QUORSearch in its user information) or,
// with query type "1", a retrieval carrying an encoded type-1 query.
#ifndef QUOR_APDU_APDU_SEARCH_H
#define QUOR_APDU_APDU_SEARCH_H

#include <cstdint>

#include "quor/codec/any.h"
#include "quor/codec/bytes.h"

struct SearchAPDU {
  pdu_type PDUType;  // 22
  int32_t SmallSetUpperBound;
  int32_t LargeSetLowerBound;
  int32_t MediumSetPresentNumber;
  int32_t ReplaceIndicator;
  char *ResultSetName;
  char **DatabaseNames;
  char *QueryType;
  // One element set name, or pairs of a database name and its element set name.
  char **ElementSetNames;
  any *ReferenceID;
  // Not owned: an any with a type-1 query when QueryType is "1", else a QUORSearch.
  void *Query;
};

// A new Search; strings, lists and refID are copied (an empty list becomes
// null), queryInfo is stored as passed.
SearchAPDU *makeSearchAPDU(int32_t small, int32_t large, int32_t medium, int32_t replace, const char *name,
                           char *const *databases, const char *type, char *const *elements, const any *refID,
                           void *queryInfo);

// Releases strings, lists, ReferenceID and the record, never the query.
void freeSearchAPDU(SearchAPDU *search);

// Position after the APDU and its query, or null when it does not fit.
char *writeSearchAPDU(const SearchAPDU *search, char *buffer, int32_t *len);

// Reads a Search whose length field is at buffer, with its query; position
// after, or null (*search null, everything released) when malformed, past
// end, or when the query does not match the query type.
const char *readSearchAPDU(SearchAPDU **search, const char *buffer, const char *end);

#endif
