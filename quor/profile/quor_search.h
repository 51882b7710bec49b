// The user information of a Search: a QUORSearch (seed words, example
// documents, date range, result limit) under header tag 99, or, for query
// type "1", an encoded type-1 query as one any element with tag 21.
#ifndef QUOR_PROFILE_QUOR_SEARCH_H
#define QUOR_PROFILE_QUOR_SEARCH_H

#include <cstdint>

struct DocObj;

struct QUORSearch {
  char *SeedWords;
  DocObj **Docs;    // example documents for relevance feedback, or null
  char **TextList;  // never encoded
  int32_t DateFactor;
  char *BeginDateRange;
  char *EndDateRange;
  int32_t MaxDocumentsRetrieved;
};

// A new record taking the pointers without copying them.
QUORSearch *makeQUORSearch(char *seedWords, DocObj **docs, char **textList, int32_t dateFactor, char *beginDateRange,
                           char *endDateRange, int32_t maxDocsRetrieved);

// Releases the record and everything it points to; null is ignored.
void freeQUORSearch(QUORSearch *query);

// Releases the record only; seed words, documents and lists stay the lender's.
void CSTFreeQUORSearch(QUORSearch *query);

// The query types a Search names: a type-1 query (a retrieval names the
// document chunks it wants) and the title search carrying a QUORSearch.
inline constexpr char kTypeOneQueryType[] = "1";
inline constexpr char kTitleSearchQueryType[] = "3";

// True when queryType is kTypeOneQueryType: the query is then an any
// holding a type-1 query.
bool isTypeOneQuery(const char *queryType);

// Writes a Search's query as its query type says: an any holding a type-1
// query, else a QUORSearch. Null when it does not fit.
char *writeSearchQuery(const char *queryType, const void *query, char *buffer, int32_t *len);

// Reads the user information of a Search: a new any for tag 21, else a new
// QUORSearch. Position after, or null (*info null, everything released) when
// malformed or past end; a text list (tag 110) is refused like any foreign tag.
const char *readSearchInfo(void **info, const char *buffer, const char *end);

// True when the user information at buffer has the form queryType calls for.
bool searchInfoMatchesQueryType(const char *queryType, const char *buffer, const char *end);

// Releases user information read for a Search of that query type.
void freeSearchInfo(const char *queryType, void *info);

#endif
