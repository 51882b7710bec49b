// quor-index: builds or updates the search database of a folder of text files.
#include <fcntl.h>
#include <unistd.h>
#include <xapian.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "quor/tools/index/index_update.h"
#include "quor/tools/index/options.h"
#include "quor/tools/shared/exit_codes.h"
#include "quor/tools/shared/folder_walk.h"
#include "quor/tools/shared/printable_name.h"
#include "quor/tools/shared/text_terms.h"

namespace {

// Runs the command from its arguments to an exit code. Parsing decides between printing a text,
// refusing the usage and indexing; indexing first lists the folder, then hands the files to
// updateIndex with callbacks for its messages, and ends with one summary line. Results go to
// stdout, while messages and progress go to stderr, so the two can be redirected separately.
// Entries passed over during the walk are counted apart from those refused during indexing and
// added together in the summary.
constexpr const char *kProgram = "quor-index";

void say(const std::string &message) { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }

// Ends the output on stdout; false with a message when it could not be
// written (a full disk, /dev/full).
bool outputWritten() {
  // Both checks are needed: the flush reports text still buffered, while ferror remembers an
  // earlier write that failed.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  say(std::string("cannot write the output: ") + std::strerror(errno));
  return false;
}

int shown(const char *text) {
  std::fputs(text, stdout);
  return outputWritten() ? kExitDone : kExitFailed;
}

const char *changeName(Change change) {
  return change == Change::kAdded ? "added" : change == Change::kReindexed ? "reindexed" : "removed";
}

// The files under the canonical root, each entry passed over reported
// (left out ones only when verbose) and counted in skipped; false with a
// message when the root cannot be opened.
bool listRoot(const IndexOptions &options, std::string &root, std::vector<FoundFile> &files, size_t &skipped) {
  std::error_code failure;
  // The canonical path is what the records store and compare, so reaching the same folder through
  // a symbolic link or a relative path does not cause every file to be indexed again.
  root = std::filesystem::canonical(options.root, failure).string();
  // O_DIRECTORY makes the open fail when the path is a plain file. A failed canonical leaves -1,
  // and the message then takes its reason from failure instead of errno.
  int rootFd = failure ? -1 : open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) {
    say("cannot open the folder " + printableName(options.root) + ": " +
        (failure ? failure.message() : std::strerror(errno)));
    return false;
  }
  files = listFiles(rootFd, {options.excluded}, [&](const std::string &name, const std::string &reason, SkipKind kind) {
    // Entries left out on purpose are not problems, so they stay out of the skipped count and are
    // named only when verbose.
    if (kind == SkipKind::kLeftOut) {
      if (options.verbose) say("left out " + printableName(name) + ": " + reason);
      return;
    }
    say("skipped " + printableName(name) + ": " + reason);
    skipped++;
  });
  close(rootFd);
  return true;
}

// The callbacks keep their own copy of the verbose flag, so they do not depend on options staying
// alive. Skipped files are reported even when not verbose.
IndexReports reportsFor(const IndexOptions &options) {
  return {
      [](const std::string &name, const std::string &reason) { say("skipped " + printableName(name) + ": " + reason); },
      [verbose = options.verbose](const std::string &name, Change change, TextEncoding read) {
        if (!verbose) return;
        // The encoding is mentioned only for a text just read; a removed document may carry the
        // encoding from its old record.
        say(std::string(changeName(change)) + " " + printableName(name) +
            (read == TextEncoding::kWindows1252 && change != Change::kRemoved ? " (read as Windows-1252)" : ""));
      },
      [](size_t done, size_t total, const IndexSummary &soFar) {
        say(std::to_string(done) + " of " + std::to_string(total) + " files looked at (" + std::to_string(soFar.added) +
            " added, " + std::to_string(soFar.reindexed) + " reindexed)");
      }};
}

// The summary line on stdout; false with a message when it cannot be written.
bool summarise(const IndexOptions &options, const IndexSummary &summary, size_t walkSkipped) {
  std::string notes = summary.language == kNoStemming ? "not stemmed" : "stemmed in " + summary.language;
  if (summary.windows1252 > 0) notes += ", " + std::to_string(summary.windows1252) + " read as Windows-1252";
  // The skipped figure joins both stages: 3 entries passed over in the walk and 2 files refused in
  // indexing print as 5.
  std::printf("quor-index: %s: %zu added, %zu reindexed, %zu removed, %zu unchanged, %zu skipped; %zu documents (%s)\n",
              printableName(options.index).c_str(), summary.added, summary.reindexed, summary.removed,
              summary.unchanged, walkSkipped + summary.skipped, summary.documents, notes.c_str());
  return outputWritten();
}

int indexFolder(const IndexOptions &options) {
  std::string root;
  std::vector<FoundFile> files;
  size_t walkSkipped = 0;
  if (!listRoot(options, root, files, walkSkipped)) return kExitFailed;
  IndexSummary summary;
  std::string error;
  if (!updateIndex(files, {root, options.index, options.language}, reportsFor(options), summary, error)) {
    say(error);
    return kExitFailed;
  }
  // A summary that cannot be written makes the run fail although the database is already
  // committed.
  return summarise(options, summary, walkSkipped) ? kExitDone : kExitFailed;
}

}  // namespace

int main(int argc, char **argv) {
  IndexOptions options;
  std::string error;
  switch (parseIndexOptions(argc, argv, options, error)) {
    case IndexCommand::kHelp:
      return shown(kIndexUsage);
    case IndexCommand::kVersion:
      // The version macro is a string literal joined to its neighbours at compile time. The
      // temporary string lives until shown returns, so its c_str() stays valid.
      return shown(
          ("quor-index " QUOR_TOOLS_VERSION " (Xapian " + std::string(Xapian::version_string()) + ")\n").c_str());
    case IndexCommand::kBadUsage:
      say(error + " (see quor-index --help)");
      return kExitUsage;
    case IndexCommand::kIndex:
      break;
  }
  return indexFolder(options);
}
