// The retrieval request: a type-1 query naming one chunk of one document.
#include "quor/apdu/apdu_search.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/text_query.h"
#include "quor/transport/requests.h"
#include "quor/util/memory.h"

namespace {

// The result-set sizes and names of a retrieval, which asks for one chunk:
// small sets of up to 10 answered whole, 15 records of a set below 16; the
// set "FOO" replaced, and the reference "3" echoed by the server.
constexpr int32_t kSmallSetUpperBound = 10;
constexpr int32_t kLargeSetLowerBound = 16;
constexpr int32_t kMediumSetPresentNumber = 15;
constexpr int32_t kReplaceResultSet = 1;
constexpr char kResultSetName[] = "FOO";
constexpr char kReferenceByte = '3';

// The document object for the chunk; it refers to docID and type.
DocObj *chunkObject(any *docID, int32_t chunk_type, int32_t start, int32_t end, char *type) {
  if (chunk_type == kChunkBytes) return makeDocObjUsingBytes(docID, type, start, end);
  if (chunk_type == kChunkLines) return makeDocObjUsingLines(docID, type, start, end);
  return nullptr;
}

}  // namespace

char *generate_retrieval_apdu(char *buff, int32_t *buff_len, any *docID, int32_t chunk_type, int32_t start, int32_t end,
                              const char *type, const char *database_name) {
  char *typeCopy = s_strdup(type != nullptr ? type : "TEXT");
  DocObj *doc = chunkObject(docID, chunk_type, start, end, typeCopy);
  if (doc == nullptr) {
    fs_free(typeCopy);
    return nullptr;
  }
  char *databases[] = {const_cast<char *>(database_name), nullptr};
  char *elementSets[] = {const_cast<char *>(" "), const_cast<char *>("Document Text"), nullptr};
  DocObj *docs[] = {doc, nullptr};
  any *query = makeQUORTextQuery(docs);
  char referenceByte[] = {kReferenceByte};
  any referenceID = {1, referenceByte};
  SearchAPDU *search =
      makeSearchAPDU(kSmallSetUpperBound, kLargeSetLowerBound, kMediumSetPresentNumber, kReplaceResultSet,
                     kResultSetName, databases, kTypeOneQueryType, elementSets, &referenceID, query);
  char *written = writeSearchAPDU(search, buff, buff_len);
  CSTFreeQUORTextQuery(query);
  freeSearchAPDU(search);
  CSTFreeDocObj(doc);
  fs_free(typeCopy);
  return written;
}
