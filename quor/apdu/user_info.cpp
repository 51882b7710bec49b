/*
 * Links each APDU to the profile record that travels as its user information. The InitResponse,
 * Search and SearchResponse writers pass the record held in the APDU to its profile writer and
 * return that result unchanged, so null for a full buffer reaches the caller. The remaining hooks
 * leave the position and the free count as they were.
 */
#include "quor/apdu/user_info.h"

#include "quor/apdu/apdu_init.h"
#include "quor/apdu/apdu_search.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/profile/quor_init.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"

namespace {

// Returns buffer, not null, because an absent record is no failure; *info is cleared so that no
// stale pointer is left.
const char *yieldNothing(void **info, const char *buffer) {
  *info = nullptr;
  return buffer;
}

}  // namespace

char *writeInitInfo(const InitAPDU *, char *buffer, int32_t *) { return buffer; }

const char *readInitInfo(void **info, const char *buffer, const char *) { return yieldNothing(info, buffer); }

char *writeInitResponseInfo(const InitResponseAPDU *init, char *buffer, int32_t *len) {
  return writeQUORInitResponse(init->UserInformationField, buffer, len);
}

char *writeSearchInfo(const SearchAPDU *query, char *buffer, int32_t *len) {
  return writeSearchQuery(query->QueryType, query->Query, buffer, len);
}

char *writeSearchResponseInfo(const SearchResponseAPDU *query, char *buffer, int32_t *len) {
  return writeQUORSearchResponse(query->DatabaseDiagnosticRecords, buffer, len);
}

char *writePresentInfo(const PresentAPDU *, char *buffer, int32_t *) { return buffer; }

char *writePresentResponseInfo(const PresentResponseAPDU *, char *buffer, int32_t *) { return buffer; }

const char *readPresentInfo(void **info, const char *buffer, const char *) { return yieldNothing(info, buffer); }

const char *readPresentResponseInfo(void **info, const char *buffer, const char *) {
  return yieldNothing(info, buffer);
}
