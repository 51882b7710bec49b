// Type-1 query terms and whole queries: a query is a list of terms in reverse
// Polish order, encoded one term after another into the bytes of an any.
#ifndef QUOR_PROFILE_QUERY_TERMS_H
#define QUOR_PROFILE_QUERY_TERMS_H

#include <cstdint>

#include "quor/codec/any.h"

enum : int32_t {
  kAttributeTerm = 1,
  kResultSetTerm = 2,
  kOperatorTerm = 3,
};

struct query_term {
  int32_t TermType;
  char Use[3];  // attribute codes: up to two characters and NUL
  char Relation[3];
  char Position[3];
  char Structure[3];
  char Truncation[3];
  char Completeness[3];
  any *Term;         // attribute terms
  any *ResultSetID;  // result-set terms
  char Operator[2];  // operator terms
};

// A new attribute term; codes copied (two characters each), term duplicated.
query_term *makeAttributeTerm(const char *use, const char *relation, const char *position, const char *structure,
                              const char *truncation, const char *completeness, const any *term);

// A new result-set term holding a copy of resultSet.
query_term *makeResultSetTerm(const any *resultSet);

// A new operator term of one character.
query_term *makeOperatorTerm(const char *operatorCode);

// Releases what the term owns and the term; an unknown term type ends the
// program through panic.
void freeTerm(query_term *qt);

// Writes the term; null when it does not fit. Unknown term type: panic.
char *writeQueryTerm(const query_term *qt, char *buffer, int32_t *len);

// Reads one term into a new record; position after, or null (*qt null) when
// malformed or past end (readErrorPosition at a term of a foreign tag).
const char *readQueryTerm(query_term **qt, const char *buffer, const char *end);

// Bytes writeQueryTerm produces. Unknown term type: panic.
uint32_t getQueryTermSize(const query_term *qt);

// A new any holding the encoded terms; null for a null list.
any *writeQuery(query_term *const *terms);

// A new term list read from the whole of info; null for null info or when a
// term cannot be read (nothing left allocated).
query_term **readQuery(const any *info);

#endif
