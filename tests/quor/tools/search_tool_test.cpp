// quor-search run as a program against quor-server child processes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// The sample documents in the source tree. Headlines, a score and several query words below are
// tied to their text, so editing a sample can break these tests.
const std::string kSamples = std::string(PROJECT_SOURCE_DIR) + "/samples/quor";

// Runs quor-search as a user would: source() writes a description file, search() starts the
// program in folder_, and headlines() reads the printed list back. Files the program writes under
// bare names, such as quor.$$$ or test.out, are looked for in folder_ as well.
class SearchTool : public ::testing::Test {
 protected:
  // A source description file naming the port and database.
  std::string source(const std::string &name, int port, const std::string &database,
                     const std::string &host = "127.0.0.1") {
    fs::path path = folder_.path / name;
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    // Calling again with the same name overwrites it.
    std::ofstream(path) << "(:source\n   :version 3\n   :ip-name \"" << host << "\"\n   :tcp-port " << port
                        << "\n   :database-name \"" << database << "\"\n)\n";
    return path.string();
  }

  processes::Result search(std::vector<std::string> args) {
    // The program's path goes in front as the first argument, so callers pass just options and
    // search words.
    args.insert(args.begin(), processes::toolPath("quor-search"));
    return processes::run(args, folder_.path.string());
  }

  // The headline column of the printed list, rank order.
  static std::vector<std::string> headlines(const std::string &out) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    // Drops the column header. In the lines after it the headline begins at 35, the sum of the
    // columns and gaps before it: 4 + 1 + 6 + 1 + 9 + 2 + 10 + 2. Reading ends at the "retrieved"
    // message or at the end of the output.
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.starts_with("retrieved")) found.push_back(line.substr(35));
    return found;
  }

  TempFolder folder_;
};

