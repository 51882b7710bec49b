// Protocol messages for scripted peers, built and read with the codec's
// server-side operations, and a reset of the library-wide state so that
// every test starts from the state at load.
#ifndef TESTS_QUOR_TRANSPORT_SUPPORT_PROTOCOL_PEER_H
#define TESTS_QUOR_TRANSPORT_SUPPORT_PROTOCOL_PEER_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/apdu/apdu_init.h"
#include "quor/apdu/apdu_search.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/api/search.h"
#include "quor/api/state.h"
#include "quor/codec/any.h"
#include "quor/codec/bytes.h"
#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_init.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"
#include "quor/profile/text_query.h"
#include "quor/transport/connection.h"
#include "quor/transport/support/scripted_peer.h"
#include "quor/util/memory.h"

namespace protocol {

constexpr pdu_type kInitPDU = 20;
constexpr pdu_type kSearchPDU = 22;

inline any *anyOf(const std::string &bytes) {
  char *copy = static_cast<char *>(fs_malloc(bytes.size()));
  bytes.copy(copy, bytes.size());
  return makeAny(static_cast<uint32_t>(bytes.size()), copy);
}

inline std::string bytesOf(const any *a) { return a == nullptr ? std::string() : std::string(a->bytes, a->size); }

// An InitResponse APDU with the given result and record size.
inline std::string initResponse(int32_t result, int32_t maximumRecordSize) {
  QUORInitResponse *settings = makeQUORInitResponse(1, -1, nullptr, nullptr, nullptr, nullptr);
  InitResponseAPDU *reply = makeInitResponseAPDU(result, 1, 0, 0, 0, 0, maximumRecordSize, maximumRecordSize, nullptr,
                                                 "peer", "scripted peer", "1", nullptr, settings);
  std::vector<char> buffer(1024);
  int32_t space = static_cast<int32_t>(buffer.size());
  char *end = writeInitResponseAPDU(reply, buffer.data(), &space);
  freeInitResponseAPDU(reply);
  freeQUORInitResponse(settings);
  EXPECT_NE(end, nullptr);
  return end == nullptr ? std::string() : std::string(buffer.data(), end);
}

// One document header of a search response.
struct Title {
  std::string id;
  int32_t score;
  int32_t length = 100;
  std::vector<std::string> types = {"TEXT"};
  const char *headline = "headline";
};

// A SearchResponse APDU carrying records (released here).
inline std::string responseWith(QUORSearchResponse *records, int32_t returned) {
  SearchResponseAPDU *response = makeSearchResponseAPDU(1, returned, returned, returned + 1, -1, -1, nullptr, records);
  std::vector<char> buffer(70000);
  int32_t space = static_cast<int32_t>(buffer.size());
  char *end = writeSearchResponseAPDU(response, buffer.data(), &space);
  freeSearchResponseAPDU(response);
  freeQUORSearchResponse(records);
  EXPECT_NE(end, nullptr);
  return end == nullptr ? std::string() : std::string(buffer.data(), end);
}

inline std::string titlesResponse(const std::vector<Title> &titles) {
  QUORDocumentHeader **headers = nullptr;
  for (const Title &title : titles) {
    char **types = nullptr;
    for (const std::string &type : title.types) types = appendToList(types, s_strdup(type.c_str()));
    headers = appendToList(headers, makeQUORDocumentHeader(anyOf(title.id), -1, title.score, -1, title.length, -1,
                                                           types, nullptr, nullptr, s_strdup(title.headline), nullptr));
  }
  return responseWith(makeQUORSearchResponse(nullptr, headers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                      static_cast<int32_t>(titles.size()));
}

// A response with one text record and, when code is given, one diagnostic.
inline std::string textResponse(const std::string &text, const char *code = nullptr, const char *addInfo = nullptr) {
  QUORDocumentText **texts =
      appendToList<QUORDocumentText>(nullptr, makeQUORDocumentText(anyOf("id"), -1, anyOf(text)));
  diagnosticRecord **diagnostics =
      code == nullptr ? nullptr : appendToList<diagnosticRecord>(nullptr, makeDiag(0, code, addInfo));
  return responseWith(makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, texts, nullptr, nullptr, diagnostics),
                      1);
}

inline std::string diagnosticResponse(const char *code, const char *addInfo) {
  diagnosticRecord **diagnostics = appendToList<diagnosticRecord>(nullptr, makeDiag(0, code, addInfo));
  return responseWith(
      makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, diagnostics), 0);
}

