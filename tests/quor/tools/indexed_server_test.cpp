// quor-index and quor-server --index over real files and real TCP on
// 127.0.0.1: ranking, relevance feedback, updates and shards served by
// xapian-tcpsrv.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quor.h"
#include "quor/tools/support/processes.h"
#include "quor/transport/connection.h"
#include "quor/transport/support/protocol_peer.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;

// Indexes small folders of texts with quor-index, starts quor-server on the result and queries it
// through the client calls of quor.h. A query leaves its list of titles in the library, and
// exampleOf() and GET_DOCUMENT work on that list, so a test must first run the query that lists a
// title and must run it again once another query has replaced the list. Retrieved text is read
// back from quor.$$$. The bees and hives texts share hive, queen, comb, swarm and smoker, while
// boats and bread hold none of these.
const char kBees[] =
    "Keeping Bees\nThe apiary stands by the orchard. Each hive holds a queen, workers and drones; a swarm\n"
    "leaves in May. Honey is taken from the comb with a smoker at hand.\n";
const char kHives[] =
    "Hive Inspection\nOpen the hive slowly, find the queen, look at the comb for brood and watch for\n"
    "signs of a swarm. Use the smoker sparingly.\n";
const char kBoats[] = "Boat Care\nScrape the keel, varnish the mast and oil the rudder fittings before launching.\n";
const char kBread[] = "Bread\nKnead the dough, prove it and bake it hot.\n";

class IndexedServer : public ::testing::Test {
 protected:
  // The client library keeps its titles and examples between calls, so its state is reset on both
  // sides of a test to keep one test's list out of the next.
  void SetUp() override { protocol::resetLibraryState(); }
  void TearDown() override { protocol::resetLibraryState(); }

  // quor-index over the root folder; its summary line.
  std::string index() {
    processes::Result result = processes::indexFolder(root_.path, indexPath());
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }

  std::string indexPath() const { return (store_.path / "db").string(); }

  // The index may be a database folder or a stub file that points to other databases. The name
  // docs must match the one headlines() asks for. The caller owns the server.
  std::unique_ptr<processes::Server> serve(const std::string &index) {
    auto server = std::make_unique<processes::Server>(std::vector<std::string>{"--index", index, "--database", "docs"});
    EXPECT_GT(server->port(), 0);
    return server;
  }

  // The headlines listed for keywords and the examples, best first.
  static std::vector<std::string> headlines(int port, const char *keywords, std::vector<REF> examples = {}) {
    // Each example is handed over with its position and the total before the query is sent, and
    // the query is then told the same total. With no examples the loop does nothing and the
    // keywords stand alone.
    for (size_t i = 0; i < examples.size(); i++)
      REFERENCE_TITLES(static_cast<int16_t>(i), static_cast<int16_t>(examples.size()), &examples[i]);
    std::string host = "127.0.0.1", database = "docs", words = keywords;
    std::vector<std::string> found;
    int16_t status =
        QUERY_TITLES(2, static_cast<int16_t>(examples.size()), host.data(), database.data(), words.data(), port);
    EXPECT_EQ(status, QUOR_OK) << keywords;
    DOC doc;
    // A status up to QUOR_LAST_TITLE means that doc was filled in, the last title included; a
    // higher one ends the list. After a failed query the loop does not start and the result is
    // empty.
    for (int16_t i = 0; status == QUOR_OK && GET_TITLES(i, &doc) <= QUOR_LAST_TITLE; i++) found.push_back(doc.headline);
    return found;
  }