TEST_F(SearchTool, PrintsTheRankedTitles) {
  processes::Server server(kSamples, "samples");
  processes::Result result = search({"-s", source("a.src", server.port(), "samples"), "tide", "harbour"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header, "rank  score    length  type        headline");
  // Taken from the file itself, so the expected length follows the sample. The score of 8 below is
  // fixed and depends on the ranking.
  long size = static_cast<long>(fs::file_size(kSamples + "/tide-tables.txt"));
  char expected[200];
  // This layout and the offset of 35 in headlines() must change together.
  std::snprintf(expected, sizeof expected, "%4d %6d %9ld  %-10s  %s", 1, 8, size, "TEXT",
                "Reading the Tides of a Harbour");
  EXPECT_EQ(first, expected);
}

TEST_F(SearchTool, RetrievesAPrintedRankIntoQuorFileOrTheNamedFile) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  // Without -o the document goes to quor.$$$ in the folder the program runs in. The second search
  // names its own file.
  processes::Result kept = search({"-s", src, "--get", "1", "tide"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(readFileText(folder_.path / "quor.$$$"), readFileText(kSamples + "/tide-tables.txt"));
  processes::Result named = search({"-s", src, "--get", "1", "-o", "bread.txt", "loaves"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(readFileText(folder_.path / "bread.txt"), readFileText(kSamples + "/bread-baking.txt"));
  EXPECT_NE(named.out.find("into bread.txt"), std::string::npos);
}

TEST_F(SearchTool, ExamplesRefineTheSearch) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  // Gives the baseline: the example taken by --like 1 below is rank 1 of this same query, which
  // must be the canal lock document.
  processes::Result plain = search({"-s", src, "lock"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<std::string> first = headlines(plain.out);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first[0], "Working a Boat Through a Canal Lock");
  processes::Result whole = search({"-s", src, "--like", "1", "lock"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::string> refined = headlines(whole.out);
  // The whole document adds its vocabulary to the query, so more titles match than for "lock"
  // alone.
  EXPECT_GT(refined.size(), first.size());
  // The check above does not stop the test on an empty list, so at() is used because it throws
  // instead of reading past the end.
  EXPECT_EQ(refined.at(0), "Working a Boat Through a Canal Lock");
  processes::Result lines = search({"-s", src, "--like", "1:1-1", "lock"});
  ASSERT_EQ(lines.status, 0) << lines.err;
  EXPECT_LT(headlines(lines.out).size(), refined.size());
}

TEST_F(SearchTool, ARetrievalTheServerRefusesExitsOneWithItsDiagnostic) {
  // The index lists the file; changed since, its retrieval is refused.
  fs::path root = folder_.path / "root";
  fs::create_directories(root);
  std::ofstream(root / "note.txt") << "A Note\nabout tides\n";
  std::string index = (folder_.path / "index").string();
  ASSERT_EQ(processes::indexFolder(root.string(), index).status, 0);
  // The file grows from 19 to 30 bytes after indexing, while the index still describes the shorter
  // text. "tides" remains in both, so the title is found and the failure comes from the retrieval.
  std::ofstream(root / "note.txt") << "A Note\nabout tides, rewritten\n";
  processes::Server server({"--index", index, "--database", "notes"});
  processes::Result result = search({"-s", source("n.src", server.port(), "notes"), "--get", "1", "tides"});
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.err.find("diagnostic"), std::string::npos) << result.err;
  // The title is listed but must not be reported as retrieved, and the refusal is also recorded in
  // test.out.
  EXPECT_EQ(result.out.find("retrieved title"), std::string::npos) << result.out;
  EXPECT_NE(readFileText(folder_.path / "test.out").find("diagnostic"), std::string::npos);
}

// Sources on different host names (a step to the same name reuses the open
// connection whatever its port).
TEST_F(SearchTool, MergesTheTitlesOfSeveralServers) {
  fs::path second = folder_.path / "second";
  fs::create_directories(second);
  // Nine repetitions of the word in a very short text put this document above the sample.
  std::ofstream(second / "tide-log.txt") << "A Log of Tides\ntide tide tide tide tide tide tide tide tide\n";
  processes::Server samples(kSamples, "samples");
  processes::Server extra(second.string(), "logs");
  // The second source says localhost to give the same machine another host name.
  processes::Result result = search({"-s", source("a.src", samples.port(), "samples"), "-s",
                                     source("b.src", extra.port(), "logs", "localhost"), "-n", "2", "tide"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The title from the source named second comes first, so the merged list follows rank and not
  // the order of the -s options.
  EXPECT_EQ(headlines(result.out), (std::vector<std::string>{"A Log of Tides", "Reading the Tides of a Harbour"}));
}

TEST_F(SearchTool, EveryFailureIsAMessageAndANonZeroExit) {
  processes::Server server(kSamples, "samples");
  std::string good = source("good.src", server.port(), "samples");
  // Holds none of the fields a source description needs, so it can be read but not used.
  std::ofstream(folder_.path / "empty.src") << "nothing here\n";
  struct Case {
    std::vector<std::string> args;
    // 2 is for a command line that cannot be used, such as no source at all or the backward line
    // range 5-2. 1 is for failures met later: a closed port, a wrong database, no titles, a
    // missing rank or an unreadable file.
    int status;
    // A fragment that must occur somewhere in the error output, not the full text.
    std::string message;
  };
  const Case cases[] = {
      {{"-s", source("closed.src", 1, "samples"), "tide"}, 1, "could not be opened"},
      {{"-s", source("wrong.src", server.port(), "other"), "tide"}, 1, "answered with diagnostics"},
      {{"-s", good, "zzzzzz"}, 1, "no titles were found"},
      {{"-s", good, "--get", "9", "harbour"}, 1, "--get 9: no title has that rank"},
      {{"-s", good, "--like", "5", "lock"}, 1, "--like 5: no title has that rank"},
      {{"-s", (folder_.path / "empty.src").string(), "tide"}, 1, "does not give all of"},
      {{"-s", "missing.src", "tide"}, 1, "cannot read source file missing.src"},
      {{"tide"}, 2, "give at least one source description file"},
      {{"-s", good, "--like", "1:5-2"}, 2, "--like takes a printed rank"},
      {{"-s", good, "--library", "/no/such/libquor.so", "tide"},
       1,
       "cannot read /no/such/libquor.so (named by --library)"},
  };
  for (const Case &c : cases) {
    processes::Result result = search(c.args);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos);
  }
}

TEST_F(SearchTool, AnUnreadableLibraryNamedByTheEnvironmentIsNamedInTheError) {
  processes::Server server(kSamples, "samples");
  // Set after the server has started, so it affects the quor-search process, which inherits it.
  // The message must name the variable, where the --library case above names the option.
  ScopedEnv library("QUOR_LIBRARY", "/no/such/libquor.so.1");
  processes::Result result = search({"-s", source("good.src", server.port(), "samples"), "tide"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot read /no/such/libquor.so.1 (named by QUOR_LIBRARY)"), std::string::npos)
      << result.err;
}

}  // namespace
