// The hooks between each APDU and its user information. The writers take the
// APDU and write the profile record it holds; the records' readers live with
// the records, except where an APDU carries nothing.
#ifndef QUOR_APDU_USER_INFO_H
#define QUOR_APDU_USER_INFO_H

#include <cstdint>

struct InitAPDU;
struct InitResponseAPDU;
struct SearchAPDU;
struct SearchResponseAPDU;
struct PresentAPDU;
struct PresentResponseAPDU;

// Writes nothing: an Init carries no user information. Returns buffer.
char *writeInitInfo(const InitAPDU *init, char *buffer, int32_t *len);

// Yields no user information (*info null) and consumes nothing.
const char *readInitInfo(void **info, const char *buffer, const char *end);

// Writes init's QUORInitResponse as a record with tag 99; null when it does not fit.
char *writeInitResponseInfo(const InitResponseAPDU *init, char *buffer, int32_t *len);

// Writes query's Query (as its QueryType says); null when it does not fit.
char *writeSearchInfo(const SearchAPDU *query, char *buffer, int32_t *len);

// Writes query's QUORSearchResponse under header tag 99; null when it does not fit.
char *writeSearchResponseInfo(const SearchResponseAPDU *query, char *buffer, int32_t *len);

// The Present APDUs carry nothing: the writers return buffer, the readers
// yield null and consume nothing.
char *writePresentInfo(const PresentAPDU *present, char *buffer, int32_t *len);
char *writePresentResponseInfo(const PresentResponseAPDU *response, char *buffer, int32_t *len);
const char *readPresentInfo(void **info, const char *buffer, const char *end);
const char *readPresentResponseInfo(void **info, const char *buffer, const char *end);

#endif