  // The listed title with this headline made into an example: whole, or
  // lines first to last.
  static REF exampleOf(const char *headline, int32_t first = -1, int32_t last = 0) {
    // Searches the list of the latest query. In a call such as headlines(port, words,
    // {exampleOf(...)}) the argument is evaluated before the new query runs, so the example still
    // comes from the list before it.
    DOC doc;
    for (int16_t i = 0; GET_TITLES(i, &doc) <= QUOR_LAST_TITLE; i++) {
      if (std::strcmp(doc.headline, headline) != 0) continue;
      // The example carries the size, type and identifying bytes of the listed title. The defaults
      // of -1 and 0 ask for the whole document; otherwise lines count from 1, the headline
      // included.
      REF ref = {first, last, doc.doc_size, {}, {}};
      std::memcpy(ref.type, doc.type, sizeof ref.type);
      std::memcpy(ref.doc_bytes, doc.doc_bytes, sizeof ref.doc_bytes);
      return ref;
    }
    ADD_FAILURE() << headline << " is not listed";
    return REF{};
  }

  static bool holds(const std::vector<std::string> &list, const std::string &headline) {
    return std::find(list.begin(), list.end(), headline) != list.end();
  }

  WorkingFolder work_;
  TempFolder root_;
  TempFolder store_;
};

TEST_F(IndexedServer, RanksTheDocumentHoldingTheWordsMostSpecificallyFirst) {
  // The headline is the first line holding more than white space.
  writeFile(
      root_.path / "risotto.txt",
      "\n \t\nSaffron Risotto\nA risotto coloured with saffron: warm the saffron threads, then stir the risotto.\n");
  // The pantry text holds saffron once among forty lines about other things and the rice text
  // holds only risotto, so both match but must rank below the short text that repeats both words.
  std::string pantry = "Pantry Notes\n";
  for (int i = 0; i < 40; i++) pantry += "Flour, sugar, dried beans, lentils, oats and salt in jars.\n";
  writeFile(root_.path / "pantry.txt", pantry + "A little saffron in a tin.\n");
  writeFile(root_.path / "rice.txt", "Rice Dishes\nShort grained rice for a risotto; long grained rice for pilaf.\n");
  writeFile(root_.path / "garden.txt", std::string("Garden\n") + kBoats);
  index();
  std::unique_ptr<processes::Server> server = serve(indexPath());
  // The last two queries must give the same result through folded case and English stems: risottos
  // and saffrons stand in none of the files.
  const char *queries[] = {"saffron risotto", "SAFFRON Risotto", "risottos saffrons"};
  for (const char *query : queries) {
    SCOPED_TRACE(query);
    std::vector<std::string> found = headlines(server->port(), query);
    ASSERT_EQ(found.size(), 3u) << "any one of the words matches; the garden holds neither";
    EXPECT_EQ(found[0], "Saffron Risotto");
  }
}

TEST_F(IndexedServer, AnExampleBringsUpDocumentsOfItsVocabularyWithoutTheSeedWords) {
  writeFile(root_.path / "bees.txt", kBees);
  writeFile(root_.path / "hives.txt", kHives);
  writeFile(root_.path / "boats.txt", kBoats);
  writeFile(root_.path / "bread.txt", kBread);
  index();
  std::unique_ptr<processes::Server> server = serve(indexPath());
  // Only the bees text holds apiary, so the word alone finds one title. When the hives text turns
  // up in the next query, it can only be through the example.
  ASSERT_EQ(headlines(server->port(), "apiary"), std::vector<std::string>{"Keeping Bees"});
  std::vector<std::string> refined = headlines(server->port(), "apiary", {exampleOf("Keeping Bees")});
  ASSERT_FALSE(refined.empty());
  EXPECT_EQ(refined[0], "Keeping Bees");
  EXPECT_TRUE(holds(refined, "Hive Inspection")) << "it shares hive, queen, comb, swarm and smoker";
  EXPECT_FALSE(holds(refined, "Boat Care"));
  EXPECT_FALSE(holds(refined, "Bread"));
}

