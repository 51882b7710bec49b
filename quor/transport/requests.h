// The requests the client sends after the Init exchange: a title search and
// the retrieval of one chunk of a document. Both are written at buff, which
// has *buff_len bytes free; the writers lower the count by what they use.
#ifndef QUOR_TRANSPORT_REQUESTS_H
#define QUOR_TRANSPORT_REQUESTS_H

#include <cstdint>

struct any;
struct DocObj;

// A Search APDU for seed_words (may be null) and the example documents
// docobjs (null or a null-terminated list), asking for at most
// maxDocsRetrieved headers from database_name. The end of the request, or
// null when it does not fit.
char *generate_search_apdu(char *buff, int32_t *buff_len, char *seed_words, const char *database_name, DocObj **docobjs,
                           int32_t maxDocsRetrieved);

// A type-1 Search APDU asking database_name for positions start to end of
// the document docID, as bytes (chunk_type 1) or lines (2), in the type
// named (null asks for "TEXT"). The end of the request, or null when it
// does not fit or chunk_type is neither 1 nor 2.
char *generate_retrieval_apdu(char *buff, int32_t *buff_len, any *docID, int32_t chunk_type, int32_t start, int32_t end,
                              const char *type, const char *database_name);

#endif
