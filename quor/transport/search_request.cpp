// The title search request.
#include "quor/apdu/apdu_search.h"
#include "quor/profile/quor_search.h"
#include "quor/transport/requests.h"

char *generate_search_apdu(char *buff, int32_t *buff_len, char *seed_words, const char *database_name, DocObj **docobjs,
                           int32_t maxDocsRetrieved) {
  // A list of one name, ended by null.
  char *databases[] = {const_cast<char *>(database_name), nullptr};
  // The caller's maximum travels inside the query; the numbers given to makeSearchAPDU below are
  // the same for every search.
  QUORSearch *query = makeQUORSearch(seed_words, docobjs, nullptr, 1, nullptr, nullptr, maxDocsRetrieved);
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, nullptr, databases, "3", nullptr, nullptr, query);
  char *end = writeSearchAPDU(search, buff, buff_len);
  // end points into buff, not into these objects, so it outlives them.
  CSTFreeQUORSearch(query);
  freeSearchAPDU(search);
  return end;
}
