// Document retrieval against scripted servers on 127.0.0.1.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "quor.h"
#include "quor/transport/support/protocol_peer.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"

namespace {

using scripted::framed;

// The answer to chunk number index asking for [start, end); "" closes.
using Answer = std::function<std::string(size_t index, int32_t start, int32_t end)>;

// A server that lists one title of the given length on its first
// connection and serves its chunks with answer on the second.
class RetrievalPeer {
 public:
  // The handler keeps this, so the object must outlive the serving. Connection 0 answers the
  // search with the title, and connection 1 serves GET_DOCUMENT. length is only what the title
  // claims; answer decides what is really sent.
  void serve(int32_t length, Answer answer) {
    peer_.serve(2, [this, length, answer](scripted::PeerConnection &connection, int index) {
      if (!protocol::acceptInit(connection)) return;
      if (index == 0) {
        connection.readMessage();
        connection.sendMessage(protocol::titlesResponse({{"doc-id", 7, length, {"TEXT"}, "title"}}));
        return;
      }
      // An empty message means that there is no further request, which ends the loop.
      for (std::string apdu; !(apdu = connection.readMessage()).empty();) {
        protocol::Request request;
        protocol::decode(apdu, request);
        std::string asked = protocol::chunkAsked(request);
        chunks_.push_back(asked);
        // The query of a chunk request is a list of documents; the type and the range are taken
        // from the first. Without one, the type is recorded as "" and both ends as -1. The texts
        // are copied before the list is freed.
        DocObj **docs = readQUORTextQuery(static_cast<const any *>(request.search->Query));
        types_.push_back(docs != nullptr && docs[0] != nullptr && docs[0]->Type ? docs[0]->Type : "");
        int32_t start = docs != nullptr && docs[0] != nullptr ? docs[0]->ChunkStart.Pos : -1;
        int32_t end = docs != nullptr && docs[0] != nullptr ? docs[0]->ChunkEnd.Pos : -1;
        freeList(docs, freeDocObj);
        // The chunk was recorded just above, so size() - 1 is its number counted from 0.
        std::string reply = answer(chunks_.size() - 1, start, end);
        if (reply.empty()) return;
        connection.send(reply);
      }
    });
  }
  int port() const { return peer_.port(); }
  // Call this before reading chunks() or types(): both are filled while the connections are
  // served, and nothing here locks them.
  void finish() { peer_.finish(); }
  const std::vector<std::string> &chunks() const { return chunks_; }
  const std::vector<std::string> &types() const { return types_; }

 private:
  scripted::ScriptedPeer peer_;
  std::vector<std::string> chunks_;
  std::vector<std::string> types_;
};

// The text of positions [start, end) of the test document.
std::string documentText(int32_t start, int32_t end) {
  std::string text;
  // The letter depends on the position in the whole document, so a lost, repeated or misplaced
  // chunk shows. Position 29000 holds 'k', since 29000 % 26 is 10, and not the 'a' that starts the
  // document.
  for (int32_t i = start; i < end; i++) text += static_cast<char>('a' + i % 26);
  return text;
}

std::string fullChunk(size_t, int32_t start, int32_t end) {
  return framed(protocol::textResponse(documentText(start, end)));
}

// The text of the first 100 positions of the chunk asked for.
std::string shortChunk(size_t, int32_t start, int32_t) {
  // Ignores the end asked for, so it comes up short for a range of more than 100 positions.
  return framed(protocol::textResponse(documentText(start, start + 100)));
}

// Answers longer than the chunks asked for.
std::string longChunk(size_t, int32_t start, int32_t) {
  // 29900 positions are 900 more than the largest chunk the client asks for.
  return framed(protocol::textResponse(documentText(start, start + 29900)));
}

// The entry points share state that outlives a call: QUERY_TITLES leaves the titles that
// GET_DOCUMENT then picks by number. It is reset before and after each test so that none sees
// another's titles or connection.
class Retrieval : public ::testing::Test {
 protected:
  void SetUp() override { protocol::resetLibraryState(); }
  void TearDown() override { protocol::resetLibraryState(); }

  // Lists the peer's one title with a search series of one step.
  static void listTitleOf(RetrievalPeer &peer) {
    // Held in strings because the entry point takes pointers to writable text, which data() gives.
    // The title listed becomes number 0.
    std::string host = "127.0.0.1", database = "db", words = "words";
    ASSERT_EQ(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), peer.port()), QUOR_OK);
  }

  // Lists one title from a server that then goes away.
  static void listOneTitle() {
    protocol::ProtocolPeer peer;
    peer.serve({{framed(protocol::titlesResponse({{"doc-id", 7, 10}}))}});
    std::string host = "127.0.0.1", database = "db", words = "words";
    ASSERT_EQ(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), peer.port()), QUOR_OK);
  }

  // "quor.$$$" and "test.out" are written here.
  WorkingFolder work_;
};

