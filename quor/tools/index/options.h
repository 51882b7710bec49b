// The command line of quor-index.
#ifndef QUOR_TOOLS_INDEX_OPTIONS_H
#define QUOR_TOOLS_INDEX_OPTIONS_H

#include <optional>
#include <string>

struct IndexOptions {
  std::string root;
  std::string index;
};

// The options of argv, or nothing with the reason in error (empty for --help).
std::optional<IndexOptions> parseIndexOptions(int argc, char **argv, std::string &error);

constexpr const char *kIndexUsage =
    "usage: quor-index --root DIR --index DB\n"
    "Builds the search database DB from the text files under DIR, or brings an\n"
    "existing one up to date: new files are added, changed ones indexed again,\n"
    "deleted ones removed. quor-server --index DB then searches it.\n";

#endif
