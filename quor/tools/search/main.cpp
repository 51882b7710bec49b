// quor-search: a command-line front end that loads libquor.so and calls its
// entry points as any front end would.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quor/tools/search/front_end.h"
#include "quor/tools/search/library.h"
#include "quor/tools/search/listed_title.h"
#include "quor/tools/search/options.h"
#include "quor/tools/search/title_output.h"

namespace {

void complain(const std::string &message) { std::fprintf(stderr, "quor-search: %s\n", message.c_str()); }

int fail(const Failure &failure) {
  complain(failure.message);
  return failure.noTitles ? kExitNoTitles : kExitFailed;
}

std::vector<ListedTitle> ranked(const std::vector<DOC> &titles) {
  std::vector<ListedTitle> listed;
  for (size_t i = 0; i < titles.size(); i++) listed.push_back(listedTitle(static_cast<int>(i) + 1, titles[i]));
  return listed;
}

// The titles of one search series, refined with the examples when asked.
Failure search(const QuorLibrary &library, const SearchOptions &options, std::vector<DOC> &titles) {
  std::vector<Source> sources;
  if (Failure failure = readSources(library, options.sources, sources)) return failure;
  if (options.maxDocs) library.setMaxDocs(static_cast<int16_t>(*options.maxDocs));
  if (Failure failure = searchAll(library, sources, options.keywords, 0)) return failure;
  if (Failure failure = listTitles(library, titles)) return failure;
  if (options.examples.empty()) return {};
  // The library reads the examples during the searches that send them.
  std::vector<REF> refs;
  if (Failure failure = chooseExamples(library, titles, options.examples, refs)) return failure;
  if (Failure failure = searchAll(library, sources, options.keywords, static_cast<int16_t>(refs.size())))
    return failure;
  return listTitles(library, titles);
}

// The status, or a failure when standard output could not be written (a
// job that failed already has said why).
int withOutputWritten(int status) {
  if (status == kExitFailed) return status;
  errno = 0;
  bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0) return status;
  complain(std::string("cannot write the output: ") + std::strerror(flushed || errno == 0 ? EIO : errno));
  return kExitFailed;
}

// Searches, refines with the examples, prints and retrieves, as asked.
int run(const QuorLibrary &library, const SearchOptions &options) {
  std::vector<DOC> titles;
  Failure failure = search(library, options, titles);
  if (failure.noTitles && options.form == TitleForm::kJson) printTitles({}, options.form);
  if (failure) return fail(failure);
  printTitles(ranked(titles), options.form);
  // Checked at once, while errno still holds the reason of a failed write.
  if (int status = withOutputWritten(kExitDone); status != kExitDone || !options.getRank) return status;
  long written = 0;
  if (Failure failed = retrieve(library, titles, *options.getRank, options.output, written)) return fail(failed);
  // The other forms are for scripts: their output stays the list alone.
  if (options.form == TitleForm::kTable)
    std::printf("retrieved title %d (%ld bytes) into %s\n", *options.getRank, written,
                options.output.empty() ? "quor.$$$" : options.output.c_str());
  return kExitDone;
}

int perform(const SearchOptions &options) {
  if (options.request == Request::kHelp) {
    std::fputs(kSearchUsage, stdout);
    return kExitDone;
  }
  if (options.request == Request::kVersion) {
    std::printf("quor-search %s\n", QUOR_TOOLS_VERSION);
    return kExitDone;
  }
  std::string error;
  std::optional<QuorLibrary> library = loadQuorLibrary(options.library, error);
  if (!library) return fail({error});
  // Checked before the unload hook flushes the streams and loses the reason.
  int status = withOutputWritten(run(*library, options));
  unloadQuorLibrary(*library);
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  std::string error;
  std::optional<SearchOptions> options = parseSearchOptions(argc, argv, error);
  if (!options) {
    complain(error);
    std::fputs("Try 'quor-search --help'.\n", stderr);
    return kExitUsage;
  }
  return withOutputWritten(perform(*options));
}