TEST_F(Retrieval, AsksForEach29000ByteChunkUpToTheLength) {
  struct Case {
    int32_t length;
    std::vector<std::string> chunks;
  };
  // The end of a range is exclusive. A length of 29001 needs a second chunk for one byte, and
  // 60000 leaves 60000 - 2 * 29000 = 2000 for the third. An empty document asks for nothing.
  const Case cases[] = {
      {0, {}},
      {29000, {"0-29000"}},
      {29001, {"0-29000", "29000-29001"}},
      {60000, {"0-29000", "29000-58000", "58000-60000"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    // SetUp runs once for the whole test, so each round of the loop has to clear the state itself.
    protocol::resetLibraryState();
    RetrievalPeer peer;
    peer.serve(c.length, fullChunk);
    listTitleOf(peer);
    // The retrieval must replace this text, not add to it, and that includes the empty document.
    // The temporary stream closes the file before GET_DOCUMENT opens it.
    std::ofstream("quor.$$$") << "left by an earlier retrieval";
    char type[] = "TEXT";
    EXPECT_EQ(GET_DOCUMENT(0, type), QUOR_OK);
    peer.finish();
    EXPECT_EQ(peer.chunks(), c.chunks);
    EXPECT_EQ(readFileText("quor.$$$"), documentText(0, c.length));
    // -1 and "--" are the state without a connection: the retrieval does not leave its own open
    // for a later call.
    EXPECT_EQ(quor::state().connection, -1);
    EXPECT_STREQ(quor::state().oldserver, "--");
  }
}

TEST_F(Retrieval, ANullTypeAsksForText) {
  RetrievalPeer peer;
  peer.serve(10, fullChunk);
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  EXPECT_EQ(peer.types(), std::vector<std::string>{"TEXT"});
}

TEST_F(Retrieval, AShortAnswerEndsTheRetrieval) {
  RetrievalPeer peer;
  // The title claims 60000 bytes, three chunks, but the first answer brings 100. That counts as
  // the end of the document and not as a failure.
  peer.serve(60000, shortChunk);
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  // Requests sent ahead may have reached the server; their answers are not
  // taken.
  EXPECT_EQ(peer.chunks().at(0), "0-29000");
  EXPECT_EQ(readFileText("quor.$$$"), documentText(0, 100));
}

TEST_F(Retrieval, DiagnosticsWithTextAreLoggedAndEndTheRetrievalWithZero) {
  {
    // The block closes the log before the library writes to it. The line must still be there
    // afterwards, since diagnostics are appended.
    std::ofstream log("test.out");
    log << "earlier line\n";
  }
  RetrievalPeer peer;
  peer.serve(60000, [](size_t index, int32_t start, int32_t end) {
    return index == 0 ? fullChunk(index, start, end)
                      : framed(protocol::textResponse("unwanted", "04", "range not available"));
  });
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  EXPECT_EQ(readFileText("test.out"), "earlier line\ndiagnostic 04 range not available\n");
  EXPECT_EQ(readFileText("quor.$$$"), documentText(0, 29000));
}

TEST_F(Retrieval, ADiagnosticWithoutTextIsLoggedAndEndsTheRetrievalWithZero) {
  RetrievalPeer peer;
  peer.serve(60000, [](size_t index, int32_t start, int32_t end) {
    // Here the diagnostic comes alone, without a text record. The result is the same: it is
    // logged, and the first chunk is kept.
    return index == 0 ? fullChunk(index, start, end) : framed(protocol::diagnosticResponse("02", "no such document"));
  });
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  EXPECT_EQ(readFileText("test.out"), "diagnostic 02 no such document\n");
  EXPECT_EQ(readFileText("quor.$$$"), documentText(0, 29000));
}

TEST_F(Retrieval, AnAnswerThatIsNotATextRecordGivesFourAndIsLogged) {
  struct Case {
    const char *what;
    std::string answer;
  };
  const Case cases[] = {
      {"a list of titles", framed(protocol::titlesResponse({}))},
      {"no search response", framed(std::string(40, 'x'))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    protocol::resetLibraryState();
    // The log is appended to, so the line of the case before would spoil the comparison.
    std::filesystem::remove("test.out");
    RetrievalPeer peer;
    peer.serve(60000, [&c](size_t index, int32_t start, int32_t end) {
      return index == 0 ? fullChunk(index, start, end) : c.answer;
    });
    listTitleOf(peer);
    EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
    peer.finish();
    EXPECT_EQ(readFileText("quor.$$$"), documentText(0, 29000));
    // The logged range is the second chunk's, the one whose answer could not be used; the first
    // was already written.
    EXPECT_EQ(readFileText("test.out"), "answer not a text record: bytes 29000-58000\n");
  }
}

TEST_F(Retrieval, TheDocumentLimitStopsWhatTheTitleListsOrTheAnswersBring) {
  struct Case {
    const char *limit;  // null: the default a user gets
    int32_t listed;
    Answer answer;
    int16_t result;
    std::string file;
    std::string logged;
  };
  // The second case lists 314572800 bytes, above the default, so it passes only if the variable
  // raises the limit; the short answer saves sending them. In the third the listing just fits, but
  // two answers of 29900 make 59800, over 40000, so only the first is kept.
  const Case cases[] = {
      // The hostile listing is refused before a single chunk is asked for.
      {nullptr, INT32_MAX, fullChunk, QUOR_EXCHANGE_FAILED, "",
       "limit QUOR_DOCUMENT_LIMIT 268435456 bytes: the title lists 2147483647 bytes\n"},
      {"1G", 300 << 20, shortChunk, QUOR_OK, documentText(0, 100), ""},
      {"40000", 40000, longChunk, QUOR_EXCHANGE_FAILED, documentText(0, 29900),
       "limit QUOR_DOCUMENT_LIMIT 40000 bytes: the server sent more\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.limit ? c.limit : "default");
    protocol::resetLibraryState();
    std::filesystem::remove("test.out");
    std::ofstream("quor.$$$") << "left by an earlier retrieval";
    ScopedEnv limit("QUOR_DOCUMENT_LIMIT", c.limit);
    RetrievalPeer peer;
    peer.serve(c.listed, c.answer);
    listTitleOf(peer);
    EXPECT_EQ(GET_DOCUMENT(0, nullptr), c.result);
    peer.finish();
    // In this table an empty file is expected just where no chunk may be asked for.
    EXPECT_EQ(peer.chunks().empty(), c.file.empty());
    EXPECT_EQ(readFileText("quor.$$$"), c.file);
    EXPECT_EQ(readFileText("test.out"), c.logged);
  }
}

// A server never idle long enough for the idle or exchange limits, a chunk
// every 0.3 s: the whole-call limit ends it (20 chunks would take 6 s).
TEST_F(Retrieval, AServerAnsweringEachChunkSlowlyIsStoppedAtTheWholeCallLimit) {
  ScopedEnv limit("QUOR_RETRIEVAL_TIMEOUT", "1");
  RetrievalPeer peer;
  auto served = std::chrono::steady_clock::now();
  // At 0.3 s a chunk, about three answers fit into the limit of one second. The title has to list
  // all 20 chunks, or the document could end before the limit does.
  peer.serve(20 * 29000, [served](size_t index, int32_t start, int32_t end) {
    usleep(300000);
    // Past the test's bound the client is gone: the requests it sent ahead
    // need no answer.
    if (std::chrono::steady_clock::now() - served > std::chrono::seconds(3)) return std::string();
    return fullChunk(index, start, end);
  });
  listTitleOf(peer);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Leaves room for a slow machine above the 1 s limit, yet stays well below the 6 s of a full
  // retrieval.
  EXPECT_LT(seconds, 2.5);
  peer.finish();
  EXPECT_LT(readFileText("quor.$$$").size(), 20u * 29000);
  EXPECT_EQ(readFileText("test.out"), "limit QUOR_RETRIEVAL_TIMEOUT 1 s: the retrieval took longer\n");
  EXPECT_EQ(quor::state().connection, -1);
}

TEST_F(Retrieval, AFailedExchangeGivesFourKeepingTheChunksBefore) {
  RetrievalPeer peer;
  peer.serve(60000, [](size_t index, int32_t start, int32_t end) {
    // The empty answer closes the connection at the second chunk, so the client gets no reply at
    // all. The first chunk must stay in the file.
    return index == 0 ? fullChunk(index, start, end) : std::string();
  });
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
  peer.finish();
  EXPECT_EQ(readFileText("quor.$$$"), documentText(0, 29000));
  EXPECT_EQ(quor::state().connection, -1);
}

TEST_F(Retrieval, AnUnknownTitleTouchesNoFile) {
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_NO_SUCH_TITLE) << "right after load";
  listOneTitle();
  // One title is listed, so 0 is the only valid number and 1 is the first beyond it.
  EXPECT_EQ(GET_DOCUMENT(1, nullptr), QUOR_NO_SUCH_TITLE) << "docno equal to lcount";
  EXPECT_EQ(GET_DOCUMENT(-1, nullptr), QUOR_NO_SUCH_TITLE);
  // The number must be checked before the output file is opened, or a mistaken call would wipe an
  // earlier document.
  EXPECT_FALSE(std::filesystem::exists("quor.$$$"));
}

TEST_F(Retrieval, AnOutputFileThatCannotBeCreatedGivesFour) {
  // A directory of that name makes creating the file fail even for root, whom file permissions
  // would not stop.
  std::filesystem::create_directory("quor.$$$");
  RetrievalPeer peer;
  peer.serve(10, fullChunk);
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
  peer.finish();
  // The file is needed before the first request: without a place to write, no chunk is asked for.
  EXPECT_TRUE(peer.chunks().empty());
  EXPECT_EQ(quor::state().connection, -1);
}

TEST_F(Retrieval, AnOutputFileThatCannotBeWrittenGivesFour) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full can be opened, but writing to it fails as on a full disk. With only ten bytes, a
  // buffered stream may show the error no earlier than when it is flushed or closed, and that must
  // count too.
  std::filesystem::create_symlink("/dev/full", "quor.$$$");
  RetrievalPeer peer;
  peer.serve(10, fullChunk);
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
  peer.finish();
  EXPECT_EQ(quor::state().connection, -1);
}

// The first block written fails; the other chunks are never asked for.
TEST_F(Retrieval, AFullDiskEndsTheRetrievalEarly) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", "quor.$$$");
  RetrievalPeer peer;
  // At 100 chunks there is plenty left to ask for when the first write fails. The exact number
  // asked for depends on timing, so only fewer than 100 is required.
  peer.serve(100 * 29000, fullChunk);
  listTitleOf(peer);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_EXCHANGE_FAILED);
  peer.finish();
  EXPECT_LT(peer.chunks().size(), 100u);
}

