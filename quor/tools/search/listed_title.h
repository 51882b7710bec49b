// A title as quor-search prints it: the library's DOC record with the
// names its identifier carries.
#ifndef QUOR_TOOLS_SEARCH_LISTED_TITLE_H
#define QUOR_TOOLS_SEARCH_LISTED_TITLE_H

#include <string>

#include "quor.h"

struct ListedTitle {
  int rank;  // from 1, in the library's order
  DOC doc;
  // As the server's identifier gives them; empty when it gives none.
  std::string server;
  std::string database;
  std::string document;
};

// The title of that rank with the names decoded from its identifier: the
// document is the file name of a "start end name" local identifier, or the
// local identifier's whole text when it has another form.
ListedTitle listedTitle(int rank, const DOC &doc);

#endif
