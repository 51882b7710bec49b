// Title searches against scripted servers on 127.0.0.1.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quor.h"
#include "quor/transport/support/protocol_peer.h"

namespace {

using protocol::ProtocolPeer;
using protocol::Title;
using scripted::framed;

// Runs title searches through the library's C entry points against scripted local servers, then
// checks the returned codes, the requests the servers recorded and the list that was published. A
// series is a run of search steps: func 0 starts it, func 1 continues it and func 2 ends it and
// publishes the merged titles, or func 2 alone does everything. GET_TITLES then reads the
// published list by index. Connection, titles and references live in state shared by the whole
// process, so the fixture resets it before and after a test. Servers are finished before their
// recorded requests are decoded.
class TitleSearch : public ::testing::Test {
 protected:
  void SetUp() override { protocol::resetLibraryState(); }
  void TearDown() override { protocol::resetLibraryState(); }

  // One search step with keywords to host:port, database "db".
  static int16_t step(int16_t func, const std::string &host, int port, const char *keywords = "words",
                      int16_t totRef = 0) {
    // The entry point takes writable text, so it gets local copies rather than the constants; they
    // last only until the call returns.
    std::string hostText = host, database = "db", words = keywords;
    return QUERY_TITLES(func, totRef, hostText.data(), database.data(), words.data(), port);
  }