// A server that reads a request with one large read and drops the rest
// would lose requests sent ahead; with one request on the way it never has
// another one waiting behind the one it answers.
TEST_F(Retrieval, OneRequestAheadWaitsForEachAnswerBeforeTheNextRequest) {
  ScopedEnv ahead("QUOR_REQUESTS_AHEAD", "1");
  size_t dropped = 0;
  scripted::ScriptedPeer peer;
  peer.serve(2, [&dropped](scripted::PeerConnection &connection, int index) {
    if (!protocol::acceptInit(connection)) return;
    if (index == 0) {
      connection.readMessage();
      connection.sendMessage(protocol::titlesResponse({{"doc-id", 7, 5 * 29000, {"TEXT"}, "title"}}));
      return;
    }
    for (std::string apdu; !(apdu = connection.readMessage()).empty();) {
      protocol::Request request;
      protocol::decode(apdu, request);
      // Adds up what already waits behind the request just read, before its answer is sent. A
      // client that keeps to one request leaves nothing here.
      dropped += connection.dropPending();
      std::string asked = protocol::chunkAsked(request);
      // stoi stops at the dash: "29000-58000" gives 29000, and the text after the dash gives
      // 58000.
      int32_t start = std::stoi(asked), end = std::stoi(asked.substr(asked.find('-') + 1));
      connection.send(fullChunk(0, start, end));
    }
  });
  std::string host = "127.0.0.1", database = "db", words = "words";
  ASSERT_EQ(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), peer.port()), QUOR_OK);
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  EXPECT_EQ(dropped, 0u);
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of 145000 characters.
  EXPECT_TRUE(readFileText("quor.$$$") == documentText(0, 5 * 29000)) << "not the whole document";
}