// A decoded request of the client.
struct Request {
  pdu_type type = 0;
  InitAPDU *init = nullptr;
  SearchAPDU *search = nullptr;
  Request() = default;
  Request(const Request &) = delete;
  Request &operator=(const Request &) = delete;
  ~Request() {
    freeInitAPDU(init);
    if (search != nullptr) freeSearchInfo(search->QueryType, search->Query);
    freeSearchAPDU(search);
  }
  const QUORSearch *keywordSearch() const { return static_cast<const QUORSearch *>(search->Query); }
};

// Decodes apdu as an Init or a Search; a failure is a test failure.
inline void decode(const std::string &apdu, Request &request) {
  const char *end = apdu.data() + apdu.size();
  request.type = peekPDUType(apdu.data(), end);
  if (request.type == kInitPDU) {
    EXPECT_NE(readInitAPDU(&request.init, apdu.data(), end), nullptr) << "unreadable Init";
  } else {
    EXPECT_NE(readSearchAPDU(&request.search, apdu.data(), end), nullptr) << "unreadable Search";
  }
}

// The byte range a retrieval request asks for, as "start-end".
inline std::string chunkAsked(const Request &request) {
  if (request.search == nullptr) return "no search";
  DocObj **docs = readQUORTextQuery(static_cast<const any *>(request.search->Query));
  std::string asked = docs == nullptr || docs[0] == nullptr
                          ? "no document"
                          : std::to_string(docs[0]->ChunkStart.Pos) + "-" + std::to_string(docs[0]->ChunkEnd.Pos);
  freeList(docs, freeDocObj);
  return asked;
}

// Reads the client's Init and accepts it; false when no Init came.
inline bool acceptInit(scripted::PeerConnection &connection, int32_t maximumRecordSize = 30000) {
  std::string apdu = connection.readMessage();
  if (apdu.empty()) return false;
  Request request;
  decode(apdu, request);
  if (request.type != kInitPDU) return false;
  connection.sendMessage(initResponse(1, maximumRecordSize));
  return true;
}

// The library as it is at load: no titles, no connection, no feedback list.
inline void resetLibraryState() {
  quor::LibraryState &library = quor::state();
  closeOpenConnection();
  for (quor::fdc *&slot : library.srchinfo) {
    if (slot == nullptr) continue;
    freeAny(slot->ID);
    fs_free(slot->type);
    fs_free(slot);
    slot = nullptr;
  }
  releaseFeedback();
  library.count = 0;
  library.lcount = 0;
  library.maxdocs = quor::kInitialMaxDocs;
  library.oldserver[0] = '\0';
  library.max_length = 0;
}

// A server on a port of its own that accepts an Init on each connection
// and answers the requests after it with the framed replies given, one
// each, in order; the request APDUs it read are kept.
class ProtocolPeer {
 public:
  using Replies = std::vector<std::vector<std::string>>;  // per connection

  int port() const { return peer_.port(); }

  // Serves one connection per entry of replies; an empty framed reply
  // closes the connection instead of answering.
  void serve(Replies replies, int32_t maximumRecordSize = 30000) {
    peer_.serve(static_cast<int>(replies.size()),
                [this, replies, maximumRecordSize](scripted::PeerConnection &connection, int index) {
                  if (!acceptInit(connection, maximumRecordSize)) return;
                  inits_++;
                  for (const std::string &reply : replies[index]) {
                    std::string apdu = connection.readMessage();
                    if (apdu.empty()) return;
                    requests_.push_back(apdu);
                    if (reply.empty()) return;
                    connection.send(reply);
                  }
                });
  }

  // Waits for the script; the connections accepted.
  int finish() { return peer_.finish(); }
  int inits() const { return inits_; }
  const std::vector<std::string> &requests() const { return requests_; }

 private:
  scripted::ScriptedPeer peer_;
  int inits_ = 0;
  std::vector<std::string> requests_;
};

}  // namespace protocol

#endif
