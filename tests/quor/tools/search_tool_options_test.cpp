// quor-search's command line: getopt_long's forms, "--" before a keyword
// that starts with '-', help and version, and what a refused line says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/tools/support/search_tool.h"

namespace {

// All cases but the last search one server for the same two words, so only the spelling of the
// options can change the count of rows. -tn1 is read as -t and then -n with the value 1, --ma is
// accepted for --max, and keywords may stand before or between options.
TEST_F(SearchTool, AcceptsTheUsualOptionForms) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  struct Case {
    std::vector<std::string> args;
    size_t titles;  // tab-separated lines printed
  };
  // "tide harbour" lists two titles in the samples.
  const Case cases[] = {
      {{"-s", src, "-t", "tide", "harbour"}, 2},
      {{"--source=" + src, "--tsv", "tide", "harbour"}, 2},
      {{"--source", src, "--tsv", "--max=1", "tide", "harbour"}, 1},
      {{"-s" + src, "-tn1", "tide", "harbour"}, 1},
      {{"-ts", src, "-n", "1", "tide", "harbour"}, 1},
      {{"tide", "-s", src, "--tsv", "harbour"}, 2},
      {{"-s", src, "--ts", "--ma", "1", "tide", "harbour"}, 1},
      {{"-s", src, "-t", "--", "--tsv", "-n1"}, 0},
  };
  for (const Case &c : cases) {
    processes::Result result = search(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args) + ": " + result.err);
    // In the last case --tsv and -n1 follow the double dash and so are keywords that match
    // nothing. Status 3 tells that empty result from a refused option, which would exit 2.
    EXPECT_EQ(result.status, c.titles == 0 ? 3 : 0);
    EXPECT_EQ(tsvRows(result.out).size(), c.titles);
  }
}

TEST_F(SearchTool, AKeywordAfterTheDoubleDashIsSearchedEvenWithADash) {
  std::filesystem::create_directories(folder_.path / "root");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // server starts on the folder.
  std::ofstream(folder_.path / "root" / "minus.txt") << "Minus\n-40 degrees, then -x\n";
  processes::Server server((folder_.path / "root").string(), "notes");
  std::string src = source("n.src", server.port(), "notes");
  // Without the double dash the same word is taken for an option and refused.
  processes::Result refused = search({"-s", src, "-x"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("unknown option -x"), std::string::npos) << refused.err;
  std::vector<std::vector<std::string>> rows = tsvRows(search({"-s", src, "-t", "--", "-x"}).out);
  // Stops here when nothing was found, since rows[0] of an empty vector is undefined. Field 6,
  // counted from 0, is the document name; the headline comes after it.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at(6), "minus.txt");
}

// No server runs and never-read.src is not created here, so --help has to win before any source is
// opened.
TEST_F(SearchTool, HelpAndVersionSucceedAlone) {
  struct Case {
    std::vector<std::string> args;
    std::string starts;
  };
  const Case cases[] = {
      {{"-h"}, "usage: quor-search -s SOURCE"},
      {{"--help"}, "usage: quor-search -s SOURCE"},
      {{"-s", "never-read.src", "--help"}, "usage: quor-search -s SOURCE"},
      {{"-V"}, "quor-search "},
      {{"--version"}, "quor-search "},
  };
  for (const Case &c : cases) {
    processes::Result result = search(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(result.status, 0);
    // Only the beginning is compared, which leaves the version number and the rest of the usage
    // text free to change.
    EXPECT_TRUE(result.out.starts_with(c.starts)) << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_NE(search({"--help"}).out.find("3 no titles were found"), std::string::npos) << "the exit statuses";
}

// No case writes a.src or starts a server: the command line must be refused before either is
// needed. The values 0 and 501 lie just outside the range 1 to 500, and --l is ambiguous because
// it begins both --like and --library.
TEST_F(SearchTool, ARefusedCommandLineSaysWhatWasWrongAndExitsTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus", "-s", "a.src"}, "unknown option --bogus"},
      {{"--l=3", "-s", "a.src"}, "ambiguous option --l"},
      {{"-s", "a.src", "-q"}, "unknown option -q"},
      {{"-s"}, "option -s needs a value"},
      {{"-s", "a.src", "--get"}, "option --get needs a value"},
      {{"-s", "a.src", "--json=yes"}, "option --json takes no value"},
      {{"-s", "a.src", "--max=0"}, "--max takes a number from 1 to 500, not '0'"},
      {{"-s", "a.src", "-n501"}, "--max takes a number from 1 to 500, not '501'"},
      {{"-s", "a.src", "-g", "x"}, "--get takes a number from 1 to 500, not 'x'"},
      {{"-s", "a.src", "--like=2:"}, "--like takes a printed rank N or N:FIRST-LAST, not '2:'"},
      {{"-s", "a.src", "--json", "--tsv"}, "--json and --tsv cannot be combined"},
      {{"-s", "a.src", "-o", "out.txt"}, "-o names the file for --get"},
      {{"tide"}, "give at least one source description file with -s"},
  };
  for (const Case &c : cases) {
    processes::Result result = search(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The whole of stderr is compared, so a second complaint or a missing hint fails too. A bad
    // number is reported under the long name even when given as -n501.
    EXPECT_EQ(result.err, "quor-search: " + c.message + "\nTry 'quor-search --help'.\n");
  }
}

}  // namespace