TEST_F(IndexedServer, ALineRangeExampleUsesOnlyThoseLines) {
  writeFile(root_.path / "mixed.txt",
            "Mixed Notes\nThe hive, the queen and the swarm of the bees.\nThe keel, the mast and the rudder.\n");
  writeFile(root_.path / "hives.txt", kHives);
  writeFile(root_.path / "boats.txt", kBoats);
  writeFile(root_.path / "bread.txt", kBread);
  index();
  std::unique_ptr<processes::Server> server = serve(indexPath());
  ASSERT_EQ(headlines(server->port(), "notes"), std::vector<std::string>{"Mixed Notes"});
  struct Case {
    int32_t first, last;
    bool hives, boats;
  };
  const Case cases[] = {{-1, 0, true, true}, {2, 2, true, false}, {3, 3, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << c.first << " to " << c.last);
    // The query is repeated in each round because the feedback query of the round before replaced
    // the list that exampleOf() searches.
    ASSERT_EQ(headlines(server->port(), "notes").size(), 1u);
    // With no keywords, the lines of the example are the only source of terms.
    std::vector<std::string> found = headlines(server->port(), "", {exampleOf("Mixed Notes", c.first, c.last)});
    EXPECT_EQ(holds(found, "Hive Inspection"), c.hives);
    EXPECT_EQ(holds(found, "Boat Care"), c.boats);
    EXPECT_FALSE(holds(found, "Bread"));
  }
}

TEST_F(IndexedServer, AnUpdateAfterEditingAddingAndDeletingShowsInTheNextQuery) {
  writeFile(root_.path / "edited.txt", "Edited\nthe lantern is trimmed at dusk\n");
  writeFile(root_.path / "deleted.txt", "Deleted\nan old lantern\n");
  writeFile(root_.path / "kept.txt", "Kept\na lantern and a wick\n");
  EXPECT_NE(index().find("3 added, 0 reindexed, 0 removed, 0 unchanged"), std::string::npos);
  std::unique_ptr<processes::Server> server = serve(indexPath());
  std::vector<std::string> before = headlines(server->port(), "lantern");
  EXPECT_EQ(before.size(), 3u);

  writeFile(root_.path / "edited.txt", "Edited\nthe candle is trimmed at dusk, a longer text now\n");
  fs::remove(root_.path / "deleted.txt");
  writeFile(root_.path / "added" / "new.txt", "Added\nlanterns for the new pier\n");
  // The files have changed but the index has not, so the query still lists all three, the deleted
  // one included.
  std::vector<std::string> stale = headlines(server->port(), "lantern");
  ASSERT_EQ(stale.size(), 3u);
  // The edited file is no longer the text its listed length describes.
  auto edited = static_cast<int16_t>(std::find(stale.begin(), stale.end(), "Edited") - stale.begin());
  char type[] = "TEXT";
  // The call itself succeeds although the text cannot be delivered: the reason is written to
  // test.out and quor.$$$ is left empty.
  ASSERT_EQ(GET_DOCUMENT(edited, type), QUOR_OK);
  EXPECT_NE(readFileText("test.out").find("changed since it was indexed"), std::string::npos);
  EXPECT_EQ(readFileText("quor.$$$"), "");

  EXPECT_NE(index().find("1 added, 1 reindexed, 1 removed, 1 unchanged"), std::string::npos);
  // The same server answers throughout, so it must see the updated index without a restart. The
  // new text says lanterns and is found by its stem. The titles are sorted because their ranking
  // is not at issue here.
  std::vector<std::string> after = headlines(server->port(), "lantern");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<std::string>{"Added", "Kept"}));
  EXPECT_EQ(headlines(server->port(), "candle"), std::vector<std::string>{"Edited"});
  // Position 0 now belongs to the list of the candle query, whose only title is Edited.
  ASSERT_EQ(GET_DOCUMENT(static_cast<int16_t>(0), type), QUOR_OK);
  EXPECT_EQ(readFileText("quor.$$$"), readFileText(root_.path / "edited.txt"));
}

