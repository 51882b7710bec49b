// What a front end does with the search library: read the source
// descriptions, run a series of searches over them, list the titles, pick
// examples for relevance feedback, and retrieve a document.
#ifndef QUOR_TOOLS_SEARCH_FRONT_END_H
#define QUOR_TOOLS_SEARCH_FRONT_END_H

#include <cstdint>
#include <string>
#include <vector>

#include "quor/tools/search/library.h"
#include "quor/tools/search/options.h"

struct Source {
  std::string file;
  char host[50] = {};
  char port[50] = {};
  char database[50] = {};
};

// What went wrong, for stderr; no message when nothing did.
struct Failure {
  std::string message;
  bool noTitles = false;  // the search found nothing: not a failure of the job
  explicit operator bool() const { return !message.empty(); }
};

// The host, port and database of each file; a failure names a file that
// lacks one of them.
Failure readSources(const QuorLibrary &library, const std::vector<std::string> &files, std::vector<Source> &sources);

// One series of search steps, one per source, with the feedback list of
// totRef entries already given to the library.
Failure searchAll(const QuorLibrary &library, std::vector<Source> &sources, const std::string &keywords,
                  int16_t totRef);

// The titles of the series just ended, best first.
Failure listTitles(const QuorLibrary &library, std::vector<DOC> &titles);

// Gives the titles chosen by printed rank to the library as examples; refs
// must stay as they are until the searches that send them have returned.
Failure chooseExamples(const QuorLibrary &library, const std::vector<DOC> &titles, const std::vector<Example> &examples,
                       std::vector<REF> &refs);

// Retrieves the title of that printed rank into "quor.$$$", then moves it to
// output when one is named; the bytes retrieved through written. A failure
// carries what the library logged in "test.out" meanwhile.
Failure retrieve(const QuorLibrary &library, const std::vector<DOC> &titles, int rank, const std::string &output,
                 long &written);

// The message for a result code of an entry point.
std::string resultMessage(int16_t code);

#endif
