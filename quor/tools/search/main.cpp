// quor-search: a command-line front end that loads libquor.so and calls its
// entry points as any front end would.
#include <cstdio>
#include <string>
#include <vector>

#include "quor/tools/search/front_end.h"
#include "quor/tools/search/library.h"
#include "quor/tools/search/options.h"

namespace {

// One run of the command loads the library, searches, searches again if examples are given, prints
// the titles and retrieves at most one. run stops at the first step that reports a failure, and
// main still calls the unload hook afterwards. Messages go to stderr through fail, whose result of
// 1 becomes the exit status; a bad command line ends with 2 before the library is loaded.
int fail(const std::string &message) {
  std::fprintf(stderr, "quor-search: %s\n", message.c_str());
  return 1;
}

// Searches, refines with the examples, prints and retrieves, as asked.
int run(const QuorLibrary &library, const SearchOptions &options) {
  std::vector<Source> sources;
  if (Failure failure = readSources(library, options.sources, sources); !failure.empty()) return fail(failure);
  if (options.maxDocs) library.setMaxDocs(static_cast<int16_t>(*options.maxDocs));
  std::vector<DOC> titles;
  if (Failure failure = searchAll(library, sources, options.keywords, 0); !failure.empty()) return fail(failure);
  if (Failure failure = listTitles(library, titles); !failure.empty()) return fail(failure);
  // The library is given pointers into refs, so it is declared out here to outlive the second
  // search and must not be resized before that returns.
  std::vector<REF> refs;
  if (!options.examples.empty()) {
    if (Failure failure = chooseExamples(library, titles, options.examples, refs); !failure.empty())
      return fail(failure);
    auto totRef = static_cast<int16_t>(refs.size());
    if (Failure failure = searchAll(library, sources, options.keywords, totRef); !failure.empty()) return fail(failure);
    // The second list replaces the first: --like ranks refer to the first search, the printed
    // ranks and --get to this one.
    if (Failure failure = listTitles(library, titles); !failure.empty()) return fail(failure);
  }
  printTitles(titles);
  if (options.getRank) {
    long written = 0;
    if (Failure failure = retrieve(library, titles, *options.getRank, options.output, written); !failure.empty())
      return fail(failure);
    std::printf("retrieved title %d (%ld bytes) into %s\n", *options.getRank, written,
                options.output.empty() ? "quor.$$$" : options.output.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string error;
  std::optional<SearchOptions> options = parseSearchOptions(argc, argv, error);
  if (!options) {
    std::fputs(kSearchUsage, error.empty() ? stdout : stderr);
    // fail is called for its message; the comma drops its 1 in favour of 2.
    return error.empty() ? 0 : (fail(error), 2);
  }
  std::optional<QuorLibrary> library = loadQuorLibrary(options->library, error);
  if (!library) return fail(error);
  int status = run(*library, *options);
  unloadQuorLibrary(*library);
  return status;
}
