// libquor.so loaded at run time, as a front end loads it: the eight entry
// points looked up by name.
#ifndef QUOR_TOOLS_SEARCH_LIBRARY_H
#define QUOR_TOOLS_SEARCH_LIBRARY_H

#include <optional>
#include <string>

#include "quor.h"

struct QuorLibrary {
  void *handle;
  decltype(&LIBMAIN) libMain;
  decltype(&REFERENCE_TITLES) referenceTitles;
  decltype(&QUERY_TITLES) queryTitles;
  decltype(&GET_TITLES) getTitles;
  decltype(&GET_DOCUMENT) getDocument;
  decltype(&WEP) wep;
  decltype(&SET_MAXDOCS) setMaxDocs;
  decltype(&READSRC) readSrc;
};

// Loads the library at path, or (path empty) from $QUOR_LIBRARY, next to the
// executable, or in the library folder beside it; its load hook has run.
// Nothing, with the reason in error, when no library with all eight entry
// points can be loaded.
std::optional<QuorLibrary> loadQuorLibrary(const std::string &path, std::string &error);

// Runs the unload hook. The library stays mapped until the process ends:
// its unload releases nothing, so the titles it holds stay reachable.
void unloadQuorLibrary(QuorLibrary &library);

#endif
