// quor-server as a child process on 127.0.0.1, searched and read through
// the library and through raw connections. What front ends rely on is run
// against both engines: the folder scanned at every query and the index
// quor-index builds.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quor.h"
#include "quor/profile/docid.h"
#include "quor/tools/support/processes.h"
#include "quor/tools/support/raw_client.h"
#include "quor/transport/exchange.h"
#include "quor/transport/header.h"
#include "quor/transport/init_exchange.h"
#include "quor/transport/requests.h"
#include "quor/transport/support/protocol_peer.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;

// PROJECT_SOURCE_DIR is set when the tests are built, so the samples are found whatever the
// current folder is.
const std::string kSamples = std::string(PROJECT_SOURCE_DIR) + "/samples/quor";

enum class Engine { Scanning, Indexed };

// A TEST_P on this fixture runs once for each engine it is instantiated with at the end of the
// file. A test has to go through serve to get the engine under test.
class Server : public ::testing::TestWithParam<Engine> {
 protected:
  // The library calls used here pass no handle: QUERY_TITLES leaves its result for GET_TITLES, and
  // SET_MAXDOCS holds for later searches. Resetting before and after keeps one test's titles and
  // limits out of the next.
  void SetUp() override { protocol::resetLibraryState(); }
  void TearDown() override { protocol::resetLibraryState(); }

  // quor-server over root as database with the engine under test.
  std::unique_ptr<processes::Server> serve(const fs::path &root, const std::string &database) {
    // The scanning engine is given the folder itself. For the other one quor-index first builds an
    // index, so files must be written before serve is called.
    if (GetParam() == Engine::Scanning) return std::make_unique<processes::Server>(root, database);
    std::string index = (index_.path / "db").string();
    processes::Result indexed = processes::indexFolder(root, index);
    // ASSERT cannot be used in a function that returns a value. A failed indexing is therefore
    // reported here, and the server is still started on whatever there is.
    EXPECT_EQ(indexed.status, 0) << indexed.err;
    return std::make_unique<processes::Server>(std::vector<std::string>{"--index", index, "--database", database});
  }

  static int16_t search(int port, const char *database, const char *keywords, int16_t totRef = 0) {
    // QUERY_TITLES takes pointers to writable characters, so the literals are copied into strings
    // that live until it returns. totRef is the number of example documents the search uses, as
    // set by REFERENCE_TITLES.
    std::string host = "127.0.0.1", db = database, words = keywords;
    return QUERY_TITLES(2, totRef, host.data(), db.data(), words.data(), port);
  }

  static std::vector<DOC> listed() {
    std::vector<DOC> titles;
    DOC doc;
    // A status up to and including QUOR_LAST_TITLE still brings a title, so the one that comes
    // with the last status is kept too. The first status above it ends the list.
    for (int16_t i = 0; GET_TITLES(i, &doc) <= QUOR_LAST_TITLE; i++) titles.push_back(doc);
    return titles;
  }

  // The file name in the local identifier of a listed title.
  static std::string localName(const DOC &doc) {
    // The any only points at the bytes inside doc and owns nothing, so it must not be freed.
    any id = {static_cast<uint32_t>(doc.doc_size), const_cast<char *>(doc.doc_bytes)};
    char name[kLocalFileNameSize] = {};
    int32_t start = -1, end = -1;
    if (local_id_to_file(&id, name, &start, &end) != 1) return "(no local identifier)";
    // Gives start, end and name separated by spaces, the form "0 16 inside.txt" that raw
    // retrievals use as well.
    return std::to_string(start) + " " + std::to_string(end) + " " + name;
  }

  // GET_DOCUMENT leaves its text in quor.$$$, which is read back by a relative path, so the result
  // depends on the current folder.
  WorkingFolder work_;
  TempFolder index_;
};

// What only the scanning engine does: scores are word counts.
using ScanningServer = Server;

