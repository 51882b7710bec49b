// quor-search run as a program against quor-server child processes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/tools/support/search_tool.h"
#include "quor/transport/support/protocol_peer.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Pins the table's layout by its header and first row. The database named in the source must be
// the one served, or the search is answered with diagnostics, as the wrong.src case further down
// shows.
TEST_F(SearchTool, PrintsTheRankedTitles) {
  processes::Server server(kSamples, "samples");
  processes::Result result = search({"-s", source("a.src", server.port(), "samples"), "tide", "harbour"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  // The headline column is as wide as the longest headline listed.
  EXPECT_EQ(header, "rank  score    length  type        headline                                      document");
  // Taken from the sample itself, so the expected length column follows an edit of that file; the
  // score of 8 does not.
  long size = static_cast<long>(fs::file_size(kSamples + "/tide-tables.txt"));
  char expected[200];
  // The 44 is the length of the second title's headline, "Signs of the Weather for Farmers and
  // Sailors", which sets the column's width. The row comes to 81 characters before the 15 of the
  // document name, well within the buffer.
  std::snprintf(expected, sizeof expected, "%4d %6d %9ld  %-10s  %-44s  %s", 1, 8, size, "TEXT",
                "Reading the Tides of a Harbour", "tide-tables.txt");
  EXPECT_EQ(first, expected);
}

// The program runs in folder_, which is why both quor.$$$ and the relative name bread.txt are
// looked for there.
TEST_F(SearchTool, RetrievesAPrintedRankIntoQuorFileOrTheNamedFile) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  processes::Result kept = search({"-s", src, "--get", "1", "tide"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(readFileText(folder_.path / "quor.$$$"), readFileText(kSamples + "/tide-tables.txt"));
  // Another keyword brings another document to rank 1, so the text of the first retrieval could
  // not pass for this one.
  processes::Result named = search({"-s", src, "--get", "1", "-o", "bread.txt", "loaves"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(readFileText(folder_.path / "bread.txt"), readFileText(kSamples + "/bread-baking.txt"));
  EXPECT_NE(named.out.find("into bread.txt"), std::string::npos);
}

// A rank given to --like refers to the titles the keywords alone find, so the plain search comes
// first to establish what rank 1 is. Using that document as an example must list more titles while
// it stays on top.
TEST_F(SearchTool, ExamplesRefineTheSearch) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  std::vector<std::string> first = headlines({"-s", src, "lock"});
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first[0], "Working a Boat Through a Canal Lock");
  std::vector<std::string> refined = headlines({"-s", src, "--like", "1", "lock"});
  EXPECT_GT(refined.size(), first.size());
  EXPECT_EQ(refined.at(0), "Working a Boat Through a Canal Lock");
  // With the range 1-1 only part of the document serves as the example, and fewer titles match.
  // Equal counts would mean that the range was ignored.
  EXPECT_LT(headlines({"-s", src, "--like", "1:1-1", "lock"}).size(), refined.size());
}

TEST_F(SearchTool, ARetrievalTheServerRefusesExitsOneWithItsDiagnostic) {
  // The index lists the file; changed since, its retrieval is refused.
  fs::path root = folder_.path / "root";
  fs::create_directories(root);
  // The index is built from this text, so the stream has to be closed first; as a temporary it is,
  // at the semicolon.
  std::ofstream(root / "note.txt") << "A Note\nabout tides\n";
  std::string index = (folder_.path / "index").string();
  ASSERT_EQ(processes::indexFolder(root.string(), index).status, 0);
  // Opening the stream again truncates the file. The new text has 30 bytes against the 19 indexed,
  // so the change shows in the size and does not hang on the clock's resolution.
  std::ofstream(root / "note.txt") << "A Note\nabout tides, rewritten\n";
  // Served from the index without --root, the title is still found by its old text, and the
  // failure comes only at the retrieval.
  processes::Server server({"--index", index, "--database", "notes"});
  processes::Result result = search({"-s", source("n.src", server.port(), "notes"), "--get", "1", "tides"});
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.err.find("diagnostic"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("retrieved title"), std::string::npos) << result.out;
  // The diagnostic is also recorded in test.out, in the folder the program ran in.
  EXPECT_NE(readFileText(folder_.path / "test.out").find("diagnostic"), std::string::npos);
}

// Sources on different host names (a step to the same name reuses the open
// connection whatever its port).
TEST_F(SearchTool, MergesTheTitlesOfSeveralServers) {
  fs::path second = folder_.path / "second";
  fs::create_directories(second);
  // Nine repetitions of the keyword are there to lift this document above the best of the samples.
  std::ofstream(second / "tide-log.txt") << "A Log of Tides\ntide tide tide tide tide tide tide tide tide\n";
  processes::Server samples(kSamples, "samples");
  processes::Server extra(second.string(), "logs");
  // The samples are named first but their title is expected second: the merged list goes by score,
  // not by the order of the -s options. The limit of 2 applies to the merged list.
  EXPECT_EQ(headlines({"-s", source("a.src", samples.port(), "samples"), "-s",
                       source("b.src", extra.port(), "logs", "localhost"), "-n", "2", "tide"}),
            (std::vector<std::string>{"A Log of Tides", "Reading the Tides of a Harbour"}));
}

// 0 done, 1 failed, 2 bad usage, 3 no titles: each failure a line on
// stderr naming the program and, where the system gave one, its reason.
TEST_F(SearchTool, EveryOutcomeHasItsExitStatusAndAMessage) {
  processes::Server server(kSamples, "samples");
  std::string good = source("good.src", server.port(), "samples");
  // Readable, but without the fields of a source description, unlike the folder made next, which
  // exists and yet cannot be read as a file.
  std::ofstream(folder_.path / "empty.src") << "nothing here\n";
  fs::create_directory(folder_.path / "folder.src");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // The source files are written while this array is built, before the first search. An empty list
  // exits 3 even with --like 1, whereas a rank beyond a list that has titles, such as --get 9,
  // exits 1. The range 5-2 runs backwards and counts as bad usage, so it exits 2.
  const Case cases[] = {
      {{"-s", good, "tide"}, 0, ""},
      {{"-s", good, "zzzzzz"}, 3, "no titles were found"},
      {{"-s", good, "--like", "1", "zzzzzz"}, 3, "no titles were found"},
      {{"-s", source("closed.src", 1, "samples"), "tide"}, 1, "could not be opened"},
      {{"-s", source("wrong.src", server.port(), "other"), "tide"}, 1, "answered with diagnostics"},
      {{"-s", good, "--get", "9", "harbour"}, 1, "--get 9: no title has that rank"},
      {{"-s", good, "--like", "5", "lock"}, 1, "--like 5: no title has that rank"},
      {{"-s", (folder_.path / "empty.src").string(), "tide"}, 1, "does not give all of"},
      {{"-s", "missing.src", "tide"}, 1, "cannot read source file missing.src: No such file or directory"},
      {{"-s", "folder.src", "tide"}, 1, "cannot read source file folder.src: Is a directory"},
      {{"-s", good, "--get", "1", "-o", "no/such/folder/out.txt", "tide"},
       1,
       "cannot write no/such/folder/out.txt: No such file or directory"},
      {{"-s", good, "--library", "/no/such/libquor.so", "tide"},
       1,
       "cannot read /no/such/libquor.so (named by --library): No such file or directory"},
      {{"tide"}, 2, "give at least one source description file"},
      {{"-s", good, "--like", "1:5-2"}, 2, "--like takes a printed rank"},
  };
  for (const Case &c : cases) {
    processes::Result result = search(c.args);
    // Set after the run so that a failure shows what the program wrote to stderr.
    SCOPED_TRACE(c.args.back() + ": " + result.err);
    EXPECT_EQ(result.status, c.status);
    // An empty message stands for success, which must leave stderr empty; searching for an empty
    // string would succeed on any output.
    if (c.message.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(result.err.starts_with("quor-search: "));
      EXPECT_NE(result.err.find(c.message), std::string::npos);
    }
  }
}

TEST_F(SearchTool, AnUnreadableLibraryNamedByTheEnvironmentIsNamedInTheError) {
  processes::Server server(kSamples, "samples");
  // Set after the server has started and before the search, so only the program under test
  // inherits it. The object must stay in scope until the search has run.
  ScopedEnv library("QUOR_LIBRARY", "/no/such/libquor.so.1");
  processes::Result result = search({"-s", source("good.src", server.port(), "samples"), "tide"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot read /no/such/libquor.so.1 (named by QUOR_LIBRARY)"), std::string::npos)
      << result.err;
}

// A server that lists one title and answers its retrieval as told: the
// library's refusal reaches the user as the reason of exit status 1.
TEST_F(SearchTool, ARetrievalTheLibraryStopsExitsOneSayingWhy) {
  // Each case scripts a title's listed length and the reply to its retrieval. INT32_MAX exceeds
  // the limit of 268435456 bytes, so the length alone is refused. A length of 100 passes that
  // check, and the failure is then the reply, a list of titles where text was expected.
  struct Case {
    const char *what;
    int32_t listed;
    std::string answer;  // to the first chunk
    std::string message;
  };
  const Case cases[] = {
      {"a length above the default limit", INT32_MAX, "",
       "retrieving title 1: limit QUOR_DOCUMENT_LIMIT 268435456 bytes: the title lists 2147483647 bytes\n"},
      {"an answer that is not a text record", 100, scripted::framed(protocol::titlesResponse({})),
       "retrieving title 1: answer not a text record: bytes 0-100\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder_.path / "test.out");
    protocol::ProtocolPeer peer;
    // The replies are in the order the program needs them: the list of one title for the search,
    // then the case's answer for the retrieval.
    peer.serve({{scripted::framed(protocol::titlesResponse({{"doc-id", 7, c.listed}}))}, {c.answer}});
    processes::Result result = search({"-s", source("p.src", peer.port(), "db"), "--get", "1", "words"});
    peer.finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("quor-search: ")) << result.err;
    // Compared at the end, line break included, so the reason has to be the last thing said,
    // whatever comes before it.
    EXPECT_TRUE(result.err.ends_with(c.message)) << result.err;
    // A refused retrieval must leave no bytes behind that could be taken for the document.
    EXPECT_EQ(readFileText(folder_.path / "quor.$$$"), "");
    EXPECT_EQ(result.out.find("retrieved title"), std::string::npos) << result.out;
  }
}

}  // namespace
