// The text query: document objects turned into a type-1 query and back. One
// document reads ((identifier AND type) AND start) AND end; documents are
// joined by OR.
#ifndef QUOR_PROFILE_TEXT_QUERY_H
#define QUOR_PROFILE_TEXT_QUERY_H

#include "quor/codec/any.h"
#include "quor/profile/docobj.h"
#include "quor/profile/query_terms.h"

// A new term list for docs; null for a null list, empty for an empty one. A
// chunk code outside 0 to 3 ends the program through panic.
query_term **makeQUORQueryTerms(DocObj *const *docs);

// A new any holding the encoded query for docs (null for a null list); the
// documents stay the caller's.
any *makeQUORTextQuery(DocObj *const *docs);

// New document objects rebuilt from terms made by makeQUORQueryTerms (one or
// several documents); null when the terms do not describe documents.
DocObj **makeQUORQueryDocs(query_term *const *terms);

// New document objects read from an encoded query; null when it cannot be read.
DocObj **readQUORTextQuery(const any *buf);

// Releases a query made by makeQUORTextQuery.
void CSTFreeQUORTextQuery(any *query);

#endif