TEST_P(ScanningServer, RanksTheSampleDocumentsByOccurrencesOfTheSeedWords) {
  std::unique_ptr<processes::Server> server = serve(kSamples, "samples");
  ASSERT_GT(server->port(), 0);
  // The capitals in TIDE are part of the test: the score checked at the end counts occurrences
  // whatever their case.
  ASSERT_EQ(search(server->port(), "samples", "TIDE harbour"), QUOR_OK);
  std::vector<DOC> titles = listed();
  ASSERT_GE(titles.size(), 2u);
  EXPECT_STREQ(titles[0].headline, "Reading the Tides of a Harbour");
  EXPECT_STREQ(titles[0].type, "TEXT");
  int64_t size = fs::file_size(kSamples + "/tide-tables.txt");
  EXPECT_EQ(int32_t{titles[0].length}, size);
  // A listed title stands for the whole file, so its identifier runs from 0 to the file size.
  EXPECT_EQ(localName(titles[0]), "0 " + std::to_string(size) + " tide-tables.txt");
  // Equal scores may follow each other; only a rise from one title to the next is wrong.
  for (size_t i = 1; i < titles.size(); i++) EXPECT_GE(int32_t{titles[i - 1].score}, int32_t{titles[i].score});
  // "tide" occurs 5 times and "harbour" 3 times in that document, case aside.
  EXPECT_EQ(int32_t{titles[0].score}, 8);
}

TEST_P(Server, AtMostTheRequestedNumberOfHeadersBestFirst) {
  std::unique_ptr<processes::Server> server = serve(kSamples, "samples");
  // The limit stays in the library until TearDown resets it. The word searched must occur in more
  // than two samples for the limit to show.
  SET_MAXDOCS(2);
  ASSERT_EQ(search(server->port(), "samples", "the"), QUOR_OK);
  EXPECT_EQ(listed().size(), 2u);
}

TEST_P(Server, RetrievesDocumentsByteForByteInChunks) {
  TempFolder root;
  std::string big;
  // Lines are added until the text has at least 70000 bytes, more than a 16-bit length can count.
  // The numbers make each line different, so a chunk lost, repeated or out of place changes the
  // text, and the \r\n endings show up any conversion of line ends.
  for (int i = 0; big.size() < 70000; i++) big += "line " + std::to_string(i) + " of the long report\r\n";
  writeFile(root.path / "reports" / "long.txt", "Long report\n" + big);
  writeFile(root.path / "short.txt", "Short report\nno more\n");
  std::unique_ptr<processes::Server> server = serve(root.path, "reports");
  // Only the long report says "long": it ranks first with either engine.
  ASSERT_EQ(search(server->port(), "reports", "long report"), QUOR_OK);
  std::vector<DOC> titles = listed();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_STREQ(titles[0].headline, "Long report");
  // The identifier reads "0 <size> reports/long.txt". Searching for a space from index 2 passes
  // over the one behind the leading 0 and finds the one before the name.
  EXPECT_EQ(localName(titles[0]).substr(localName(titles[0]).find(' ', 2) + 1), "reports/long.txt");
  for (int16_t i = 0; i < 2; i++) {
    SCOPED_TRACE(titles[i].headline);
    // GET_DOCUMENT takes a writable string, so a literal will not do.
    char type[] = "TEXT";
    EXPECT_EQ(GET_DOCUMENT(i, type), QUOR_OK);
    std::string expected = readFileText(root.path / (i == 0 ? "reports/long.txt" : "short.txt"));
    // Both rounds read the same file name. The short report comes second, so anything left over
    // from the long one would make the comparison fail.
    std::string retrieved = readFileText("quor.$$$");
    EXPECT_EQ(retrieved.size(), expected.size());
    // EXPECT_TRUE on the comparison keeps 70000 bytes of text out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(retrieved == expected) << "the retrieved bytes differ";
  }
}

