// The command line of quor-search.
#ifndef QUOR_TOOLS_SEARCH_OPTIONS_H
#define QUOR_TOOLS_SEARCH_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A printed title chosen as an example: whole, or lines first to last.
struct Example {
  int rank;
  int32_t firstLine = -1;  // negative: the whole document
  int32_t lastLine = -1;
};

struct SearchOptions {
  std::vector<std::string> sources;
  std::string keywords;
  std::optional<int> maxDocs;
  std::vector<Example> examples;
  std::optional<int> getRank;
  std::string output;   // empty: leave the document in "quor.$$$"
  std::string library;  // empty: look for libquor.so near the executable
};

// The options of argv, or nothing with the reason in error (empty for --help).
std::optional<SearchOptions> parseSearchOptions(int argc, char **argv, std::string &error);

constexpr const char *kSearchUsage =
    "usage: quor-search -s SOURCE [-s SOURCE]... [-n MAX] [--like N[:FIRST-LAST]]...\n"
    "                   [--get N [-o FILE]] [--library PATH] [KEYWORD]...\n"
    "Searches the servers that the source description files name for the\n"
    "keywords and prints the titles ranked by score. --like refines the search\n"
    "with the title printed at rank N (or its lines FIRST to LAST) as an example;\n"
    "--get retrieves the title of rank N into \"quor.$$$\" (or FILE). The library\n"
    "is PATH, or $QUOR_LIBRARY, or else libquor.so.1 (then libquor.so) next to\n"
    "the program, one folder up or in ../lib.\n";

#endif