TEST_F(IndexedServer, NamesTooLongForAPlainTermAreIndexedApartAndKeptOnTheNextRun) {
  // Two names of 255 characters that differ only after the start a long
  // name's term keeps.
  std::string folder(200, 'f');
  // The length is 200 for the folder, 1 for the slash, 53 for the letters and 1 for the digit.
  // Xapian allows at most 245 bytes in a term, so the whole name cannot be one, and the digit that
  // tells the two apart lies beyond that limit.
  writeFile(root_.path / (folder + "/" + std::string(53, 'a') + "1"), "First\na long named lantern\n");
  writeFile(root_.path / (folder + "/" + std::string(53, 'a') + "2"), "Second\na long named lantern\n");
  EXPECT_NE(index().find("2 added"), std::string::npos);
  // Were both names shortened to the same term, the two files would share one entry and could not
  // both be found unchanged.
  EXPECT_NE(index().find("0 added, 0 reindexed, 0 removed, 2 unchanged"), std::string::npos);
  std::unique_ptr<processes::Server> server = serve(indexPath());
  std::vector<std::string> found = headlines(server->port(), "lantern");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"First", "Second"}));
  char type[] = "TEXT";
  for (int16_t i = 0; i < 2; i++) {
    ASSERT_EQ(GET_DOCUMENT(i, type), QUOR_OK);
    EXPECT_NE(readFileText("quor.$$$").find("long named lantern"), std::string::npos);
  }
}

TEST_F(IndexedServer, IndexingReportsEveryFileItSkipsAndWhy) {
  writeFile(root_.path / "good.txt", "Good\nplain text\n");
  // The explicit length of 9 keeps the two zero bytes and the byte after them in the file.
  writeFile(root_.path / "image.bin", std::string("GIF89a\0\0\x01", 9));
  writeFile(root_.path / "line\nbreak.txt", "Line break\n");
  writeFile(root_.path / ".hidden.txt", "Hidden\n");
  writeFile(root_.path / ".git" / "config", "Hidden folder\n");
  fs::create_symlink(root_.path / "good.txt", root_.path / "link.txt");
  std::string summary = index();
  // index() returns only the summary, so a second run supplies the messages. Skipped entries are
  // reported again even though nothing has changed.
  processes::Result again = processes::indexFolder(root_.path, indexPath());
  struct Case {
    const char *name;
    const char *reason;
  };
  const Case cases[] = {{"image.bin", "binary"},
                        {"line\\nbreak.txt", "its name holds a line break"},
                        {".hidden.txt", "hidden file"},
                        {".git", "hidden folder"},
                        {"link.txt", "symbolic link"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(again.err.find(std::string("skipped ") + c.name + ": " + c.reason), std::string::npos) << again.err;
  }
  EXPECT_EQ(again.err.find("config"), std::string::npos) << "a hidden folder is not entered";
  // The folder .git counts as one skipped entry and its config file is not counted, which makes
  // five with the binary file, the line break, the hidden file and the link.
  EXPECT_NE(summary.find("1 added, 0 reindexed, 0 removed, 0 unchanged, 5 skipped; 1 documents"), std::string::npos)
      << summary;
}

TEST_F(IndexedServer, ATextInWindows1252IsFoundByItsWordsAndServedAsItIs) {
  // Line 2 of the old text and the new one share "\u0153uvres" (0x9C in
  // Windows-1252), which only the decoded text holds.
  const std::string old =
      "Caf\xe9 cr\xe8me\nLes \x9c"
      "uvres \x93"
      "compl\xe8tes\x94\n";
  // The literal above is broken after \x93 because the c of the next word is a hexadecimal digit
  // and would be taken into the escape.
  writeFile(root_.path / "old.txt", old);
  writeFile(root_.path / "new.txt", "Catalogue\nDes \xc5\x93uvres choisies\n");
  writeFile(root_.path / "other.txt", "Autre\nRien ici\n");
  writeFile(root_.path / "more.txt", "Encore\nRien non plus\n");
  index();
  std::unique_ptr<processes::Server> server = serve(indexPath());
  struct Case {
    const char *keywords;
    std::vector<std::string> found;
  };
  // Keywords and headlines are UTF-8 even for the file that is not. The last word is found in both
  // texts, as 0x9C in one and 0xC5 0x93 in the other are the same letter once decoded.
  const Case cases[] = {{"caf\xc3\xa9", {"Caf\xc3\xa9 cr\xc3\xa8me"}},
                        {"compl\xc3\xa8tes", {"Caf\xc3\xa9 cr\xc3\xa8me"}},
                        {"\xc5\x93uvres", {"Caf\xc3\xa9 cr\xc3\xa8me", "Catalogue"}}};
  for (const Case &c : cases) {
    std::vector<std::string> found = headlines(server->port(), c.keywords);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found) << c.keywords;
  }
  ASSERT_EQ(headlines(server->port(), "caf\xc3\xa9").size(), 1u);
  std::vector<std::string> refined = headlines(server->port(), "", {exampleOf("Caf\xc3\xa9 cr\xc3\xa8me", 2, 2)});
  EXPECT_TRUE(holds(refined, "Catalogue")) << "the example's lines are decoded as they were indexed";
  // The feedback query replaced the list, so this one puts the old text back at position 0 for
  // GET_DOCUMENT.
  ASSERT_EQ(headlines(server->port(), "caf\xc3\xa9").size(), 1u);
  char type[] = "TEXT";
  ASSERT_EQ(GET_DOCUMENT(static_cast<int16_t>(0), type), QUOR_OK);
  // Decoding serves the index only: the text comes back byte for byte as it is on disk.
  EXPECT_EQ(readFileText("quor.$$$"), old);
}

