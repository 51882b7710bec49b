// Parsing quor-index's options.
#include "quor/tools/index/options.h"

#include <getopt.h>

#include "quor/tools/shared/text_terms.h"

namespace {

constexpr const char *kShortOptions = ":r:i:l:x:vhV";
const option kLongOptions[] = {
    {"root", required_argument, nullptr, 'r'},     {"index", required_argument, nullptr, 'i'},
    {"language", required_argument, nullptr, 'l'}, {"exclude", required_argument, nullptr, 'x'},
    {"verbose", no_argument, nullptr, 'v'},        {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},        {nullptr, 0, nullptr, 0},
};

// The option getopt_long stopped at, as the user wrote it: the long form
// without any "=value", or the short one.
std::string optionAt(char **argv, int shortName) {
  std::string written = optind > 0 ? argv[optind - 1] : "";
  if (written.starts_with("--")) return written.substr(0, written.find('='));
  return std::string("-") + static_cast<char>(shortName);
}

// Whether written ("--name") is the long form of the option shortName
// that takes no value.
bool takesNoValue(const std::string &written, int shortName) {
  for (const option *known = kLongOptions; known->name != nullptr; known++)
    if (written == std::string("--") + known->name) return known->has_arg == no_argument && known->val == shortName;
  return false;
}

// What was wrong, for getopt_long's answer '?' or ':'.
std::string usageError(char **argv, int answer) {
  std::string written = optionAt(argv, optopt);
  if (answer == ':') return "option " + written + " needs a value";
  if (takesNoValue(written, optopt)) return "option " + written + " takes no value";
  return "unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : written);
}

}  // namespace

IndexCommand parseIndexOptions(int argc, char **argv, IndexOptions &options, std::string &error) {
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
        return IndexCommand::kHelp;
      case 'V':
        return IndexCommand::kVersion;
      default:
        error = usageError(argv, answer);
        return IndexCommand::kBadUsage;
    }
  }
  if (optind < argc) {
    error = std::string("unexpected argument ") + argv[optind];
    return IndexCommand::kBadUsage;
  }
  if (options.root.empty() || options.index.empty()) {
    error = "--root and --index are required";
    return IndexCommand::kBadUsage;
  }
  return IndexCommand::kIndex;
}
