// The command line of quor-index.
#ifndef QUOR_TOOLS_INDEX_OPTIONS_H
#define QUOR_TOOLS_INDEX_OPTIONS_H

#include <string>
#include <vector>

// Carries what the user asked for from the parser to the indexing run, along with the usage text
// that describes it. The parser fills the options in while scanning, so they are complete only
// when it answers kIndex; for the other commands they may be partly set. Paths and patterns are
// kept as typed: the root is made canonical later, when the folder is listed.
struct IndexOptions {
  std::string root;
  std::string index;
  std::string language;  // empty: the one the index records, English for a new index
  std::vector<std::string> excluded;
  bool verbose = false;
};

// Only kIndex goes on to touch the folder and the database; main answers the others itself, kHelp
// and kVersion on stdout and kBadUsage with its own exit code.
enum class IndexCommand { kIndex, kHelp, kVersion, kBadUsage };

// What argv asks for, with its options filled in for kIndex and what was
// wrong in error for kBadUsage.
IndexCommand parseIndexOptions(int argc, char **argv, IndexOptions &options, std::string &error);

// Printed unchanged, so it must end in a line feed. It repeats facts set elsewhere, among them the
// option letters, the 64 MiB limit and the exit codes; a change to one of those needs the same
// change here.
constexpr const char *kIndexUsage =
    "Usage: quor-index [OPTION]... --root DIR --index DB\n"
    "Builds the search database DB from the text files under DIR, or brings an\n"
    "existing one up to date: new files are added, changed ones indexed again,\n"
    "deleted ones removed. quor-server --index DB then searches it.\n"
    "\n"
    "  -r, --root=DIR          the folder whose files are indexed\n"
    "  -i, --index=DB          the Xapian database to create or update\n"
    "  -l, --language=LANG     stem words in LANG (one of Xapian's stemming\n"
    "                          languages, or none for no stemming); recorded in\n"
    "                          DB so that quor-server stems queries alike. Default:\n"
    "                          the language DB records, english for a new one;\n"
    "                          another language than DB's indexes every file again\n"
    "  -x, --exclude=PATTERN   leave out entries matching the shell PATTERN: without\n"
    "                          a '/' it is matched against each file or folder's\n"
    "                          own name, with one against its path under DIR;\n"
    "                          ending in '/' it matches folders only; a folder left\n"
    "                          out is not entered (repeatable)\n"
    "  -v, --verbose           also name each file added, reindexed, removed or\n"
    "                          left out\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "Text files are read as UTF-8, or as Windows-1252 when they are not valid\n"
    "UTF-8. Hidden entries, symbolic links, files holding a zero byte, files\n"
    "over 64 MiB and the database itself (when it lies under DIR) are not\n"
    "indexed; each entry skipped is named on stderr with the reason.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason is on stderr), 2 bad usage.\n";

#endif
