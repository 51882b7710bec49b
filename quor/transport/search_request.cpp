// The title search request.
#include "quor/apdu/apdu_search.h"
#include "quor/profile/quor_search.h"
#include "quor/transport/requests.h"

namespace {

// The result-set sizes of a title search: the server answers every header of
// a set of up to 30, 30 of a set below 5000 and none of a larger one; a set
// of the same name is replaced.
constexpr int32_t kSmallSetUpperBound = 30;
constexpr int32_t kLargeSetLowerBound = 5000;
constexpr int32_t kMediumSetPresentNumber = 30;
constexpr int32_t kReplaceResultSet = 1;

}  // namespace

char *generate_search_apdu(char *buff, int32_t *buff_len, char *seed_words, const char *database_name, DocObj **docobjs,
                           int32_t maxDocsRetrieved) {
  char *databases[] = {const_cast<char *>(database_name), nullptr};
  QUORSearch *query = makeQUORSearch(seed_words, docobjs, nullptr, 1, nullptr, nullptr, maxDocsRetrieved);
  SearchAPDU *search =
      makeSearchAPDU(kSmallSetUpperBound, kLargeSetLowerBound, kMediumSetPresentNumber, kReplaceResultSet, nullptr,
                     databases, kTitleSearchQueryType, nullptr, nullptr, query);
  char *end = writeSearchAPDU(search, buff, buff_len);
  CSTFreeQUORSearch(query);
  freeSearchAPDU(search);
  return end;
}
