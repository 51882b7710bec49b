// The three printed forms of the title list on standard output.
#ifndef QUOR_TOOLS_SEARCH_TITLE_OUTPUT_H
#define QUOR_TOOLS_SEARCH_TITLE_OUTPUT_H

#include <vector>

#include "quor/tools/search/listed_title.h"
#include "quor/tools/search/options.h"

// Prints the titles in the form chosen:
// - table: a header line, then rank, score, length, type, headline and
//   document name in aligned columns;
// - tsv: one line a title, no header: rank, score, length, type, server,
//   database, document and headline, tab-separated, with backslash, tab,
//   line feed and carriage return written as \\, \t, \n and \r;
// - json: an array with one object a title, members rank, score, length,
//   type, headline, server, database and document (strings as UTF-8, a
//   byte that is not part of valid UTF-8 taken as Latin-1).
// Write errors show in stdout's error indicator.
void printTitles(const std::vector<ListedTitle> &titles, TitleForm form);

#endif