TEST_P(Server, BothEnginesListTheSameHeadline) {
  // 150 two-byte letters: the cut at 200 bytes falls between two of them.
  std::string accents;
  // 150 letters of 2 bytes are 300 bytes, so the headline is cut: the first 200 bytes hold exactly
  // 100 whole letters.
  for (int i = 0; i < 150; i++) accents += "\xc3\xa9";
  struct Case {
    std::string text;
    std::string headline;
  };
  // The second case opens with an empty line and one of blanks only. The headline is the first
  // line with text, without the blanks around it.
  const Case cases[] = {
      {"Plain title\nbody\n", "Plain title"},
      {"\n \t\r\n  Indented title \t\r\nbody\n", "Indented title"},
      {accents + " tail\n", accents.substr(0, 200)},
  };
  TempFolder root;
  // The word searched for goes at the end of each text, behind the first line with text, so that
  // all three documents match and no headline contains it.
  for (size_t i = 0; i < std::size(cases); i++)
    writeFile(root.path / ("doc" + std::to_string(i) + ".txt"), cases[i].text + " keyword\n");
  std::unique_ptr<processes::Server> server = serve(root.path, "docs");
  RawClient client(server->port());
  SearchResponseAPDU *apdu = nullptr;
  QUORSearchResponse *answer = client.search("keyword", {}, 10, &apdu);
  ASSERT_NE(answer, nullptr);
  std::vector<std::string> found;
  // DocHeaders is an array closed by a null pointer, and may itself be null when nothing matched.
  // The headlines are copied into strings because the answer is freed before they are compared.
  for (size_t i = 0; answer->DocHeaders != nullptr && answer->DocHeaders[i] != nullptr; i++)
    found.push_back(answer->DocHeaders[i]->Headline == nullptr ? "" : answer->DocHeaders[i]->Headline);
  freeQUORSearchResponse(answer);
  freeSearchResponseAPDU(apdu);
  // Only presence is checked, not order, since the engines score differently and may rank the
  // three documents differently.
  for (const Case &c : cases) EXPECT_NE(std::find(found.begin(), found.end(), c.headline), found.end()) << c.headline;
}

TEST_P(Server, AnUnknownDatabaseIsAnsweredWithADiagnostic) {
  std::unique_ptr<processes::Server> server = serve(kSamples, "samples");
  // The server is running and answers, so the status is QUOR_DIAGNOSTICS and not a failure to
  // connect.
  EXPECT_EQ(search(server->port(), "elsewhere", "tide"), QUOR_DIAGNOSTICS);
}

TEST_P(ScanningServer, ExampleDocumentsAddTheirWords) {
  std::unique_ptr<processes::Server> server = serve(kSamples, "samples");
  ASSERT_EQ(search(server->port(), "samples", "lock"), QUOR_OK);
  std::vector<DOC> first = listed();
  ASSERT_FALSE(first.empty());
  ASSERT_STREQ(first[0].headline, "Working a Boat Through a Canal Lock");
  // The example is named by the identifier and type that the search returned. Both are arrays in
  // the structure, so they are copied in with memcpy.
  REF whole = {-1, 0, first[0].doc_size, {}, {}};
  std::memcpy(whole.type, first[0].type, sizeof whole.type);
  std::memcpy(whole.doc_bytes, first[0].doc_bytes, sizeof whole.doc_bytes);
  REFERENCE_TITLES(0, 1, &whole);
  // With no keywords and one example, the only words to search for are those of the example.
  ASSERT_EQ(search(server->port(), "samples", "", 1), QUOR_OK);
  std::vector<DOC> refined = listed();
  ASSERT_GT(refined.size(), first.size()) << "the example's words match more documents";
  // The example holds all the words taken from it, and is expected to stay on top among the larger
  // number of matches.
  EXPECT_STREQ(refined[0].headline, "Working a Boat Through a Canal Lock");
  // Lines 3 to 4 of the lighthouse notes speak of oil, cans and barrels.
  ASSERT_EQ(search(server->port(), "samples", "keeper"), QUOR_OK);
  std::vector<DOC> keepers = listed();
  ASSERT_FALSE(keepers.empty());
  ASSERT_STREQ(keepers[0].headline, "Notes on Keeping a Coastal Lighthouse");
  // Here both positions are the same line, so only that line's words are searched for, and the
  // result must be shorter than the one for a whole document.
  REF lines = {5, 5, keepers[0].doc_size, {}, {}};
  std::memcpy(lines.type, keepers[0].type, sizeof lines.type);
  std::memcpy(lines.doc_bytes, keepers[0].doc_bytes, sizeof lines.doc_bytes);
  REFERENCE_TITLES(0, 1, &lines);
  ASSERT_EQ(search(server->port(), "samples", "", 1), QUOR_OK);
  std::vector<DOC> byLines = listed();
  ASSERT_FALSE(byLines.empty());
  EXPECT_STREQ(byLines[0].headline, "Notes on Keeping a Coastal Lighthouse");
  EXPECT_LT(byLines.size(), refined.size()) << "one line carries fewer words than a document";
}

