// Parsing quor-index's options.
#include "quor/tools/index/options.h"

#include <getopt.h>

#include "quor/tools/shared/option_refusal.h"
#include "quor/tools/shared/text_terms.h"

namespace {

// Turns the command line into IndexOptions and a command, using getopt_long. Long options map to
// the letters of the short ones, so one switch handles both. The leading colon makes getopt return
// ':' for a missing argument instead of '?', which lets the refusal tell them apart.
constexpr const char *kShortOptions = ":r:i:l:x:vhV";
const option kLongOptions[] = {
    {"root", required_argument, nullptr, 'r'},     {"index", required_argument, nullptr, 'i'},
    {"language", required_argument, nullptr, 'l'}, {"exclude", required_argument, nullptr, 'x'},
    {"verbose", no_argument, nullptr, 'v'},        {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},        {nullptr, 0, nullptr, 0},
};

}  // namespace

IndexCommand parseIndexOptions(int argc, char **argv, IndexOptions &options, std::string &error) {
  // Silences getopt's own messages, since errors are returned in error; resetting optind starts
  // the scan at the first argument on every call.
  opterr = 0;
  optind = 1;
  for (int answer; (answer = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1;) {
    switch (answer) {
      case 'r':
        options.root = optarg;
        break;
      case 'i':
        options.index = optarg;
        break;
      case 'l':
        options.language = optarg;
        // Checked here so that a misspelt language is refused before any database is created.
        if (!stemmerFor(options.language)) {
          error = "unknown language " + options.language + " (Xapian stems " + stemmingLanguages() + "; or " +
                  kNoStemming + ")";
          return IndexCommand::kBadUsage;
        }
        break;
      case 'x':
        options.excluded.push_back(optarg);
        break;
      case 'v':
        options.verbose = true;
        break;
      case 'h':
        // Returns at once, so help and version work without --root and --index.
        return IndexCommand::kHelp;
      case 'V':
        return IndexCommand::kVersion;
      default:
        error = optionRefusal(argv, answer, kLongOptions);
        return IndexCommand::kBadUsage;
    }
  }
  if (optind < argc) {
    error = std::string("unexpected argument ") + argv[optind];
    return IndexCommand::kBadUsage;
  }
  // An empty value, as in --root=, counts as missing.
  if (options.root.empty() || options.index.empty()) {
    error = "--root and --index are required";
    return IndexCommand::kBadUsage;
  }
  return IndexCommand::kIndex;
}