TEST_F(Retrieval, ASearchAfterARetrievalConnectsAfresh) {
  RetrievalPeer peer;
  peer.serve(10, fullChunk);
  listTitleOf(peer);
  ASSERT_EQ(GET_DOCUMENT(0, nullptr), QUOR_OK);
  peer.finish();
  // A second server on a port of its own. Its one init shows that the search opened a new
  // connection and did not count on the one used for the retrieval.
  protocol::ProtocolPeer next;
  next.serve({{framed(protocol::titlesResponse({{"x", 1}}))}});
  std::string host = "127.0.0.1", database = "db", words = "w";
  EXPECT_EQ(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), next.port()), QUOR_OK);
  EXPECT_EQ(next.finish(), 1);
  EXPECT_EQ(next.inits(), 1);
}

TEST_F(Retrieval, AnUnreachableServerGivesTwo) {
  listOneTitle();
  // Changes the port kept with the listed title, which is where GET_DOCUMENT connects, so the
  // listing succeeds and only the retrieval fails.
  quor::state().srchinfo[0]->service = 1;  // nothing listens on port 1
  EXPECT_EQ(GET_DOCUMENT(0, nullptr), QUOR_CONNECT_FAILED);
  // A failed connection must not leave an empty output file behind.
  EXPECT_FALSE(std::filesystem::exists("quor.$$$"));
}

}  // namespace