TEST_P(Server, NeverServesAFileOutsideItsRoot) {
  TempFolder place;
  writeFile(place.path / "secret.txt", "secret outside the root\n");
  writeFile(place.path / "root" / "inside.txt", "inside the root\n");
  // The link lies inside the root but leads to a file outside it, so looking at the name alone
  // would not be enough to refuse it.
  fs::create_symlink(place.path / "secret.txt", place.path / "root" / "link.txt");
  std::unique_ptr<processes::Server> server = serve(place.path / "root", "docs");
  RawClient client(server->port());
  ASSERT_GT(client.maxLength, 0);
  struct Case {
    std::string local;
    std::string text;  // empty: a diagnostic instead of text
  };
  // The first case shows that a proper identifier is served: "inside the root\n" is 16 bytes. The
  // 24 in the others is the length of the text in secret.txt, so the range fits that file. The
  // rest climb out of the root, give an absolute path, follow the link, start with ./ or are no
  // identifier at all.
  const Case cases[] = {
      {"0 16 inside.txt", "inside the root\n"},
      {"0 24 ../secret.txt", ""},
      {"0 24 " + (place.path / "secret.txt").string(), ""},
      {"0 24 link.txt", ""},
      {"0 24 ./inside.txt", ""},
      {"no numbers here", ""},
  };
  // All cases use one connection, so a refusal must leave it open for the next request.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.local);
    SearchResponseAPDU *apdu = nullptr;
    QUORSearchResponse *answer = client.retrieve(c.local, &apdu);
    ASSERT_NE(answer, nullptr);
    // A refusal still carries a Text entry, only an empty one, which is why Text is expected in
    // both branches.
    if (c.text.empty()) {
      // Refused: a diagnostic, with an empty text for the client to log it.
      ASSERT_NE(answer->Text, nullptr);
      EXPECT_EQ(protocol::bytesOf(answer->Text[0]->DocumentText), "");
      EXPECT_NE(answer->Diagnostics, nullptr);
    } else {
      ASSERT_NE(answer->Text, nullptr);
      EXPECT_EQ(protocol::bytesOf(answer->Text[0]->DocumentText), c.text);
    }
    freeQUORSearchResponse(answer);
    freeSearchResponseAPDU(apdu);
  }
}

TEST_P(Server, ServesSeveralClientsAtOnce) {
  TempFolder root;
  writeFile(root.path / "a.txt", "Alpha\nalpha text\n");
  std::unique_ptr<processes::Server> server = serve(root.path, "docs");
  RawClient first(server->port());
  // The first client is still connected and silent at this point. A server that handled one
  // connection at a time would leave this init unanswered.
  RawClient second(server->port());
  ASSERT_GT(first.maxLength, 0) << "the first client was answered";
  ASSERT_GT(second.maxLength, 0) << "the second client was answered while the first stays connected";
  SearchResponseAPDU *apdu = nullptr;
  // "Alpha\nalpha text\n" is 6 and 11 bytes, so the range 0 to 17 covers the whole file.
  QUORSearchResponse *answer = second.retrieve("0 17 a.txt", &apdu);
  ASSERT_NE(answer, nullptr);
  ASSERT_NE(answer->Text, nullptr);
  EXPECT_EQ(protocol::bytesOf(answer->Text[0]->DocumentText), "Alpha\nalpha text\n");
  freeQUORSearchResponse(answer);
  freeSearchResponseAPDU(apdu);
}

// The framed retrieval of the first 100 bytes of name in docs.
std::string framedRetrieval(RawClient &client, const char *name) {
  // 6 is the length of "Alpha\n", the content of a.txt in the test that uses this.
  any *id = RawClient::identifier(local(name, 6));
  int32_t space = client.maxLength;
  // The body is written first, behind a gap left for the header, because the header needs the
  // length of the body and that is known only afterwards. The call returns the end of what it
  // wrote, or null on failure.
  char *end = generate_retrieval_apdu(client.request.data() + kQuorHeaderSize, &space, id, 1, 0, 100, "TEXT", "docs");
  freeAny(id);
  if (end == nullptr) return "";
  // The length in the header counts the body alone, without the header itself.
  auto length = static_cast<int32_t>(end - client.request.data()) - kQuorHeaderSize;
  writeQUORPacketHeader(client.request.data(), length, 'z', "quor      ", ' ', ' ', '2');
  // Returned as a copy, since the next call writes over the same request buffer.
  return std::string(client.request.data(), static_cast<size_t>(kQuorHeaderSize + length));
}