TEST_F(IndexedServer, QueriesAreStemmedInTheLanguageTheIndexRecords) {
  writeFile(root_.path / "farm.txt", "Ferme\nNous avons un cheval.\n");
  writeFile(root_.path / "garden.txt", "Jardin\nThe gardens are green.\n");
  writeFile(root_.path / "bees.txt", kBees);
  writeFile(root_.path / "hives.txt", kHives);
  writeFile(root_.path / "boats.txt", kBoats);
  struct Case {
    const char *language;
    const char *keywords;
    bool found;
  };
  // English stemming takes gardening and gardens to the same stem, and French stemming takes
  // chevaux to cheval, the word in the farm text. Without stemming a word must stand in the text
  // as typed, so gardens is found and gardening is not.
  const Case cases[] = {{"english", "gardening", true}, {"english", "chevaux", false}, {"french", "chevaux", true},
                        {"none", "gardening", false},   {"none", "gardens", true},     {"none", "chevaux", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << " " << c.keywords);
    // Each change of language reindexes the same database. The server is given no language of its
    // own, so it has to take it from the index.
    processes::Result indexed = processes::run({processes::toolPath("quor-index"), "--root", root_.path.string(),
                                                "--index", indexPath(), "--language", c.language});
    ASSERT_EQ(indexed.status, 0) << indexed.err;
    std::unique_ptr<processes::Server> server = serve(indexPath());
    EXPECT_EQ(headlines(server->port(), c.keywords).size(), c.found ? 1u : 0u);
    // Feedback draws on the terms of the index's own kind, stemmed or not.
    ASSERT_EQ(headlines(server->port(), "apiary").size(), 1u);
    EXPECT_TRUE(holds(headlines(server->port(), "", {exampleOf("Keeping Bees")}), "Hive Inspection"));
  }
}

