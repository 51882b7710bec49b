// quor-search's printed forms (the table, --tsv, --json read back by
// Python's json module) and its failure when the output cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/tools/support/search_tool.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;

// A served folder whose one document has a name and a headline that need
// escaping: quotes, a backslash, a tab, UTF-8 and a stray Latin-1 byte.
class OddDocument : public SearchTool {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.path / "root");
    std::ofstream(folder_.path / "root" / "a \"b\"\tc.txt", std::ios::binary)
        << "Odd \t\"quoted\" back\\slash caf\xc3\xa9 \xe9 end\nwordy wordy\n";
  }
  static constexpr const char *kName = "a \"b\"\tc.txt";
};

// Python's reading of the JSON quor-search printed, one line a title:
// repr of the tuple of its members.
constexpr const char *kReadBack =
    "| python3 -c 'import json, sys\n"
    "for t in json.load(sys.stdin):\n"
    "    print(repr((t[\"rank\"], t[\"score\"], t[\"length\"], t[\"type\"], t[\"headline\"], t[\"server\"],"
    " t[\"database\"], t[\"document\"])))'";

TEST_F(SearchTool, JsonHoldsEveryFieldOfEachTitle) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  long tide = static_cast<long>(fs::file_size(kSamples + "/tide-tables.txt"));
  long weather = static_cast<long>(fs::file_size(kSamples + "/weather-signs.txt"));
  ShellResult json = searchThroughShell("-s '" + src + "' --json tide harbour", kReadBack);
  EXPECT_EQ(json.code, 0);
  EXPECT_EQ(json.out, "(1, 8, " + std::to_string(tide) +
                          ", 'TEXT', 'Reading the Tides of a Harbour', '127.0.0.1', 'samples', 'tide-tables.txt')\n"
                          "(2, 1, " +
                          std::to_string(weather) +
                          ", 'TEXT', 'Signs of the Weather for Farmers and Sailors', '127.0.0.1', 'samples', "
                          "'weather-signs.txt')\n");
}

TEST_F(OddDocument, JsonEscapesWhatAStringCannotHoldAndReadsBackWhole) {
  processes::Server server((folder_.path / "root").string(), "odd");
  std::string src = source("o.src", server.port(), "odd");
  ShellResult json = searchThroughShell("-s '" + src + "' -j wordy", kReadBack);
  EXPECT_EQ(json.code, 0);
  // The stray byte 0xE9 reads as Latin-1: U+00E9.
  EXPECT_EQ(
      json.out,
      "(1, 2, 49, 'TEXT', 'Odd \\t\"quoted\" back\\\\slash café é end', '127.0.0.1', 'odd', 'a \"b\"\\tc.txt')\n");
}

TEST_F(OddDocument, TsvKeepsOneLineATitleWithEightFields) {
  processes::Server server((folder_.path / "root").string(), "odd");
  processes::Result tsv = search({"-s", source("o.src", server.port(), "odd"), "--tsv", "wordy"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_EQ(tsv.out,
            "1\t2\t49\tTEXT\t127.0.0.1\todd\ta \"b\"\\tc.txt\tOdd \\t\"quoted\" back\\\\slash caf\xc3\xa9 \xe9 end\n");
}

TEST_F(SearchTool, NoTitlesPrintAnEmptyJsonArrayAndNoTsvLine) {
  processes::Server server(kSamples, "samples");
  std::string src = source("a.src", server.port(), "samples");
  processes::Result json = search({"-s", src, "--json", "zzzzzz"});
  EXPECT_EQ(json.status, 3);
  EXPECT_EQ(json.out, "[]\n");
  processes::Result tsv = search({"-s", src, "--tsv", "zzzzzz"});
  EXPECT_EQ(tsv.status, 3);
  EXPECT_EQ(tsv.out, "");
}

TEST_F(SearchTool, ARetrievalLeavesTheScriptFormsAsTheListAlone) {
  processes::Server server(kSamples, "samples");
  processes::Result tsv = search({"-s", source("a.src", server.port(), "samples"), "-t", "-g", "1", "tide", "harbour"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_EQ(tsvRows(tsv.out).size(), 2u);
  EXPECT_EQ(readFileText(folder_.path / "quor.$$$"), readFileText(kSamples + "/tide-tables.txt"));
}

TEST_F(SearchTool, AnOutputThatCannotBeWrittenFailsWithTheReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  processes::Server server(kSamples, "samples");
  std::string src = "-s '" + source("a.src", server.port(), "samples") + "' ";
  struct Case {
    std::string words;
    std::string rest;  // what the shell does with the program's output
  };
  // stderr on the pipe read, stdout on the full device.
  const std::string full = "2>&1 >/dev/full";
  const Case cases[] = {
      {src + "tide", full},
      {src + "--json tide", full},
      {src + "--tsv tide", full},
      {src + "--json zzzzzz", full},
      {"--help", full},
      {"--version", full},
      {src + "--get 1 -o /dev/full tide", "2>&1 >/dev/null"},
  };
  for (const Case &c : cases) {
    ShellResult result = searchThroughShell(c.words, c.rest);
    SCOPED_TRACE(c.words);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.out.find("quor-search: cannot write"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(": No space left on device\n"), std::string::npos) << result.out;
  }
}

}  // namespace
