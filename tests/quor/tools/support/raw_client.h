// A client connection to a server under test that has run its Init
// exchange, sending requests through the library's transport and request
// builders without the library-wide state, so that threads may each hold one.
#ifndef TESTS_QUOR_TOOLS_SUPPORT_RAW_CLIENT_H
#define TESTS_QUOR_TOOLS_SUPPORT_RAW_CLIENT_H

#include <string>
#include <vector>

#include "quor/apdu/apdu_search_response.h"
#include "quor/codec/any.h"
#include "quor/codec/lists.h"
#include "quor/profile/docid.h"
#include "quor/profile/docobj.h"
#include "quor/profile/search_response.h"
#include "quor/transport/connection.h"
#include "quor/transport/exchange.h"
#include "quor/transport/init_exchange.h"
#include "quor/transport/requests.h"
#include "quor/util/memory.h"

struct RawClient {
  // bufferSize: the largest message it sends or takes.
  explicit RawClient(int port, int32_t bufferSize = 30000)
      : fd(connect_to_server("127.0.0.1", port)),
        request(static_cast<size_t>(bufferSize) + 26),
        response(static_cast<size_t>(bufferSize) + 26) {
    maxLength = init_connection(request.data(), response.data(), bufferSize, fd);
  }
  ~RawClient() {
    if (fd >= 0) close_connection_to_server(fd);
  }
  RawClient(const RawClient &) = delete;
  RawClient &operator=(const RawClient &) = delete;

  // A new identifier whose local identifier is local ("start end name").
  static any *identifier(const std::string &local) {
    DocID *id = makeDocID();
    id->originalLocalID = stringToAny(local.c_str());
    any *encoded = anyFromDocID(id);
    freeDocID(id);
    return encoded;
  }

  // Sends a retrieval of [0, 100) of the document whose local id is local;
  // the decoded answer, null when the exchange failed.
  QUORSearchResponse *retrieve(const std::string &local, SearchResponseAPDU **apdu, const char *database = "docs") {
    any *encoded = identifier(local);
    int32_t space = maxLength;
    char *end = generate_retrieval_apdu(request.data() + 25, &space, encoded, 1, 0, 100, "TEXT", database);
    freeAny(encoded);
    return end == nullptr ? nullptr : exchange(space, apdu);
  }

  // A keyword search with the whole documents named by the local ids as
  // examples; the decoded answer, null when the exchange failed.
  QUORSearchResponse *search(const char *seeds, const std::vector<std::string> &examples, int32_t maxDocs,
                             SearchResponseAPDU **apdu, const char *database = "docs") {
    DocObj **docs = nullptr;
    for (const std::string &local : examples)
      docs = appendToList(docs, makeDocObjUsingWholeDocument(identifier(local), s_strdup("TEXT")));
    int32_t space = maxLength;
    char *end = generate_search_apdu(request.data() + 25, &space, const_cast<char *>(seeds), database, docs, maxDocs);
    freeList(docs, freeDocObj);
    return end == nullptr ? nullptr : exchange(space, apdu);
  }

  int32_t fd;
  int32_t maxLength;
  std::vector<char> request;
  std::vector<char> response;

 private:
  QUORSearchResponse *exchange(int32_t spaceLeft, SearchResponseAPDU **apdu) {
    int32_t length = interpret_message(request.data(), maxLength - spaceLeft, response.data(), maxLength, fd, 0);
    if (length == 0) return nullptr;
    *apdu = nullptr;
    if (readSearchResponseAPDU(apdu, response.data() + 25, response.data() + 25 + length) == nullptr) return nullptr;
    return (*apdu)->DatabaseDiagnosticRecords;
  }
};

// What the tests ask of a server through a RawClient, answers decoded.

// The local identifier of [0, size) of the document name.
inline std::string local(const std::string &name, int64_t size) { return "0 " + std::to_string(size) + " " + name; }

// The text of the first text record of answer (released here), or
// "diagnostic CODE" when the server refused, or "no answer".
inline std::string outcome(QUORSearchResponse *answer, SearchResponseAPDU *apdu) {
  std::string result = "no answer";
  if (answer != nullptr && answer->Diagnostics != nullptr) {
    result = std::string("diagnostic ") + answer->Diagnostics[0]->DIAG;
  } else if (answer != nullptr && answer->Text != nullptr) {
    const any *text = answer->Text[0]->DocumentText;
    result = text == nullptr ? "" : std::string(text->bytes, text->size);
  }
  freeQUORSearchResponse(answer);
  freeSearchResponseAPDU(apdu);
  return result;
}

inline std::string retrieved(RawClient &client, const std::string &name, int64_t size) {
  SearchResponseAPDU *apdu = nullptr;
  QUORSearchResponse *answer = client.retrieve(local(name, size), &apdu);
  return outcome(answer, apdu);
}

// How many headers a search answered with, -1 when it was not answered.
inline int searched(RawClient &client, const char *seeds, const std::vector<std::string> &examples, int32_t maxDocs) {
  SearchResponseAPDU *apdu = nullptr;
  QUORSearchResponse *answer = client.search(seeds, examples, maxDocs, &apdu);
  int headers = answer == nullptr ? -1 : static_cast<int>(listLength(answer->DocHeaders));
  freeQUORSearchResponse(answer);
  freeSearchResponseAPDU(apdu);
  return headers;
}

#endif