// xapian-tcpsrv serving one database on 127.0.0.1, in a process group of
// its own: it stops its whole group, the connections it forked included.
class ShardServer {
 public:
  explicit ShardServer(const std::string &database) {
    port_ = freePort();
    int out = -1, err = -1;
    pid_ = processes::spawnWithPipes(
        {"/usr/bin/xapian-tcpsrv", "--quiet", "--interface", "127.0.0.1", "--port", std::to_string(port_), database},
        "", out, err, true);
    close(out);
    close(err);
    // Listening within a bounded wait.
    for (int attempt = 0; attempt < 200 && !listening_; attempt++) {
      int fd = connect_to_server("127.0.0.1", port_);
      listening_ = fd >= 0;
      if (listening_)
        close_connection_to_server(fd);
      else
        usleep(20000);
    }
  }
  ~ShardServer() {
    // The check guards the negated number: a pid_ of 0 would signal the test's own process group,
    // and -1 would turn into process 1.
    if (pid_ > 0) {
      // A negative number addresses a process group, so this reaches the forked connections only
      // because the child leads a group of its own. waitpid then collects the child itself.
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would stop the same process a second time.
  ShardServer(const ShardServer &) = delete;
  ShardServer &operator=(const ShardServer &) = delete;

  bool listening() const { return listening_; }
  int port() const { return port_; }

 private:
  // A port nobody listens on now (the kernel's pick for a socket bound to 0).
  static int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The address was zeroed, so its port is 0 and the kernel chooses one, which getsockname reads
    // back in network byte order. If either call fails the result is 0. The socket never listens,
    // and closing it frees the port for the shard.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
      port = ntohs(address.sin_port);
    close(fd);
    return port;
  }

  pid_t pid_ = -1;
  int port_ = 0;
  bool listening_ = false;
};

TEST_F(IndexedServer, TwoRemoteShardsRankAsOneDatabaseHoldingBoth) {
  const std::pair<const char *, const char *> files[] = {
      {"first/bees.txt", kBees},
      {"first/boats.txt", kBoats},
      {"second/hives.txt", kHives},
      {"second/bread.txt", kBread},
      {"second/more-bees.txt", "More Bees\nA swarm, a queen, a hive; honey.\n"}};
  for (const auto &[name, text] : files) writeFile(root_.path / name, text);
  std::string whole = (store_.path / "whole").string();
  ASSERT_EQ(processes::indexFolder(root_.path, whole).status, 0);
  ASSERT_EQ(processes::indexFolder(root_.path / "first", (store_.path / "first").string()).status, 0);
  ASSERT_EQ(processes::indexFolder(root_.path / "second", (store_.path / "second").string()).status, 0);
  // The shards are declared before the servers that use them and are therefore destroyed after
  // them, so a shard does not vanish under a running server.
  ShardServer first((store_.path / "first").string());
  ShardServer second((store_.path / "second").string());
  ASSERT_TRUE(first.listening() && second.listening());
  std::string stub = (store_.path / "shards.stub").string();
  // A Xapian stub file names one database per line, here the two remote shards, and is given to
  // the server in place of a database folder.
  writeFile(stub, "remote 127.0.0.1:" + std::to_string(first.port()) +
                      "\nremote 127.0.0.1:" + std::to_string(second.port()) + "\n");
  std::unique_ptr<processes::Server> sharded = serve(stub);
  std::unique_ptr<processes::Server> single = serve(whole);
  const char *queries[] = {"hive queen", "swarm honey keel", "bread"};
  for (const char *query : queries) {
    SCOPED_TRACE(query);
    std::vector<std::string> expected = headlines(single->port(), query);
    // Two empty lists would compare equal, so the single database must find something first.
    EXPECT_FALSE(expected.empty());
    // Equal order requires weights drawn from the statistics of both shards together; "swarm honey
    // keel" has matches in each of them.
    EXPECT_EQ(headlines(sharded->port(), query), expected);
  }
  // Feedback and retrieval through the shards.
  ASSERT_FALSE(headlines(sharded->port(), "apiary").empty());
  std::vector<std::string> refined = headlines(sharded->port(), "", {exampleOf("Keeping Bees")});
  EXPECT_TRUE(holds(refined, "Hive Inspection") && holds(refined, "More Bees"));
  // Only the boats text holds keel, so position 0 is known to be that file.
  ASSERT_FALSE(headlines(sharded->port(), "keel").empty());
  char type[] = "TEXT";
  ASSERT_EQ(GET_DOCUMENT(static_cast<int16_t>(0), type), QUOR_OK);
  EXPECT_EQ(readFileText("quor.$$$"), kBoats);
}

}  // namespace
