// The command line of quor-search.
#ifndef QUOR_TOOLS_SEARCH_OPTIONS_H
#define QUOR_TOOLS_SEARCH_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quor/tools/shared/exit_codes.h"

// A printed title chosen as an example: whole, or lines first to last.
struct Example {
  int rank;
  int32_t firstLine = -1;  // negative: the whole document
  int32_t lastLine = -1;
};

// What the command line asks for.
enum class Request { kSearch, kHelp, kVersion };

// How the titles are printed.
enum class TitleForm { kTable, kTsv, kJson };

struct SearchOptions {
  Request request = Request::kSearch;
  TitleForm form = TitleForm::kTable;
  std::vector<std::string> sources;
  std::string keywords;
  std::optional<int> maxDocs;
  std::vector<Example> examples;
  std::optional<int> getRank;
  std::string output;   // empty: leave the document in "quor.$$$"
  std::string library;  // empty: look for libquor.so near the executable
};

// The options of argv, or nothing with what was wrong in error.
std::optional<SearchOptions> parseSearchOptions(int argc, char **argv, std::string &error);

// The search found no titles: neither done nor failed, so that a script
// tells no hits from a failure (the statuses are in the help text).
constexpr int kExitNoTitles = 3;

constexpr const char *kSearchUsage =
    "usage: quor-search -s SOURCE [-s SOURCE]... [OPTION]... [--] [KEYWORD]...\n"
    "Searches the servers that the source description files name for the\n"
    "keywords and prints the titles ranked by score.\n"
    "\n"
    "  -s, --source=FILE     a source description file (repeat for several servers)\n"
    "  -n, --max=MAX         keep at most MAX titles (1 to 500; 100 by default)\n"
    "  -l, --like=N[:FIRST-LAST]\n"
    "                        search again with the title printed at rank N (or its\n"
    "                        lines FIRST to LAST) as an example; repeatable\n"
    "  -g, --get=N           retrieve the title of rank N into \"quor.$$$\"\n"
    "  -o, --output=FILE     with --get: retrieve into FILE instead\n"
    "  -j, --json            print the titles as a JSON array, one object a title\n"
    "  -t, --tsv             print the titles as tab-separated lines\n"
    "      --library=PATH    load the search library from PATH\n"
    "  -h, --help            print this help and exit\n"
    "  -V, --version         print the version and exit\n"
    "\n"
    "A keyword starting with '-' follows \"--\". The library is PATH, or\n"
    "$QUOR_LIBRARY, or else libquor.so.1 (then libquor.so) next to the program,\n"
    "one folder up or in the installed library folder (../lib, or\n"
    "../lib/x86_64-linux-gnu from the Debian package). Its time and size\n"
    "limits come from QUOR_CONNECT_TIMEOUT, QUOR_IDLE_TIMEOUT,\n"
    "QUOR_EXCHANGE_TIMEOUT, QUOR_RETRIEVAL_TIMEOUT and QUOR_DOCUMENT_LIMIT;\n"
    "QUOR_REQUESTS_AHEAD sets how many chunk requests of a retrieval are on\n"
    "the way at once.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason on stderr), 2 bad usage,\n"
    "3 no titles were found.\n";

#endif