// What the next answer on the client's connection brings, or why none came.
std::string nextOutcome(RawClient &client) {
  // Exactly one header is read, and then exactly the number of bytes it announces. Reading more
  // would swallow the start of the next answer, as several may be waiting on the connection.
  int32_t length = readWithin(client.fd, client.response.data(), kQuorHeaderSize, limitsFor(10000, 10000));
  if (length != kQuorHeaderSize) return "no answer";
  quor_header header;
  readQUORPacketHeader(client.response.data(), &header);
  int32_t apdu = getQUORPacketLength(&header);
  // The body goes over the header in the same buffer; the header has been decoded by then.
  if (readWithin(client.fd, client.response.data(), apdu, limitsFor(10000, 10000)) != apdu) return "a cut answer";
  SearchResponseAPDU *decoded = nullptr;
  if (readSearchResponseAPDU(&decoded, client.response.data(), client.response.data() + apdu) == nullptr)
    return "not a search response";
  // The result is the text retrieved, or a form like "diagnostic 02". Failures above also come
  // back as words, so the test can compare whole lists and show what went wrong at which place.
  return outcome(decoded->DatabaseDiagnosticRecords, decoded);
}

TEST_P(Server, AnswersRequestsSentBackToBackInOneWrite) {
  TempFolder root;
  writeFile(root.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve(root.path, "docs");
  // A few requests arrive in one read; a long burst goes on arriving while
  // the first ones are answered, past what one worker answers in a row;
  // garbage behind requests ends the connection once they are answered.
  struct Case {
    int retrievals;
    bool garbageAfter;
  };
  // With 3 requests the expected answers are the text, a diagnostic and the text again.
  for (Case c : {Case{3, false}, Case{300, false}, Case{100, true}}) {
    SCOPED_TRACE(testing::Message() << c.retrievals << " retrievals" << (c.garbageAfter ? ", then garbage" : ""));
    RawClient client(server->port());
    ASSERT_GT(client.maxLength, 0);
    std::string burst;
    std::vector<std::string> expected;
    for (int i = 0; i < c.retrievals; i++) {
      // Requests 1, 4, 7 and so on ask for a file that does not exist. Mixing the two outcomes
      // makes answers that come in the wrong order visible.
      bool missing = i % 3 == 1;
      burst += framedRetrieval(client, missing ? "none.txt" : "a.txt");
      expected.push_back(missing ? "diagnostic 02" : "Alpha\n");
    }
    // The garbage is sent behind complete requests in the same write, so all 100 answers are still
    // expected before the connection ends.
    if (c.garbageAfter) burst += "GET / HTTP/1.0\r\n\r\n" + std::string(20, ' ');
    ASSERT_EQ(send(client.fd, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
    // A timeval takes seconds, hence the division. The limit keeps the last recv from blocking
    // forever if the server does not close the connection.
    timeval limit = {processes::kWaitMillis / 1000, 0};
    setsockopt(client.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::vector<std::string> answers;
    for (int i = 0; i < c.retrievals; i++) answers.push_back(nextOutcome(client));
    EXPECT_EQ(answers, expected);
    char byte;
    errno = 0;
    // After garbage the call waits for the end of the connection. Otherwise it must not wait,
    // because an open connection with nothing to read would hold it until the timeout.
    ssize_t got = recv(client.fd, &byte, 1, c.garbageAfter ? 0 : MSG_DONTWAIT);
    // A timeout would give -1 with EAGAIN, which fails this branch but is just what the other one
    // expects: 0 there would mean that the server had closed the connection.
    if (c.garbageAfter)
      EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << "recv gave " << got << ", errno " << errno;
    else
      EXPECT_TRUE(got < 0 && errno == EAGAIN) << "nothing more, and still open: recv gave " << got;
  }
}

TEST_P(Server, DropsAConnectionThatSendsGarbageAndServesTheNext) {
  TempFolder root;
  writeFile(root.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve(root.path, "docs");
  // The first is no packet at all. The second announces 5 bytes and brings 5, but they are no
  // request. The third announces 9999999999 bytes, more than 32 bits can hold, and sends none of
  // them.
  const std::string garbage[] = {
      "GET / HTTP/1.0\r\n\r\n" + std::string(20, ' '),
      "0000000005z2quor        0\x01\x02\x03\x04\x05",
      "9999999999z2quor        0",
  };
  for (const std::string &bytes : garbage) {
    SCOPED_TRACE(bytes.substr(0, 12));
    int fd = connect_to_server("127.0.0.1", server->port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    // Without a limit, a server that kept the connection open would hang the test. With it, recv
    // fails with EAGAIN, which the check below does not accept.
    timeval limit = {processes::kWaitMillis / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte;
    ssize_t got = recv(fd, &byte, 1, 0);
    // Closed, or reset because the garbage was left unread; not timed out.
    EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << "recv gave " << got << ", errno " << errno;
    close(fd);
  }
  // A new client is answered, so none of the garbage ended the server.
  RawClient client(server->port());
  EXPECT_GT(client.maxLength, 0);
}

TEST(ServerOptions, RefusesBadOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 stands for a command line that is wrong in itself, status 1 for a well-formed one
  // whose index, folder or log cannot be opened. The port 70000 appears in the separate, the = and
  // the short forms, and the message names --port each time. In -qdx the letter q takes no value,
  // and d takes the x behind it. After -- even --port=1 is a plain argument.
  const Case cases[] = {
      {{}, 2, "give one of --index and --root"},
      {{"--root", kSamples}, 2, "--database is required"},
      {{"--root", kSamples, "--index", "db", "--database", "x"}, 2, "give one of --index and --root"},
      {{"--index", "/no/such/index", "--database", "x"}, 1, "cannot open the index /no/such/index"},
      {{"--root", "/no/such/folder", "--database", "x"},
       1,
       "cannot open the folder /no/such/folder: No such file or directory"},
      {{"--root", kSamples, "--database", "x", "--port", "70000"}, 2, "--port takes a port from 0 to 65535"},
      {{"--root=" + kSamples, "--database=x", "--port=70000"}, 2, "--port takes a port from 0 to 65535"},
      {{"-r", kSamples, "-qdx", "-p70000"}, 2, "--port takes a port from 0 to 65535"},
      {{"--root", kSamples, "--database", "x", "--colour", "red"}, 2, "unknown option --colour"},
      {{"--root", kSamples, "--database", "x", "-z"}, 2, "unknown option -z"},
      {{"--root", kSamples, "--database", "x", "--verbose"}, 2, "unknown option --verbose"},
      {{"--root", kSamples, "--database"}, 2, "option --database needs a value"},
      {{"--root", kSamples, "--database", "x", "--", "--port=1"}, 2, "unexpected argument '--port=1'"},
      {{"--root", kSamples, "--database", "x", "--idle-timeout=0"}, 2, "--idle-timeout takes seconds"},
      {{"--root", kSamples, "--database", "x", "--workers=many"}, 2, "--workers takes a whole number"},
      {{"--root", kSamples, "--database", "x", "--max-hits=0"}, 2, "--max-hits takes a whole number"},
      {{"--root", kSamples, "--database", "x", "--max-example-bytes-in-all=-5"},
       2,
       "--max-example-bytes-in-all takes a whole number"},
      {{"--root", kSamples, "--database", "x", "--log=/no/such/folder/log"}, 1, "cannot open the log"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> argv = {processes::toolPath("quor-server")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    processes::Result result = processes::run(argv);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, c.status);
    // Only a part of the message has to match, so its wording around that part is free to change.
    EXPECT_NE(result.err.find(c.message), std::string::npos);
  }
}

TEST(ServerOptions, HelpAndVersionGoToStandardOutput) {
  struct Case {
    const char *option;
    const char *starts;
  };
  const Case cases[] = {{"--help", "usage: quor-server"}, {"-h", "usage: quor-server"}, {"--version", "quor-server "},
                        {"-V", "quor-server "}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    processes::Result result = processes::run({processes::toolPath("quor-server"), c.option});
    EXPECT_EQ(result.status, 0);
    // Only the beginning is compared, so a new option or version number does not break the test.
    EXPECT_TRUE(result.out.starts_with(c.starts)) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// Each test on Server runs twice, and the function names the runs by engine. gtest requires these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, Server, ::testing::Values(Engine::Scanning, Engine::Indexed),
                         [](const ::testing::TestParamInfo<Engine> &engine) {
                           return engine.param == Engine::Scanning ? "Scanning" : "Indexed";
                         });
// ScanningServer is the same class under a second name, but TEST_P builds its suites from the name
// written, so these tests form a suite of their own. It gets the scanning engine alone, because
// they rely on scores that are word counts.
INSTANTIATE_TEST_SUITE_P(Engines, ScanningServer, ::testing::Values(Engine::Scanning),
                         [](const ::testing::TestParamInfo<Engine> &) { return "Scanning"; });

}  // namespace