  // The scores GET_TITLES lists, best first.
  static std::vector<int> listedScores() {
    std::vector<int> scores;
    DOC doc;
    // The last title answers QUOR_LAST_TITLE and still counts, so the loop stops only at a higher
    // code. With three titles, index 2 is pushed and index 3 ends it.
    for (int16_t i = 0; GET_TITLES(i, &doc) <= QUOR_LAST_TITLE; i++) scores.push_back(doc.score);
    return scores;
  }
};

std::string titles(const std::vector<int> &scores) {
  std::vector<Title> list;
  // The identifier is made from the score, so a test can tell which record it got: score 8 is
  // "id8".
  for (int score : scores) list.push_back({"id" + std::to_string(score), score});
  return framed(protocol::titlesResponse(list));
}

// The lowest free descriptor: a leaked socket would move it.
int lowestFreeDescriptor() {
  // POSIX open returns the lowest unused number, and closing it at once frees it again, so two
  // calls agree if nothing was left open between them.
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

TEST_F(TitleSearch, OneStepWithFunc2SearchesPublishesAndCloses) {
  ProtocolPeer peer;
  peer.serve({{framed(protocol::titlesResponse({{"first", 5, 1234, {"TEXT"}, "  The title\r\n"}}))}});
  EXPECT_EQ(step(2, "127.0.0.1", peer.port(), "tide harbour"), QUOR_OK);
  peer.finish();
  EXPECT_EQ(quor::state().connection, -1);
  ASSERT_EQ(peer.requests().size(), 1u);
  protocol::Request request;
  protocol::decode(peer.requests()[0], request);
  ASSERT_NE(request.search, nullptr);
  EXPECT_STREQ(request.keywordSearch()->SeedWords, "tide harbour");
  // 100 is the limit in force after a reset, when SET_MAXDOCS has not been called.
  EXPECT_EQ(request.keywordSearch()->MaxDocumentsRetrieved, 100);
  EXPECT_EQ(request.keywordSearch()->Docs, nullptr);
  DOC doc;
  // The filler makes any byte that GET_TITLES leaves unwritten show up in the checks for zeros
  // below.
  std::memset(&doc, 'x', sizeof doc);
  ASSERT_EQ(GET_TITLES(0, &doc), QUOR_LAST_TITLE);
  EXPECT_EQ(int32_t{doc.score}, 5);
  EXPECT_EQ(int32_t{doc.length}, 1234);
  EXPECT_EQ(int32_t{doc.doc_size}, 5);
  EXPECT_EQ(std::string(doc.doc_bytes, 5), "first");
  // The whole field is compared: 4 letters and 7 zeros fill its 11 bytes.
  EXPECT_EQ(std::string(doc.type, sizeof doc.type), std::string("TEXT") + std::string(7, '\0'));
  // Leading blanks stay but the trailing CR LF goes: 2 blanks and 9 characters make 11, and the
  // twelfth byte is the terminator.
  EXPECT_EQ(std::string(doc.headline, 12), std::string("  The title") + '\0');
  EXPECT_EQ(doc.headline[69], '\0');
}

TEST_F(TitleSearch, AStepToEachOfThreeServersGivesOneListSortedAndCut) {
  ProtocolPeer first, second, third;
  first.serve({{titles({3, 9, 1})}});
  second.serve({{titles({7, 2})}});
  third.serve({{titles({8, 4, 6})}});
  SET_MAXDOCS(5);
  // The three spellings of the loopback address matter: a step to the same host name would reuse
  // the open connection and never reach the next server.
  EXPECT_EQ(step(0, "127.0.0.1", first.port()), QUOR_OK);
  EXPECT_EQ(step(1, "localhost", second.port()), QUOR_OK);
  EXPECT_EQ(step(2, "127.1", third.port()), QUOR_OK);
  // The eight scores sort to 9 8 7 6 4 3 2 1, and SET_MAXDOCS(5) keeps the first five across all
  // servers, not five from each.
  EXPECT_EQ(listedScores(), (std::vector<int>{9, 8, 7, 6, 4}));
  EXPECT_EQ(first.finish() + second.finish() + third.finish(), 3);
  protocol::Request request;
  protocol::decode(third.requests().at(0), request);
  EXPECT_EQ(request.keywordSearch()->MaxDocumentsRetrieved, 5);
  DOC doc;
  GET_TITLES(1, &doc);
  EXPECT_EQ(std::string(doc.doc_bytes, doc.doc_size), "id8");
  // Index 1 holds score 8, which the third server sent, so the entry must remember that server's
  // name and port for a later retrieval.
  EXPECT_STREQ(quor::state().srchinfo[1]->server, "127.1");
  EXPECT_EQ(static_cast<uint16_t>(quor::state().srchinfo[1]->service), third.port());
}

TEST_F(TitleSearch, StepsToOneHostNameShareAConnectionAndAnInitWhateverThePort) {
  ProtocolPeer peer;
  // One inner list is one connection and its strings are the successive answers on it, so both
  // steps must arrive on the same connection.
  peer.serve({{titles({1}), titles({2})}});
  EXPECT_EQ(step(0, "127.0.0.1", peer.port()), QUOR_OK);
  // Nothing listens on the next port: only the open connection can answer.
  EXPECT_EQ(step(2, "127.0.0.1", peer.port() + 1), QUOR_OK);
  EXPECT_EQ(peer.finish(), 1);
  EXPECT_EQ(peer.inits(), 1);
  EXPECT_EQ(peer.requests().size(), 2u);
  EXPECT_EQ(listedScores(), (std::vector<int>{2, 1}));
}

TEST_F(TitleSearch, TwelveTitlesWithMaxdocsTenKeepTheTenBest) {
  ProtocolPeer peer;
  peer.serve({{titles({5, 12, 1, 8, 3, 10, 7, 2, 11, 4, 9, 6})}});
  SET_MAXDOCS(10);
  EXPECT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  EXPECT_EQ(listedScores(), (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
  // Scores 2 and 1 fall off, and the slots they would have taken must be null.
  EXPECT_EQ(quor::state().srchinfo[10], nullptr);
  EXPECT_EQ(quor::state().srchinfo[11], nullptr);
}

TEST_F(TitleSearch, GetTitlesCodes) {
  DOC doc;
  EXPECT_EQ(GET_TITLES(0, &doc), QUOR_NO_TITLES) << "right after load";
  ProtocolPeer peer;
  peer.serve({{titles({3, 2, 1})}});
  ASSERT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  struct Case {
    int16_t docno;
    int16_t expected;
  };
  // Three titles take indexes 0 to 2. The last one has its own success code, and indexes on either
  // side of the range are refused.
  const Case cases[] = {{0, QUOR_OK},
                        {1, QUOR_OK},
                        {2, QUOR_LAST_TITLE},
                        {3, QUOR_NO_SUCH_TITLE},
                        {-1, QUOR_NO_SUCH_TITLE},
                        {600, QUOR_NO_SUCH_TITLE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.docno);
    EXPECT_EQ(GET_TITLES(c.docno, &doc), c.expected);
  }
}

TEST_F(TitleSearch, ListedFieldsStayWithinTheCallersRecord) {
  const std::string longId(201, 'L');
  const std::string accents = "\xc3\x89lan" + std::string(58, 'a') + "\xc3\xa9z";
  // The first letter takes 2 bytes, so 2 + 3 + 58 makes 63. The next accented letter would fill
  // bytes 64 and 65, so the headline has to end at 63.
  ProtocolPeer peer;
  peer.serve({{framed(protocol::titlesResponse({
      {"untyped", 40, 10, {}, "no types"},
      {"longtype", 30, 10, {"ABCDEFGHIJKLMNOP", "TEXT"}, "long type"},
      {longId, 20, 10, {"TEXT"}, "long identifier"},
      {"bare",
       10,
       10,
       {"TEXT"},
       "\x1b("
       "coded\x1b"
       "ABCD headline of more than sixty-four characters, which is cut there"},
      {"accents", 5, 10, {"TEXT"}, accents.c_str()},
      {"cafe", 4, 10, {"TEXT"}, "Zola in the Caf\xc3\xa9\r\n"},
  }))}});
  ASSERT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  struct Case {
    int16_t docno;
    std::string type;
    int32_t docSize;
    std::string headline;
  };
  // A title without types is listed as TEXT, and of several types the first is taken, cut to 10
  // characters. The 201-byte identifier gives size 0 while the other fields are still filled. In
  // entry 3 the escape sequences are removed before the cut, so the 64 bytes count only visible
  // text.
  const Case cases[] = {
      {0, "TEXT", 7, "no types"},
      {1, "ABCDEFGHIJ", 8, "long type"},
      {2, "TEXT", 0, "long identifier"},
      {3, "TEXT", 4,
       std::string("coded headline of more than sixty-four characters, which is cut there").substr(0, 64)},
      // Letters beyond ASCII (UTF-8, as our servers send) are no junk at
      // either end, and the cut to 64 bytes does not split one.
      {4, "TEXT", 7, "\xc3\x89lan" + std::string(58, 'a')},
      {5, "TEXT", 4, "Zola in the Caf\xc3\xa9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.docno);
    DOC doc;
    std::memset(&doc, 'x', sizeof doc);
    ASSERT_LE(GET_TITLES(c.docno, &doc), QUOR_LAST_TITLE);
    EXPECT_EQ(std::string(doc.type), c.type);
    EXPECT_EQ(doc.type[10], '\0');
    EXPECT_EQ(int32_t{doc.doc_size}, c.docSize);
    EXPECT_EQ(std::string(doc.headline), c.headline);
  }
}

TEST_F(TitleSearch, AnIdentifierWithZeroBytesGoesBackToTheServerUnchanged) {
  // The explicit length keeps all 6 bytes; without it the string would end at the first zero.
  const std::string id("a\0b\0\0c", 6);
  ProtocolPeer first;
  first.serve({{framed(protocol::titlesResponse({{id, 5}}))}});
  ASSERT_EQ(step(2, "127.0.0.1", first.port()), QUOR_OK);
  DOC doc;
  ASSERT_EQ(GET_TITLES(0, &doc), QUOR_LAST_TITLE);
  ASSERT_EQ(std::string(doc.doc_bytes, doc.doc_size), id);
  // A start of -1 asks for the whole document, while 3 and 7 ask for that range of lines, as the
  // chunk codes decoded below confirm.
  REF whole = {-1, 0, doc.doc_size, {}, {}};
  REF lines = {3, 7, doc.doc_size, {}, {}};
  for (REF *ref : {&whole, &lines}) {
    // The fields are copied at full size because a string copy would stop at the first zero byte
    // of the identifier.
    std::memcpy(ref->type, doc.type, sizeof ref->type);
    std::memcpy(ref->doc_bytes, doc.doc_bytes, sizeof ref->doc_bytes);
  }
  EXPECT_EQ(REFERENCE_TITLES(0, 2, &whole), 0);
  EXPECT_EQ(REFERENCE_TITLES(1, 2, &lines), 0);
  ProtocolPeer second;
  second.serve({{titles({1})}});
  // The references were set after the first series ended, and totRef 2 makes this search send
  // both.
  ASSERT_EQ(step(2, "127.0.0.1", second.port(), "", 2), QUOR_OK);
  second.finish();
  protocol::Request request;
  protocol::decode(second.requests().at(0), request);
  const QUORSearch *query = request.keywordSearch();
  EXPECT_EQ(query->SeedWords, nullptr) << "empty keywords send no seed words";
  ASSERT_EQ(listLength(query->Docs), 2u);
  EXPECT_EQ(protocol::bytesOf(query->Docs[0]->DocumentID), id);
  EXPECT_EQ(query->Docs[0]->ChunkCode, kChunkWholeDocument);
  EXPECT_STREQ(query->Docs[0]->Type, "TEXT");
  EXPECT_EQ(protocol::bytesOf(query->Docs[1]->DocumentID), id);
  EXPECT_EQ(query->Docs[1]->ChunkCode, kChunkLines);
  EXPECT_EQ(query->Docs[1]->ChunkStart.Pos, 3);
  EXPECT_EQ(query->Docs[1]->ChunkEnd.Pos, 7);
}

TEST_F(TitleSearch, ReferenceTitlesRefusesWhatDoesNotFitTheList) {
  REF ref = {-1, 0, 2, "TEXT", "ab"};
  REF tooLong = ref;
  tooLong.doc_size = 201;
  REF negative = ref;
  negative.doc_size = -1;
  // Refused and accepted calls alike answer 0, so the list itself has to be checked after each
  // one.
  EXPECT_EQ(REFERENCE_TITLES(1, 3, &ref), 0) << "no list started yet";
  EXPECT_EQ(quor::state().Doc, nullptr);
  EXPECT_EQ(REFERENCE_TITLES(0, 3, &tooLong), 0);
  // Reference 0 starts the list even when its own entry is refused, which leaves an empty list
  // rather than a null one.
  EXPECT_EQ(quor::state().Doc[0], nullptr);
  EXPECT_EQ(REFERENCE_TITLES(0, 3, &negative), 0);
  EXPECT_EQ(quor::state().Doc[0], nullptr);
  EXPECT_EQ(REFERENCE_TITLES(0, 3, &ref), 0);
  EXPECT_EQ(REFERENCE_TITLES(3, 3, &ref), 0) << "beyond the list";
  EXPECT_EQ(listLength(quor::state().Doc), 1u);
  EXPECT_EQ(REFERENCE_TITLES(1, 3, &ref), 0);
  EXPECT_EQ(REFERENCE_TITLES(2, 3, &ref), 0);
  EXPECT_EQ(listLength(quor::state().Doc), 3u);
}

TEST_F(TitleSearch, ReferenceTitlesGivenAgainReplacesTheEntryAndEndsTheListThere) {
  REF first = {-1, 0, 2, "TEXT", "ab"};
  REF again = {-1, 0, 2, "GIF", "cd"};
  for (int16_t refno = 0; refno < 3; refno++) EXPECT_EQ(REFERENCE_TITLES(refno, 3, &first), 0);
  // Entry 1 is replaced and becomes the last, so the length drops from 3 to 2.
  EXPECT_EQ(REFERENCE_TITLES(1, 3, &again), 0);
  ASSERT_EQ(listLength(quor::state().Doc), 2u);
  EXPECT_STREQ(quor::state().Doc[1]->Type, "GIF");
  // Out of order: entry 2 lies past the list's end but is still released
  // with the list (the sanitizer build reports it otherwise).
  EXPECT_EQ(REFERENCE_TITLES(0, 3, &first), 0);
  EXPECT_EQ(REFERENCE_TITLES(2, 3, &again), 0);
  // Setting entry 0 again ended the list after it, and entry 2 does not fill the gap at 1, so
  // counting stops at 1.
  EXPECT_EQ(listLength(quor::state().Doc), 1u);
}

TEST_F(TitleSearch, DiagnosticsGiveFiveAndLeaveThePublishedTitles) {
  ProtocolPeer peer;
  // Two inner lists are two connections: func 2 closed the first, so the second search connects
  // again.
  peer.serve({{titles({4, 2})}, {framed(protocol::diagnosticResponse("01", "unknown database"))}});
  ASSERT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  EXPECT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_DIAGNOSTICS);
  EXPECT_EQ(listedScores(), (std::vector<int>{4, 2}));
  EXPECT_NE(quor::state().connection, -1) << "the series did not end";
}

TEST_F(TitleSearch, FailedExchangesGiveFourWithoutHanging) {
  const std::string accepted = framed(protocol::initResponse(1, 30000));
  const std::string response = titles({1});
  struct Case {
    const char *what;
    std::string initReply;
    std::string reply;
  };
  const Case cases[] = {
      {"closes before answering", accepted, ""},
      {"closes inside the header", accepted, response.substr(0, 12)},
      {"closes inside the APDU", accepted, response.substr(0, response.size() - 3)},
      {"answers something that is not a search response", accepted, framed(std::string("\x00\x01\x17", 3))},
      {"refuses the Init", framed(protocol::initResponse(0, 30000)), response},
      {"announces a working length of 0", framed(protocol::initResponse(1, 0)), response},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture resets once per test, so each case needs its own reset to start without the
    // previous one's connection.
    protocol::resetLibraryState();
    scripted::ScriptedPeer peer;
    peer.serve(1, [&](scripted::PeerConnection &connection, int) {
      connection.readMessage();
      connection.send(c.initReply);
      // A client that gives up after the Init reply sends no search, and the empty message then
      // ends the script.
      if (!connection.readMessage().empty()) connection.send(c.reply);
    });
    EXPECT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_EXCHANGE_FAILED);
    peer.finish();
  }
}

TEST_F(TitleSearch, ARequestBeyondTheWorkingLengthGivesThree) {
  ProtocolPeer peer;
  // The server announces a working length of 20 bytes, which the encoded search exceeds, so the
  // step fails before anything is sent.
  peer.serve({{titles({1})}}, 20);
  EXPECT_EQ(step(0, "127.0.0.1", peer.port()), QUOR_REQUEST_FAILED);
  protocol::resetLibraryState();
  peer.finish();
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(TitleSearch, AnAnswerOfTheWholeWorkingLengthFitsTheBuffers) {
  // One title whose headline makes the response exactly 30000 bytes long.
  std::string headline(29000, 'h');
  std::string response;
  // Each round adds the bytes still missing. With, say, 60 bytes around the headline, 29000 gives
  // 29060, so 940 more reach 30000. Further rounds absorb length fields that grow with the text,
  // and the bound of 8 keeps the loop finite.
  for (int i = 0; i < 8 && response.size() != 30000; i++) {
    response = protocol::titlesResponse({{"id", 9, 100, {"TEXT"}, headline.c_str()}});
    headline.resize(headline.size() + 30000 - response.size(), 'h');
  }
  ASSERT_EQ(response.size(), 30000u);
  ProtocolPeer peer;
  peer.serve({{framed(response)}});
  EXPECT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  EXPECT_EQ(listedScores(), (std::vector<int>{9}));
}

TEST_F(TitleSearch, AnOversizedAnswerClosesTheConnectionAndTheNextStepConnectsAfresh) {
  scripted::ScriptedPeer peer;
  bool firstClosed = false;
  peer.serve(2, [&](scripted::PeerConnection &connection, int index) {
    protocol::acceptInit(connection, 200);
    connection.readMessage();
    if (index == 0) {
      // Five identifiers of 50 bytes make at least 250 bytes, more than the 200 agreed in the
      // Init.
      connection.sendMessage(protocol::titlesResponse(std::vector<Title>(5, Title{std::string(50, 'i'), 3})));
      firstClosed = connection.clientClosed();
      return;
    }
    connection.sendMessage(protocol::titlesResponse({{"small", 6}}));
  });
  EXPECT_EQ(step(0, "127.0.0.1", peer.port()), QUOR_EXCHANGE_FAILED);
  EXPECT_EQ(quor::state().connection, -1);
  // The host name is the same, so this step gets a new connection only because the failed one was
  // closed and marked -1.
  EXPECT_EQ(step(2, "127.0.0.1", peer.port()), QUOR_OK);
  EXPECT_EQ(peer.finish(), 2);
  // The server's script sets this flag, so it is read only after finish().
  EXPECT_TRUE(firstClosed);
  EXPECT_EQ(listedScores(), (std::vector<int>{6}));
}

TEST_F(TitleSearch, AnUnresolvableHostGivesTwoWithoutASocket) {
  int before = lowestFreeDescriptor();
  // A DNS label holds at most 63 characters and the .invalid domain is reserved, so this name
  // cannot resolve on any network.
  EXPECT_EQ(step(2, std::string(70, 'a') + ".invalid", 80), QUOR_CONNECT_FAILED);
  EXPECT_EQ(quor::state().connection, -1);
  EXPECT_EQ(lowestFreeDescriptor(), before);
}

}  // namespace
